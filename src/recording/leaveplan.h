#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfLeavePlan;
}

namespace zevra::data {
class Database;
}

// "Графік відпусток": the planned leave periods of a year for the employees
// of a unit (with the units under it), or of everyone, entered in a grid.
// The rules of a period are the application's (app/LeaveEntitlements).
class TfLeavePlan : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    // `unit`: the clerk's working unit, chosen first; empty: every unit.
    TfLeavePlan(zevra::data::Database &db, int year, const QString &unit = {}, QWidget *parent = nullptr);
    ~TfLeavePlan() override;

    zevra::data::TableObject tPlan;
    zevra::data::DataSource dsPlan;

private:
    void declareData();
    // The rows of the chosen year and unit, read again.
    void showChosen();

    zevra::data::Database &m_db;
    std::unique_ptr<Ui::TfLeavePlan> ui;
};
