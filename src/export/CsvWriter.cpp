#include "export/CsvWriter.h"

#include "reportengine/SavedFile.h"

#include <QDate>

namespace zevra::exports {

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
        return cell.toString();
    }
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

QByteArray CsvWriter::text(const ExportTable &table) const
{
    QString text = record(table.headers);
    for (const ExportRow &row : table.rows) {
        QStringList fields;
        fields.reserve(row.cells.size());
        for (const QVariant &cell : row.cells)
            fields << field(cell);
        text += record(fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void CsvWriter::write(const ExportTable &table, const QString &fileName) const
{
    reports::SavedFile file(fileName);
    file.write(text(table));
    file.commit();
}

} // namespace zevra::exports
