#pragma once

#include "export/ExportTable.h"
#include "export/ReportFile.h"

#include <QDate>
#include <QLocale>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zevra::data { class Database; }
namespace zevra::reports { class PrintableReport; }

namespace zevra::app {

// Over what a report is made: any range of whole days, a calendar month, one
// date (the request's `last`; `first` the same day), or a calendar year (from
// its first day to its last).
enum class PeriodKind { DateRange, Month, OnDate, Year };

// What the clerk asked for: the days from `first` to `last` (for a month's
// report, its first and last day), for every employee or for one, and for
// one unit with the units under it (its code; empty: every unit).
struct ReportRequest
{
    QDate first;
    QDate last;
    std::optional<qint64> employee;
    QString unit;
};

struct ReportKind;

// A report made ready from its data: the pages to show, print or save, and
// what it warns of before it is shown (reasons without a code, say).
struct PreparedReport
{
    const ReportKind *kind = nullptr;
    std::unique_ptr<reports::PrintableReport> printable;
    QStringList warnings;
    // The user's, from the session of the connection it was read through (a CSV file's separator).
    QLocale locale = dates::appLocale();

    PreparedReport();
    PreparedReport(PreparedReport &&) noexcept;
    PreparedReport &operator=(PreparedReport &&) noexcept;
    ~PreparedReport();

    // The report in the file's format by its extension: a PDF of its pages,
    // or its table or own workbook; refuses (zevra::Error) a format the kind
    // does not write, and anything the writers refuse. Whole or no file.
    exports::SavedReport save(const QString &fileName);
    // Its sheets, the data first, for a kind written as a table.
    exports::ExportBook book();
};

// One kind of report: everything the command line, the report window and
// the preview need to know of it, so that a new report is one entry here
// plus its layout.
struct ReportKind
{
    QString name;          // on the command line: "timesheet"
    QString title;         // as the clerk knows it: "Табель невиходів"
    PeriodKind period = PeriodKind::DateRange;
    bool forOneEmployee = true; // may be made for one employee alone
    QList<exports::ReportFileFormat> formats;
    QString helpKeyword;   // the help topic of its preview (F1)
    // Lays the report out from the database.
    std::function<PreparedReport(data::Database &, const ReportRequest &)> prepare;
    // Its sheets, the data first (none: the kind has no table, only its own workbook).
    std::function<exports::ExportBook(reports::PrintableReport &)> book;
    // Its own workbook, laid out as the printed form (none: the table's).
    std::function<exports::SavedReport(reports::PrintableReport &, const QString &)> workbook;

    bool writes(exports::ReportFileFormat format) const { return formats.contains(format); }
    // ".pdf", ".xlsx": the extensions of the files it writes.
    QStringList extensions() const;
    // ".pdf або .xlsx": the same as messages name them.
    QString extensionsText() const;
};

// Every kind, in the order the report window shows them.
const QList<ReportKind> &reportKinds();
// The kind of that name; none for a name no kind has.
const ReportKind *findReportKind(QStringView name);
// The kind of a name the program itself uses ("p5"); throws for one it does not know.
const ReportKind &reportKind(QStringView name);

// Refuses (zevra::Error) a file whose extension the kind does not write.
void checkOutputFormat(const ReportKind &kind, const QString &fileName);
// Checks the request against the kind (one employee for a kind that covers
// everyone, that employee and that unit in the database, the period) and lays it out.
PreparedReport prepareReport(const ReportKind &kind, data::Database &database, const ReportRequest &request);

} // namespace zevra::app
