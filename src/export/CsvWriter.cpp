#include "export/CsvWriter.h"

#include "data/SavedFile.h"

#include <QDate>

namespace zevra::exports {

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

CsvWriter::CsvWriter(const QLocale &locale)
    : m_locale(locale), m_separator(locale.decimalPoint() == u"," ? u';' : u',')
{
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString CsvWriter::field(const QVariant &cell) const
{
    switch (cell.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDate:
        return cell.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same number.
        return m_locale.toString(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return m_locale.toString(cell.toLongLong());
    default:
        return textField(cell.toString());
    }
}

QString CsvWriter::textField(const QString &text) const
{
    // A spreadsheet program takes a field beginning so for a formula
    // (=HYPERLINK(…), =cmd|…): a leading apostrophe makes LibreOffice and
    // Excel read it as text. A number written as text ("-5") stays a number.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !formulaStarts.contains(text.front()))
        return text;
    bool number = false;
    m_locale.toDouble(text, &number);
    if (!number)
        QLocale::c().toDouble(text, &number);
    return number ? text : u'\'' + text;
}

QString CsvWriter::record(const QStringList &fields) const
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += m_separator;
        const QString &value = fields[i];
        if (value.contains(m_separator) || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r')) {
            QString quoted = value;
            quoted.replace(u'"', QStringLiteral("\"\""));
            line += u'"' + quoted + u'"';
        } else {
            line += value;
        }
    }
    return line + QStringLiteral("\r\n");
}

QString CsvWriter::headingRecord(const ExportTable &table) const
{
    // A heading may be data too (a reason's name over its column).
    QStringList headers;
    headers.reserve(table.headers.size());
    for (const QString &header : table.headers)
        headers << textField(header);
    return record(headers);
}

QString CsvWriter::rowRecord(const ExportRow &row) const
{
    QStringList fields;
    fields.reserve(row.cells.size());
    for (const QVariant &cell : row.cells)
        fields << field(cell);
    return record(fields);
}

QByteArray CsvWriter::text(const ExportTable &table) const
{
    QString text = headingRecord(table);
    for (const ExportRow &row : table.rows)
        text += rowRecord(row);
    return byteOrderMark + text.toUtf8();
}

int CsvWriter::writeData(const ExportBook &book, const QString &fileName) const
{
    data::SavedFile file(fileName);
    file.write(byteOrderMark);
    QString records = headingRecord(book.sheets.value(0));
    int rows = 0;
    book.forEachRow([&](int sheet, const ExportRow &row) {
        if (sheet != 0 || row.total)
            return;
        records += rowRecord(row);
        ++rows;
        if (records.size() > 1 << 16)
            file.write(std::exchange(records, {}).toUtf8());
    });
    file.write(records.toUtf8());
    file.commit();
    return rows;
}

} // namespace zevra::exports
