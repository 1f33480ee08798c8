#include "app/XlsxRows.h"

#include "base/Errors.h"

#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>
#include <unzip.h>

#include <algorithm>
#include <memory>

namespace zevra::app {

namespace {

struct ZipCloser
{
    void operator()(void *zip) const { unzClose(zip); }
};

QString notAWorkbook(const QString &fileName, const QString &why)
{
    return QStringLiteral("Файл «%1» не є книгою Excel (.xlsx), яку можна прочитати: %2.").arg(fileName, why);
}

// One entry of the container, unpacked as it is read, at most `entryBytes`:
// a sheet of 100,000 rows is read without holding its XML whole.
class ZipEntry : public QIODevice
{
public:
    // None where the container lacks it and it may be missing.
    static std::unique_ptr<ZipEntry> open(void *zip, const char *name, const QString &fileName, bool required)
    {
        if (unzLocateFile(zip, name, 1) != UNZ_OK) {
            if (required)
                throw Error(notAWorkbook(fileName, QStringLiteral("у ньому немає аркуша %1").arg(QLatin1String(name))));
            return nullptr;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            throw Error(notAWorkbook(fileName, QStringLiteral("не вдалося розпакувати %1").arg(QLatin1String(name))));
        return std::unique_ptr<ZipEntry>(new ZipEntry(zip, fileName));
    }
    ~ZipEntry() override
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }
    bool isSequential() const override { return true; }
    // After the last read: what stopped the reading, and the entry's checksum, refused here.
    void finish()
    {
        if (m_failure.isEmpty()) {
            m_open = false;
            if (unzCloseCurrentFile(m_zip) != UNZ_OK)
                m_failure = QStringLiteral("вміст пошкоджено");
        }
        if (!m_failure.isEmpty())
            throw Error(notAWorkbook(m_fileName, m_failure));
    }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        if (!m_failure.isEmpty())
            return -1;
        const int read = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(most, 1 << 20)));
        if (read < 0) {
            m_failure = QStringLiteral("вміст пошкоджено");
            return -1;
        }
        m_unpacked += read;
        if (m_unpacked > XlsxRows::entryBytes) {
            m_failure = QStringLiteral("розпакований вміст більший за %1 МБ").arg(XlsxRows::entryBytes / (1024 * 1024));
            return -1;
        }
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    ZipEntry(void *zip, const QString &fileName) : m_zip(zip), m_fileName(fileName) { QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void *m_zip;
    QString m_fileName;
    bool m_open = true;
    qint64 m_unpacked = 0;
    QString m_failure;
};

void refuseDtd(const QXmlStreamReader &xml, const QString &fileName)
{
    if (xml.tokenType() == QXmlStreamReader::DTD)
        throw Error(notAWorkbook(fileName, QStringLiteral("його XML оголошує сутності, яких книга Excel не має")));
}

void checkXml(const QXmlStreamReader &xml, const QString &fileName)
{
    if (xml.hasError())
        throw Error(notAWorkbook(fileName, QStringLiteral("його XML пошкоджено (%1)").arg(xml.errorString())));
}

QStringList sharedStrings(void *zip, const QString &fileName)
{
    QStringList strings;
    const std::unique_ptr<ZipEntry> data = ZipEntry::open(zip, "xl/sharedStrings.xml", fileName, false);
    if (!data)
        return strings; // a workbook without texts has none
    QXmlStreamReader xml(data.get());
    QString current;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        refuseDtd(xml, fileName);
        if (xml.isStartElement() && xml.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (xml.isEndElement() && xml.name() == u"si") {
            inItem = false;
            strings << current;
        } else if (inItem && xml.isStartElement() && xml.name() == u"t") {
            current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    data->finish();
    checkXml(xml, fileName);
    return strings;
}

// "AB12" → 27 (from 0); -1 for a reference without letters.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (++letters > 3)
            return std::numeric_limits<int>::max();
    }
    return letters ? column - 1 : -1;
}

} // namespace

XlsxRows::XlsxRows(const QString &fileName, int columns, int rows)
{
    if (!QFile::exists(fileName))
        throw Error(QStringLiteral("Файлу «%1» немає.").arg(fileName));
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(QFile::encodeName(fileName).constData()));
    if (!zip)
        throw Error(notAWorkbook(fileName, QStringLiteral("це не архів zip")));
    const QStringList strings = sharedStrings(zip.get(), fileName);
    const std::unique_ptr<ZipEntry> sheet = ZipEntry::open(zip.get(), "xl/worksheets/sheet1.xml", fileName, true);

    QXmlStreamReader xml(sheet.get());
    Row row;
    bool inRow = false;
    int column = 0;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        refuseDtd(xml, fileName);
        if (xml.isStartElement() && xml.name() == u"row") {
            inRow = true;
            row = {};
            row.line = xml.attributes().value(QLatin1String("r")).toInt();
            if (row.line <= 0)
                row.line = m_rows.isEmpty() ? 1 : m_rows.back().line + 1;
            if (row.line > rows + 1)
                throw Error(QStringLiteral("У файлі «%1» більше %2 рядків: це не таблиця працівників.").arg(fileName).arg(rows));
            column = 0;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            inRow = false;
            m_rows << row;
        } else if (inRow && xml.isStartElement() && xml.name() == u"c") {
            const int at = columnOf(xml.attributes().value(QLatin1String("r")));
            column = at >= 0 ? at : column;
            if (column >= columns)
                throw Error(QStringLiteral("Рядок %1 файлу має понад %2 стовпців: це не таблиця працівників.").arg(row.line).arg(columns));
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (inRow && xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (type == u"s") {
                const int index = value.toInt();
                value = index >= 0 && index < strings.size() ? strings[index] : QString();
            }
            while (row.cells.size() <= column)
                row.cells << QString();
            row.cells[column] += value;
        } else if (inRow && xml.isEndElement() && xml.name() == u"c") {
            ++column;
        }
    }
    sheet->finish();
    checkXml(xml, fileName);
}

} // namespace zevra::app
