#pragma once

#include "widgets/PlainDialog.h"

#include <memory>

namespace Ui { class TfWorkingUnit; }
namespace zevra::data { class Database; }

// "Робочий підрозділ": the unit whose employees the clerk's timesheet and
// reports cover, beside the working period; "Усі підрозділи" first. "Так"
// keeps the choice for the login (app/WorkingUnit), "Ні" leaves it.
class TfWorkingUnit : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    TfWorkingUnit(zevra::data::Database &db, const QString &current, QWidget *parent = nullptr);
    ~TfWorkingUnit() override;

    // The code chosen; empty for all units.
    QString unit() const;

private:
    std::unique_ptr<Ui::TfWorkingUnit> ui;
};
