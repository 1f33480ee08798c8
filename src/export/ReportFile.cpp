#include "export/ReportFile.h"

#include "base/Errors.h"
#include "dates/DateFormat.h"
#include "export/CsvWriter.h"
#include "export/XlsxWorkbook.h"
#include "reportengine/PdfWriter.h"

#include <QDir>
#include <QFileInfo>

namespace zevra::exports {

ReportFileFormat reportFileFormat(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return ReportFileFormat::Pdf;
    if (suffix == u"xlsx")
        return ReportFileFormat::Xlsx;
    if (suffix == u"csv")
        return ReportFileFormat::Csv;
    throw Error(QStringLiteral("Звіт записується у файл .pdf, .xlsx або .csv, а «%1» має інше розширення.")
                    .arg(shownInput(QDir::toNativeSeparators(fileName), 200)));
}

namespace {

// The rows a CSV file holds: the data, not the totals under it.
ExportTable dataRows(ExportTable table)
{
    table.rows.removeIf([](const ExportRow &row) { return row.total; });
    return table;
}

} // namespace

void writeTableFile(const ExportBook &book, const QString &fileName)
{
    switch (reportFileFormat(fileName)) {
    case ReportFileFormat::Xlsx:
        XlsxWorkbook::write(book, fileName);
        return;
    case ReportFileFormat::Csv:
        CsvWriter(dates::appLocale()).write(dataRows(book.sheets.value(0)), fileName);
        return;
    case ReportFileFormat::Pdf:
        break;
    }
    throw Error(QStringLiteral("Таблицю звіту записують у файл .xlsx або .csv, а не .pdf."));
}

QString SavedReport::message(const QString &fileName) const
{
    const QString what = format == ReportFileFormat::Pdf ? QStringLiteral("сторінок") : QStringLiteral("рядків");
    return QStringLiteral("Звіт записано у файл %1 (%2: %3).").arg(QDir::toNativeSeparators(fileName), what).arg(count);
}

SavedReport writeReportFile(reports::PrintableReport &report, const std::function<ExportBook()> &book, const QString &fileName)
{
    const ReportFileFormat format = reportFileFormat(fileName);
    if (format == ReportFileFormat::Pdf)
        return {format, reports::writePdf(report, fileName)};
    const ExportBook sheets = book();
    writeTableFile(sheets, fileName);
    const ExportTable data = sheets.sheets.value(0);
    return {format, int(format == ReportFileFormat::Csv ? dataRows(data).rows.size() : data.rows.size())};
}

} // namespace zevra::exports
