#include "export/P5Sheet.h"

#include "base/Errors.h"
#include "calendar/WorkCalendar.h"
#include "dates/DateFormat.h"
#include "export/XlsxWorkbook.h"
#include "reports/P5Reader.h"
#include "reports/P5Report.h"
#include "reports/P5Texts.h"
#include "reports/P5Timesheet.h"
#include "reportengine/PageThread.h"
#include "reportengine/PdfWriter.h"

#include <array>

namespace zevra::exports {

namespace {

using Style = FormSheet::Style;
namespace p5 = reports::p5;

constexpr int numberColumn = 0;
constexpr int tabNColumn = 1;
constexpr int sexColumn = 2;
constexpr int nameColumn = 3;
constexpr int firstDayColumn = p5FirstDayColumn;
constexpr int dayColumns = 16;
constexpr int workedDaysColumn = p5WorkedDaysColumn;
constexpr int workedHoursColumn = workedDaysColumn + 1;
constexpr int firstOfWhichColumn = workedHoursColumn + 1;
constexpr int ofWhichColumns = 5;
constexpr int firstAbsenceColumn = p5FirstAbsenceColumn;
static_assert(firstAbsenceColumn == firstOfWhichColumn + ofWhichColumns);

QVariant hours(int minutes) { return calendar::hoursOfMinutes(minutes); }
QVariant hoursOrNothing(int minutes) { return minutes ? hours(minutes) : QVariant(); }

// A day's hours: a number for one code, text for several.
QVariant dayHours(const reports::P5Timesheet::Day &day)
{
    if (day.entries.size() == 1)
        return day.entries.front().hoursShown ? hours(day.entries.front().minutes) : QVariant();
    return day.hoursText();
}

void header(FormSheet &sheet, const reports::P5Timesheet &form, int lastColumn)
{
    const QList<reports::P5Timesheet::Labelled> details = form.enterpriseLines();
    const int right = lastColumn - 9;
    for (int i = 0; i < int(details.size()); ++i) {
        sheet.merge(i, numberColumn, i, nameColumn, details[i].caption + u':', Style::Plain);
        sheet.merge(i, firstDayColumn, i, firstDayColumn + 9, details[i].value, Style::Bold);
        if (i == 0)
            sheet.merge(0, right, 0, lastColumn, p5::formName, Style::Bold);
        if (i == 1)
            sheet.merge(1, right, 1, lastColumn, p5::approval, Style::Plain);
    }
    sheet.merge(4, numberColumn, 4, lastColumn, p5::title, Style::Title);
    sheet.merge(5, lastColumn - 5, 5, lastColumn - 3, p5::documentNumber, Style::Heading);
    sheet.merge(5, lastColumn - 2, 5, lastColumn, p5::compiledDate, Style::Heading);
    sheet.merge(6, lastColumn - 5, 6, lastColumn - 3, QVariant(), Style::Cell);
    sheet.merge(6, lastColumn - 2, 6, lastColumn, form.compiled, Style::DateCell);
    sheet.merge(7, numberColumn, 7, lastColumn, p5::periodPattern.arg(dates::shortDate(form.first), dates::shortDate(form.last)), Style::Bold);
}

// Four rows: the titles; «днів», «годин» and the absences' names; days 1–15,
// «всього», «з них»; days 16–31 and the names of «з них».
void tableHeading(FormSheet &sheet, const reports::P5Timesheet &form, int lastColumn)
{
    const int top = p5HeadingRow;
    const int bottom = top + 3;
    sheet.rowHeights << std::pair{top, 24.0} << std::pair{top + 1, 14.0} << std::pair{top + 2, 14.0} << std::pair{bottom, 52.0};
    sheet.merge(top, numberColumn, bottom, numberColumn, p5::numberHeading, Style::Heading);
    sheet.merge(top, tabNColumn, bottom, tabNColumn, p5::tabNHeading, Style::Heading);
    sheet.merge(top, sexColumn, bottom, sexColumn, p5::sexHeading, Style::Heading);
    sheet.merge(top, nameColumn, bottom, nameColumn, p5::nameHeading, Style::Heading);
    sheet.merge(top, firstDayColumn, top + 1, workedDaysColumn - 1, p5::daysHeading, Style::Heading);
    sheet.merge(top, workedDaysColumn, top, firstAbsenceColumn - 1, p5::workedHeading, Style::Heading);
    if (form.columns.size() > 0)
        sheet.merge(top, firstAbsenceColumn, top, lastColumn, p5::absencesHeading, Style::Heading);

    sheet.merge(top + 1, workedDaysColumn, bottom, workedDaysColumn, p5::daysCaption, Style::Heading);
    sheet.merge(top + 1, workedHoursColumn, top + 1, firstAbsenceColumn - 1, p5::hoursCaption, Style::Heading);
    for (qsizetype a = 0; a < form.columns.size(); ++a) {
        sheet.merge(top + 1, firstAbsenceColumn + int(a), bottom, firstAbsenceColumn + int(a), form.columns[a].headedName(), Style::VerticalHeading);
    }

    for (int d = 0; d < dayColumns; ++d)
        sheet.add(top + 2, firstDayColumn + d, d < 15 ? QVariant(d + 1) : QVariant(p5::noDay), Style::Heading);
    sheet.merge(top + 2, workedHoursColumn, bottom, workedHoursColumn, p5::allHoursCaption, Style::Heading);
    sheet.merge(top + 2, firstOfWhichColumn, top + 2, firstAbsenceColumn - 1, p5::ofWhichCaption, Style::Heading);

    for (int d = 0; d < dayColumns; ++d)
        sheet.add(bottom, firstDayColumn + d, d + 16, Style::Heading);
    for (int o = 0; o < ofWhichColumns; ++o)
        sheet.add(bottom, firstOfWhichColumn + o, p5::ofWhichHeadings[o], Style::VerticalHeading);
}

// An employee's four rows, written row by row: the codes of days 1–15 and
// «Х», their hours, the codes of days 16–31, their hours.
void block(FormSheet &sheet, const reports::P5Timesheet &form, const reports::P5Timesheet::Employee &e, int top)
{
    const int daysInMonth = form.daysInMonth();
    sheet.merge(top, numberColumn, top + 3, numberColumn, e.number, Style::Cell);
    sheet.merge(top, tabNColumn, top + 3, tabNColumn, e.tabN, Style::Cell);
    sheet.merge(top, sexColumn, top + 3, sexColumn, e.sex.isEmpty() ? QVariant() : QVariant(e.sex), Style::Cell);
    sheet.merge(top, nameColumn, top + 1, nameColumn, e.name, Style::NameCell);
    sheet.merge(top, firstDayColumn + 15, top + 1, firstDayColumn + 15, p5::noDay, Style::Cell);
    sheet.merge(top, workedDaysColumn, top + 3, workedDaysColumn, e.worked.days, Style::Cell);
    sheet.merge(top, workedHoursColumn, top + 3, workedHoursColumn, hours(e.worked.minutes), Style::Cell);
    const std::array<int, 5> ofWhich = e.ofWhich.inFormOrder();
    for (int o = 0; o < ofWhichColumns; ++o)
        sheet.merge(top, firstOfWhichColumn + o, top + 3, firstOfWhichColumn + o, hoursOrNothing(ofWhich[size_t(o)]), Style::Cell);
    for (int half = 0; half < 2; ++half) {
        const int row = top + 2 * half;
        if (half)
            sheet.merge(row, nameColumn, row + 1, nameColumn, e.position.isEmpty() ? QVariant() : QVariant(e.position), Style::NameCell);
        const int firstDay = 15 * half;
        const int lastDay = half ? 30 : 14;
        for (int line = 0; line < 2; ++line) {
            for (int d = firstDay; d <= lastDay; ++d) {
                const int column = firstDayColumn + d - firstDay;
                if (d >= daysInMonth) {
                    if (line == 0)
                        sheet.merge(row, column, row + 1, column, p5::noDay, Style::Cell);
                    continue;
                }
                const reports::P5Timesheet::Day &day = e.days[size_t(d)];
                const QVariant value = day.entries.isEmpty() ? QVariant() : line == 0 ? QVariant(day.codeText()) : dayHours(day);
                sheet.add(row + line, column, value, Style::SmallCell);
            }
            if (line == 1)
                continue;
            // The absences' days over their hours, each over two rows.
            for (qsizetype a = 0; a < e.absences.size(); ++a) {
                const reports::P5Timesheet::Sum &sum = e.absences[a];
                const bool none = sum.days == 0 && sum.minutes == 0;
                const QVariant value = none ? QVariant() : half ? hours(sum.minutes) : QVariant(sum.days);
                sheet.merge(row, firstAbsenceColumn + int(a), row + 1, firstAbsenceColumn + int(a), value, Style::Cell);
            }
        }
    }
}

// Employees' rows handed to the writing thread at a time, and parts waiting for it at most.
constexpr int partEmployees = 64;
constexpr std::size_t partsWaiting = 4;

class PartWriting : public reports::QueueThread<FormSheet>::Work
{
public:
    PartWriting(XlsxWorkbook &book, int sheet) : m_book(book), m_sheet(sheet) {}
    void take(FormSheet &part) override { m_book.addFormPart(m_sheet, part); }

private:
    XlsxWorkbook &m_book;
    int m_sheet;
};

int footer(FormSheet &sheet, const reports::P5Timesheet &form, int row, int lastColumn)
{
    ++row;
    if (!form.unmappedReasons.isEmpty()) {
        sheet.merge(row, numberColumn, row, lastColumn, p5::unmappedPattern.arg(form.unmappedReasons.join(QStringLiteral(", "))), Style::Bold);
        row += 2;
    }
    sheet.add(row++, numberColumn, p5::legendHeading, Style::Bold);
    for (const reports::P5Timesheet::LegendEntry &entry : form.legend)
        sheet.merge(row, numberColumn, row, lastColumn, p5::legendLine(entry.code, entry.digit, entry.meaning)), ++row;
    ++row;
    for (const reports::P5Timesheet::Labelled &signer : form.signers()) {
        sheet.merge(row, numberColumn, row, nameColumn, signer.caption, Style::Plain);
        sheet.merge(row, firstDayColumn, row, firstDayColumn + 4, p5::signatureLine, Style::Plain);
        sheet.merge(row, firstDayColumn + 6, row, firstDayColumn + 14, signer.value, Style::Bold);
        ++row;
        sheet.merge(row, firstDayColumn, row, firstDayColumn + 4, p5::signatureCaption, Style::Caption);
        sheet.merge(row, firstDayColumn + 6, row, firstDayColumn + 14, p5::signerNameCaption, Style::Caption);
        row += 2;
    }
    return row - 1;
}

} // namespace

int writeP5Sheet(XlsxWorkbook &book, reports::P5Reader &reader, const QString &sheetName)
{
    // The top of the form, then each employee's block, then the foot, each
    // written as it is made: the workbook holds one block at a time.
    const reports::P5Timesheet &form = reader.form();
    FormSheet top;
    top.name = sheetName;
    const int lastColumn = firstAbsenceColumn + int(form.columns.size()) - 1;
    top.columnWidths << 4 << 7 << 5 << 24;
    for (int d = 0; d < dayColumns; ++d)
        top.columnWidths << 5.5;
    top.columnWidths << 5 << 7;
    for (int o = 0; o < ofWhichColumns; ++o)
        top.columnWidths << 5;
    for (qsizetype a = 0; a < form.columns.size(); ++a)
        top.columnWidths << 6;
    header(top, form, lastColumn);
    tableHeading(top, form, lastColumn);
    top.headingFirstRow = p5HeadingRow;
    top.headingLastRow = p5HeadingRow + 3;
    top.frozenRows = p5FirstBlockRow;
    top.frozenColumns = firstDayColumn;
    top.lastRow = p5FirstBlockRow - 1;
    top.lastColumn = lastColumn;
    const int sheet = book.addFormSheet(top);
    // The cells go into the book on a thread of their own, a few employees
    // at a time, while the next are read and reckoned: the book is the
    // thread's alone until it has finished.
    reports::QueueThread<FormSheet> writing(partsWaiting, [&book, sheet] { return std::make_unique<PartWriting>(book, sheet); });
    int row = p5FirstBlockRow;
    FormSheet part;
    int inPart = 0;
    for (QList<reports::P5Timesheet::Employee> employees = reader.nextBlock(); !employees.isEmpty(); employees = reader.nextBlock()) {
        for (const reports::P5Timesheet::Employee &e : employees) {
            block(part, form, e, row);
            row += p5BlockRows;
            if (++inPart == partEmployees) {
                writing.push(std::exchange(part, {}));
                inPart = 0;
            }
        }
    }
    // The legend and the reasons without a code are known once the last block is read.
    const int lastRow = footer(part, reader.form(), row, lastColumn);
    part.lastRow = lastRow;
    part.lastColumn = lastColumn;
    writing.push(std::move(part));
    writing.finish();
    return lastRow + 1;
}

QString p5SheetName(const QString &unit, const QStringList &taken)
{
    // A worksheet's name: at most 31 characters, none of : \ / ? * [ ], each once in the book.
    QString name = unit.trimmed().isEmpty() ? p5::reportTitle : unit.trimmed();
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar &c : name)
        if (forbidden.contains(c))
            c = u'_';
    name = name.left(27);
    QString unique = name;
    for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n)
        unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return unique;
}

SavedReport writeP5File(reports::P5Report &report, const QString &fileName)
{
    const ReportFileFormat format = reportFileFormat(fileName);
    switch (format) {
    case ReportFileFormat::Pdf:
        return {format, reports::writePdf(report, fileName)};
    case ReportFileFormat::Xlsx: {
        // A worksheet per form: per unit, each named by its unit.
        XlsxWorkbook book;
        book.setReport(p5::reportTitle, {});
        QStringList names;
        int rows = 0;
        report.readForms([&](reports::P5Reader &reader) {
            const QString name = report.formCount() > 1 ? p5SheetName(reader.form().details.unit, names) : p5::reportTitle;
            names << name;
            rows += writeP5Sheet(book, reader, name);
        });
        book.save(fileName);
        return {format, rows};
    }
    case ReportFileFormat::Csv:
        break;
    }
    throw Error(QStringLiteral("Табель П-5 записується у файл .pdf або .xlsx, а не .csv."));
}

} // namespace zevra::exports
