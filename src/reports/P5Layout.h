#pragma once

#include "reports/P5Timesheet.h"
#include "reportengine/ReportLayout.h"

#include <memory>
#include <utility>
#include <optional>

namespace zevra::reports {

// Form П-5 on A4 landscape pages, computed apart from drawing: the form's
// header on the first page, the table's heading on every page (the narrow
// columns' names wrapped under their titles, the heading as tall as the
// longest needs) with a block of two lines per employee (days 1–15 and «Х»,
// days 16–31; each day its code over its hours; the name over the position;
// the worked days, hours and «з них»; the absences' days over their hours),
// then the line of unmapped reasons, the legend and the signatures, each
// line captioned; "Сторінка N з M" on each.
//
// Bands: "formHeader", "tableHeading" (items "sexHeading", "ofWhich0Heading"..,
// "column0".. by absence column), "employee" (items "number", "tabN", "sex",
// "name", "position", "day1".."day31" (the codes over the hours), "workedDays",
// "workedHours", "ofWhich0".."ofWhich4", "absenceDays0".., "absenceHours0"..
// by column), "rules" (the table's lines on a page), "unmapped", "legend",
// "signatures" ("signature0".., "signerNameCaption0"..).
//
// Laid out a page at a time: the employees are added as they are read, a page
// is handed out once it is full, and the footers go after the last employee
// from the legend and the unmapped reasons the form has by then. "Сторінка N
// з M" waits for the count (finishPage).
class P5Layout
{
public:
    // The form's header, columns and signers are read from `form`, which
    // must outlive the layout; its employees are those added.
    explicit P5Layout(const P5Timesheet &form);
    ~P5Layout();
    P5Layout(const P5Layout &) = delete;
    P5Layout &operator=(const P5Layout &) = delete;

    void add(const P5Timesheet::Employee &employee);
    // After the last employee: the table closed, the footers placed.
    void end();
    // The first page not yet handed out, once it is full.
    std::optional<LayoutPage> takeFinishedPage();
    // The page's number of the count.
    static void finishPage(LayoutPage &page, int index, int count);
    static QSizeF paper();
    static QMarginsF margins();

    // The form's employees laid out whole, each page finished.
    static ReportLayout of(const P5Timesheet &form);

    // Item names, the same for every block.
    // A day's cell: its codes over its hours (lines), or the codes alone
    // where no hours are shown, or «Х» past the month's end.
    static const QString &dayItem(int day);
    // The cell's codes and hours; none of either where nothing is printed.
    static std::pair<QString, QString> dayTexts(const PlacedBand &block, int day);
    static const QString &absenceDaysItem(int column);
    static const QString &absenceHoursItem(int column);

private:
    class Builder;
    std::unique_ptr<Builder> m_builder;
};

} // namespace zevra::reports
