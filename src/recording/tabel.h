#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <QDate>
#include <memory>

class QAction;

namespace Ui {
class TfTabel;
}

namespace zevra::data {
class Database;
}

// The absence timesheet: the current employees above, the selected one's
// absences in the working month below, where they are entered, changed and
// deleted. A date outside the working month is refused when the row is posted,
// and any change in a closed month; a closed month is shown read-only.
class TfTabel : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    // Only the month and year of `period` matter; an invalid date is no working
    // period at all (it could not be read at start-up), and then no date matches.
    // `unit`: the clerk's working unit, whose employees (with its sub-units')
    // in the working month are listed; empty: everyone.
    TfTabel(zevra::data::Database &db, const QDate &period, QWidget *parent = nullptr, const QString &unit = QString());
    ~TfTabel() override;

    // "Невихід на кілька днів…": the lower grid's context menu and Ctrl+R.
    QAction *rangeAction() const { return m_rangeAction; }

    zevra::data::TableObject tNowWorks;
    zevra::data::TableObject tReason;
    zevra::data::TableObject tTabel;
    zevra::data::DataSource dsNowWorks;
    zevra::data::DataSource dsTabel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void declareData();
    void FormCreate();
    static QDate absenceDate(zevra::data::Dataset &dataset);
    bool isInWorkingMonth(zevra::data::Dataset &dataset) const;
    bool tTabelFilterRecord(zevra::data::Dataset &dataset);
    void tTabelBeforePost(zevra::data::Dataset &dataset);
    void tTabelBeforeDelete(zevra::data::Dataset &dataset);
    // Ctrl+R, or the lower grid's context menu: an absence over several days.
    void rangeEntry();
    // The current employee's basic leave left on the working month's last day, beside the absences.
    void showLeaveBalance();

    std::unique_ptr<Ui::TfTabel> ui;
    QDate m_month; // the first day of the working month, or invalid
    QString m_unit;
    QAction *m_rangeAction;
};

// The open timesheet window, while there is one.
TfTabel *fTabel();
