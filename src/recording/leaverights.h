#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfLeaveRights;
}

namespace zevra::data {
class Database;
}

// The leave entitlements, edited in three grids: the kinds of leave with
// their days a year and timesheet codes, who has which kind beyond those
// everyone has, the absences that do not count towards the working year, and
// the days each employee had left on a date in the books kept before.
// The rules are the application's (app/LeaveEntitlements), the reckoning of
// balances too (app/LeaveBalance).
class TfLeaveRights : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfLeaveRights(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfLeaveRights() override;

    zevra::data::TableObject tKinds;
    zevra::data::DataSource dsKinds;
    zevra::data::TableObject tRights;
    zevra::data::DataSource dsRights;
    zevra::data::TableObject tStops;
    zevra::data::DataSource dsStops;
    zevra::data::TableObject tOpenings;
    zevra::data::DataSource dsOpenings;

private:
    void declareKinds(zevra::data::Database &db);
    void declareRights();
    void declareStops();
    void declareOpenings();

    std::unique_ptr<Ui::TfLeaveRights> ui;
};
