#include "export/ReportFile.h"

#include "base/Errors.h"
#include "dates/DateFormat.h"
#include "export/CsvWriter.h"
#include "export/XlsxWorkbook.h"
#include "reportengine/PdfWriter.h"

#include <QDir>
#include <QFileInfo>

namespace zevra::exports {

QString extensionOf(ReportFileFormat format)
{
    switch (format) {
    case ReportFileFormat::Pdf: return QStringLiteral("pdf");
    case ReportFileFormat::Xlsx: return QStringLiteral("xlsx");
    case ReportFileFormat::Csv: break;
    }
    return QStringLiteral("csv");
}

ReportFileFormat reportFileFormat(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (ReportFileFormat format : {ReportFileFormat::Pdf, ReportFileFormat::Xlsx, ReportFileFormat::Csv})
        if (suffix == extensionOf(format))
            return format;
    throw Error(QStringLiteral("Звіт записується у файл .pdf, .xlsx або .csv, а «%1» має інше розширення.")
                    .arg(shownInput(QDir::toNativeSeparators(fileName), 200)));
}

int writeTableFile(const ExportBook &book, const QString &fileName, const QLocale &locale)
{
    switch (reportFileFormat(fileName)) {
    case ReportFileFormat::Xlsx:
        return XlsxWorkbook::write(book, fileName);
    case ReportFileFormat::Csv:
        return CsvWriter(locale).writeData(book, fileName);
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

SavedReport writeReportFile(reports::PrintableReport &report, const std::function<ExportBook()> &book, const QString &fileName,
                            const QLocale &locale)
{
    const ReportFileFormat format = reportFileFormat(fileName);
    if (format == ReportFileFormat::Pdf)
        return {format, reports::writePdf(report, fileName)};
    return {format, writeTableFile(book(), fileName, locale)};
}

} // namespace zevra::exports
