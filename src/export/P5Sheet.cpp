#include "export/P5Sheet.h"

#include "base/Errors.h"
#include "calendar/WorkCalendar.h"
#include "dates/DateFormat.h"
#include "export/XlsxWorkbook.h"
#include "reports/P5Reader.h"
#include "reports/P5Report.h"
#include "reports/P5Texts.h"
#include "reports/P5Timesheet.h"
#include "reportengine/PdfWriter.h"

namespace zevra::exports {

namespace {

using Style = FormSheet::Style;
namespace p5 = reports::p5;

constexpr int numberColumn = 0;
constexpr int tabNColumn = 1;
constexpr int nameColumn = 2;
constexpr int firstDayColumn = 3;
constexpr int dayColumns = 16;
constexpr int workedColumn = firstDayColumn + dayColumns;
constexpr int firstAbsenceColumn = workedColumn + 1;

QVariant hours(int minutes) { return calendar::hoursOfMinutes(minutes); }

// A day's hours: a number for one code, text for several.
QVariant dayHours(const reports::P5Timesheet::Day &day)
{
    if (day.entries.size() == 1)
        return hours(day.entries.front().minutes);
    return day.hoursText();
}

void header(FormSheet &sheet, const reports::P5Timesheet &form, int lastColumn)
{
    const QList<reports::P5Timesheet::Labelled> details = form.enterpriseLines();
    for (int i = 0; i < int(details.size()); ++i) {
        sheet.merge(i, numberColumn, i, nameColumn, details[i].caption + u':', Style::Plain);
        sheet.merge(i, firstDayColumn, i, firstDayColumn + 9, details[i].value, Style::Bold);
    }
    const int right = lastColumn - 7;
    sheet.merge(0, right, 0, lastColumn, p5::formName, Style::Bold);
    sheet.merge(1, right, 1, lastColumn, p5::approval, Style::Plain);
    sheet.merge(4, numberColumn, 4, lastColumn, p5::title, Style::Title);
    sheet.merge(5, lastColumn - 5, 5, lastColumn - 3, p5::documentNumber, Style::Heading);
    sheet.merge(5, lastColumn - 2, 5, lastColumn, p5::compiledDate, Style::Heading);
    sheet.merge(6, lastColumn - 5, 6, lastColumn - 3, QVariant(), Style::Cell);
    sheet.merge(6, lastColumn - 2, 6, lastColumn, dates::shortDate(form.compiled), Style::Cell);
    sheet.merge(7, numberColumn, 7, lastColumn, p5::periodPattern.arg(dates::shortDate(form.first), dates::shortDate(form.last)), Style::Bold);
}

void tableHeading(FormSheet &sheet, const reports::P5Timesheet &form, int lastColumn)
{
    const int top = p5HeadingRow;
    sheet.merge(top, numberColumn, top + 2, numberColumn, p5::numberHeading, Style::Heading);
    sheet.merge(top, tabNColumn, top + 2, tabNColumn, p5::tabNHeading, Style::Heading);
    sheet.merge(top, nameColumn, top + 2, nameColumn, p5::nameHeading, Style::Heading);
    sheet.merge(top, firstDayColumn, top, workedColumn - 1, p5::daysHeading, Style::Heading);
    sheet.add(top, workedColumn, p5::workedHeading, Style::Heading);
    if (form.columns.size() > 0)
        sheet.merge(top, firstAbsenceColumn, top, lastColumn, p5::absencesHeading, Style::Heading);
    for (int d = 0; d < dayColumns; ++d) {
        sheet.add(top + 1, firstDayColumn + d, d < 15 ? QVariant(d + 1) : QVariant(p5::noDay), Style::Heading);
        sheet.add(top + 2, firstDayColumn + d, d + 16, Style::Heading);
    }
    sheet.add(top + 1, workedColumn, p5::daysCaption, Style::Heading);
    sheet.add(top + 2, workedColumn, p5::hoursCaption, Style::Heading);
    for (qsizetype a = 0; a < form.columns.size(); ++a)
        sheet.merge(top + 1, firstAbsenceColumn + int(a), top + 2, firstAbsenceColumn + int(a), form.columns[a].heading, Style::Heading);
}

void block(FormSheet &sheet, const reports::P5Timesheet &form, const reports::P5Timesheet::Employee &e, int top)
{
    sheet.merge(top, numberColumn, top + 3, numberColumn, e.number, Style::Cell);
    sheet.merge(top, tabNColumn, top + 3, tabNColumn, e.tabN, Style::Cell);
    sheet.merge(top, nameColumn, top + 3, nameColumn, e.name, Style::NameCell);
    sheet.merge(top, firstDayColumn + 15, top + 1, firstDayColumn + 15, p5::noDay, Style::Cell);
    for (int d = 0; d < 31; ++d) {
        const int column = firstDayColumn + (d < 15 ? d : d - 15);
        const int row = d < 15 ? top : top + 2;
        if (d >= form.daysInMonth()) {
            sheet.merge(row, column, row + 1, column, p5::noDay, Style::Cell);
            continue;
        }
        const reports::P5Timesheet::Day &day = e.days[size_t(d)];
        if (day.entries.isEmpty()) {
            sheet.add(row, column, QVariant(), Style::Cell);
            sheet.add(row + 1, column, QVariant(), Style::Cell);
            continue;
        }
        sheet.add(row, column, day.codeText(), Style::Cell);
        sheet.add(row + 1, column, dayHours(day), Style::Cell);
    }
    sheet.merge(top, workedColumn, top + 1, workedColumn, e.worked.days, Style::Cell);
    sheet.merge(top + 2, workedColumn, top + 3, workedColumn, hours(e.worked.minutes), Style::Cell);
    for (qsizetype a = 0; a < e.absences.size(); ++a) {
        const reports::P5Timesheet::Sum &sum = e.absences[a];
        const bool none = sum.days == 0 && sum.minutes == 0;
        const int column = firstAbsenceColumn + int(a);
        sheet.merge(top, column, top + 1, column, none ? QVariant() : QVariant(sum.days), Style::Cell);
        sheet.merge(top + 2, column, top + 3, column, none ? QVariant() : hours(sum.minutes), Style::Cell);
    }
}

int footer(FormSheet &sheet, const reports::P5Timesheet &form, int row, int lastColumn)
{
    ++row;
    if (!form.unmappedReasons.isEmpty()) {
        sheet.merge(row, numberColumn, row, lastColumn, p5::unmappedPattern.arg(form.unmappedReasons.join(QStringLiteral(", "))), Style::Bold);
        row += 2;
    }
    sheet.add(row++, numberColumn, p5::legendHeading, Style::Bold);
    for (const reports::P5Timesheet::LegendEntry &entry : form.legend)
        sheet.merge(row, numberColumn, row, lastColumn, entry.code + QStringLiteral(" — ") + entry.meaning), ++row;
    ++row;
    sheet.add(row++, numberColumn, p5::columnsHeading, Style::Bold);
    for (const reports::P5Timesheet::Column &column : form.columns)
        sheet.merge(row, numberColumn, row, lastColumn, column.heading + QStringLiteral(" — ") + column.title), ++row;
    ++row;
    for (const reports::P5Timesheet::Labelled &signer : form.signers()) {
        sheet.merge(row, numberColumn, row, nameColumn, signer.caption, Style::Plain);
        sheet.merge(row, firstDayColumn, row, firstDayColumn + 4, p5::signatureLine, Style::Plain);
        sheet.merge(row, firstDayColumn + 6, row, firstDayColumn + 14, signer.value, Style::Bold);
        row += 2;
    }
    return row - 1;
}

} // namespace

int writeP5Workbook(reports::P5Reader &reader, const QString &fileName)
{
    // The top of the form, then each employee's block, then the foot, each
    // written as it is made: the workbook holds one block at a time.
    const reports::P5Timesheet &form = reader.form();
    FormSheet top;
    top.name = p5::reportTitle;
    const int lastColumn = firstAbsenceColumn + int(form.columns.size()) - 1;
    top.columnWidths << 5 << 9 << 22;
    for (int d = 0; d < dayColumns; ++d)
        top.columnWidths << 5.5;
    top.columnWidths << 9;
    for (qsizetype a = 0; a < form.columns.size(); ++a)
        top.columnWidths << 6;
    header(top, form, lastColumn);
    tableHeading(top, form, lastColumn);
    top.headingFirstRow = p5HeadingRow;
    top.headingLastRow = p5HeadingRow + 2;
    top.frozenRows = p5FirstBlockRow;
    top.frozenColumns = firstDayColumn;
    top.lastRow = p5FirstBlockRow - 1;
    top.lastColumn = lastColumn;
    XlsxWorkbook book;
    book.setReport(top.name, {});
    const int sheet = book.addFormSheet(top);
    int row = p5FirstBlockRow;
    for (QList<reports::P5Timesheet::Employee> employees = reader.nextBlock(); !employees.isEmpty(); employees = reader.nextBlock()) {
        for (const reports::P5Timesheet::Employee &e : employees) {
            FormSheet part;
            block(part, form, e, row);
            row += p5BlockRows;
            book.addFormPart(sheet, part);
        }
    }
    // The legend and the reasons without a code are known once the last block is read.
    FormSheet foot;
    foot.lastRow = footer(foot, reader.form(), row, lastColumn);
    foot.lastColumn = lastColumn;
    book.addFormPart(sheet, foot);
    book.save(fileName);
    return foot.lastRow + 1;
}

SavedReport writeP5File(reports::P5Report &report, const QString &fileName)
{
    const ReportFileFormat format = reportFileFormat(fileName);
    switch (format) {
    case ReportFileFormat::Pdf:
        return {format, reports::writePdf(report, fileName)};
    case ReportFileFormat::Xlsx:
        return {format, writeP5Workbook(*report.reader(), fileName)};
    case ReportFileFormat::Csv:
        break;
    }
    throw Error(QStringLiteral("Табель П-5 записується у файл .pdf або .xlsx, а не .csv."));
}

} // namespace zevra::exports
