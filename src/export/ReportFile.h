#pragma once

#include "dates/DateFormat.h"
#include "export/ExportTable.h"

#include <QLocale>

#include <QString>
#include <functional>

namespace zevra::reports { class PrintableReport; }

namespace zevra::exports {

// The kinds of file a report is saved as, chosen by the name's extension.
enum class ReportFileFormat { Pdf, Xlsx, Csv };

// "pdf": the extension of a format's files.
QString extensionOf(ReportFileFormat format);

// Throws zevra::Error naming the extensions taken for any other.
ReportFileFormat reportFileFormat(const QString &fileName);

// Writes a report's sheets to an .xlsx file, or its first sheet without total
// rows to a .csv file (in the user's locale: its separator), by the
// extension; throws zevra::Error. The file appears whole or not at all.
// Returns the rows of the first sheet written.
int writeTableFile(const ExportBook &book, const QString &fileName, const QLocale &locale = dates::appLocale());

// What a report saved to a file came to.
struct SavedReport
{
    ReportFileFormat format = ReportFileFormat::Pdf;
    int count = 0; // pages of a PDF, rows of the data

    // "Звіт записано у файл … (сторінок: N)." and the like.
    QString message(const QString &fileName) const;
};

// A report as a PDF of its pages or as the sheets `book` makes of it.
SavedReport writeReportFile(reports::PrintableReport &report, const std::function<ExportBook()> &book, const QString &fileName,
                            const QLocale &locale = dates::appLocale());

} // namespace zevra::exports
