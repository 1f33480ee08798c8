#pragma once

#include "app/AbsenceRange.h"
#include "data/TableObject.h"
#include "widgets/PlainDialog.h"

#include <QDate>
#include <memory>

namespace Ui {
class TfRange;
}

namespace zevra::data {
class Database;
}

// "Невихід на кілька днів": one absence a day over a range of the working
// month, for the timesheet's current employee or for several ticked in a
// list. The reason from the timesheet's list, the dates through its mask,
// hours by each day's norm or as typed, only the calendar's working days if
// asked. "Так" writes everything in one transaction and says what it wrote;
// Esc leaves as "Ні" does, and Enter presses only a focused button.
class TfRange : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    // `nameAsRead` ("Савченко Іван"): the employee as the timesheet showed them, so that the entry
    // is refused if another clerk has renumbered or renamed them since.
    TfRange(zevra::data::Database &db, const QDate &period, int employee, const QString &employeeName, QWidget *parent = nullptr,
            const QString &nameAsRead = {});
    ~TfRange() override;

    zevra::data::TableObject tReason;

    QList<int> employees() const { return m_employees; }
    void setEmployees(const QList<int> &employees);
    // What the last "Так" wrote, for the clerk's summary.
    const QList<zevra::app::AbsenceRangeResult> &results() const { return m_results; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void declareData();
    zevra::app::AbsenceRange request() const;
    void bYesClick();
    void bSeveralClick();

    zevra::data::Database &m_db;
    QDate m_period;
    int m_employee;
    QString m_employeeName;
    QList<int> m_employees;
    QHash<int, QString> m_namesAsRead;
    QList<zevra::app::AbsenceRangeResult> m_results;
    std::unique_ptr<Ui::TfRange> ui;
};
