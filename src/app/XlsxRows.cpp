#include "app/XlsxRows.h"

#include "base/Errors.h"

#include <QFile>
#include <QXmlStreamReader>
#include <unzip.h>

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

// One entry of the container unpacked, at most `entryBytes`; an empty array when there is none.
QByteArray entry(void *zip, const char *name, const QString &fileName, bool required)
{
    if (unzLocateFile(zip, name, 1) != UNZ_OK) {
        if (required)
            throw Error(notAWorkbook(fileName, QStringLiteral("у ньому немає аркуша %1").arg(QLatin1String(name))));
        return {};
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        throw Error(notAWorkbook(fileName, QStringLiteral("не вдалося розпакувати %1").arg(QLatin1String(name))));
    QByteArray data;
    char buffer[64 * 1024];
    while (true) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read < 0) {
            unzCloseCurrentFile(zip);
            throw Error(notAWorkbook(fileName, QStringLiteral("вміст пошкоджено")));
        }
        if (read == 0)
            break;
        if (data.size() + read > XlsxRows::entryBytes) {
            unzCloseCurrentFile(zip);
            throw Error(notAWorkbook(fileName, QStringLiteral("розпакований вміст більший за %1 МБ").arg(XlsxRows::entryBytes / (1024 * 1024))));
        }
        data.append(buffer, read);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        throw Error(notAWorkbook(fileName, QStringLiteral("вміст пошкоджено")));
    return data;
}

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

QStringList sharedStrings(const QByteArray &data, const QString &fileName)
{
    QStringList strings;
    if (data.isEmpty())
        return strings; // a workbook without texts has none
    QXmlStreamReader xml(data);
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
    const QStringList strings = sharedStrings(entry(zip.get(), "xl/sharedStrings.xml", fileName, false), fileName);
    const QByteArray sheet = entry(zip.get(), "xl/worksheets/sheet1.xml", fileName, true);

    QXmlStreamReader xml(sheet);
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
    checkXml(xml, fileName);
}

} // namespace zevra::app
