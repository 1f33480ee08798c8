#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::app {

// Employees brought in from a spreadsheet (a CSV file or an XLSX workbook's
// first sheet), and written out the same way: the columns by their headings (the titles the grids show), every
// row checked before anything is written, the rows in error listed by line.
// A file from outside is untrusted: it is read a record at a time with limits
// on a record's length, the columns and the rows, and one holding NUL bytes is
// refused, so that no file takes more than bounded memory and time.

struct EmployeeImportRow
{
    int line = 0; // the record's first line in the file
    qint64 tabN = 0;
    QString surname, name, patronymic;
    QDate hired, dismissed;
    QString unit; // the unit's code, found by its code or name
    QString position;
    QString sex;
    std::optional<double> dayHours;
    bool exists = false; // the number is in the database already
};

struct EmployeeImportPlan
{
    QStringList headings; // as the file names them, in its order
    QStringList columns;  // the known headings the file has: an update changes only these
    QStringList mappedTo; // for each of `headings`, the column it is read as; empty: none
    QStringList newUnits; // units the file names that the book lacks, to be added (createUnits)
    QList<EmployeeImportRow> rows;
    QStringList errors;   // "Рядок 4: …", in the file's order
};

struct EmployeeImportOptions
{
    // Existing employees by personnel number are updated, and a change of
    // unit, position or hours is recorded from `from` (else an existing number is an error).
    bool update = false;
    QDate from;
    // The clerk goes on without the rows in error: the good rows are written.
    bool withoutRowsInError = false;
    // A unit the book lacks is added (its code and name the text given), else it is an error.
    bool createUnits = false;
    // The clerk's mapping: for each of the file's columns in its order, the
    // field it is read as (one of employeeFileHeadings()), empty for a column
    // left unread. Empty: each column by its heading.
    QStringList mapping;
};

// The limits of a file from outside.
struct EmployeeFileLimits
{
    static constexpr qint64 recordBytes = 64 * 1024;
    static constexpr int columns = 64;
    static constexpr int rows = 1000000;
};

// Reads and checks the whole file; throws zevra::Error for a file that cannot
// be read at all (missing, not text, a record past the limits).
EmployeeImportPlan checkEmployeeFile(data::Database &database, const QString &fileName, const EmployeeImportOptions &options);
// Writes a plan without errors in one transaction (refuses one with errors
// unless the clerk goes on without those rows):
// the numbers added and updated.
std::pair<int, int> importEmployees(data::Database &database, const EmployeeImportPlan &plan, const EmployeeImportOptions &options);
// Every employee with the unit, position and hours in force on `day`, and sex,
// under the same headings; the file written whole or not at all.
int exportEmployees(data::Database &database, const QString &fileName, const QDate &day);

// The headings the file's columns are known by, in the order export writes them.
QStringList employeeFileHeadings();

} // namespace zevra::app
