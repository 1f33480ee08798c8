#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfWorkCalendar;
}

namespace zevra::data {
class Database;
}

// The working-time calendar of a year: each month's norm of days and hours
// and its holidays, transferred and shortened days, with the special days,
// the week and the periods of martial law edited in their grids. The norms
// follow every posted change.
class TfWorkCalendar : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfWorkCalendar(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfWorkCalendar() override;

    zevra::data::TableObject tKinds;
    zevra::data::TableObject tSpecialDays;
    zevra::data::DataSource dsSpecialDays;
    zevra::data::TableObject tWeek;
    zevra::data::DataSource dsWeek;
    zevra::data::TableObject tMartialLaw;
    zevra::data::DataSource dsMartialLaw;

    int year() const;
    void setYear(int year);
    // The month table's text of a cell, for the tests.
    QString monthCell(int month, int column) const;
    zevra::widgets::DataGrid *specialDaysGrid() const;

private:
    void declareData();
    void showYear();
    void showNorms();

    zevra::data::Database &m_db;
    std::unique_ptr<Ui::TfWorkCalendar> ui;
};
