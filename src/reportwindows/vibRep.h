#pragma once

#include <QDateTime>
#include "widgets/PlainDialog.h"
#include <memory>
#include <optional>

namespace Ui { class TfReport; }
namespace zevra::data {
class Database;
class DataSource;
class TableObject;
} // namespace zevra::data

// The report window: all employees, the report period, whether the timesheet
// covers all of them or the one selected, and the buttons of both reports.
class TfReport : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    // `unit`: the clerk's working unit, offered checked under "Підрозділ"; empty: none.
    TfReport(zevra::data::Database &db, QWidget *parent, const QString &unit = QString());
    ~TfReport() override;

    std::unique_ptr<Ui::TfReport> ui;
    zevra::data::TableObject *tWorks;
    zevra::data::DataSource *dsWorks;
    // The report period, both days included: reset each time the window
    // opens, changed by the period dialog, read by both reports.
    QDateTime ReportBegin;
    QDateTime ReportEnd;

    void FormCreate();
    void rbPeriodClick();
    void bPeriodClick();
    void bzvitClick();
    void bAnalizClick();
    void bTotalsClick();
    // Form П-5 of the month the report period starts in.
    void bP5Click();

    // The unit the list and the reports cover (with the units under it): empty
    // while "Підрозділ" is not checked.
    QString chosenUnit() const;

private:
    void showPeriod();
    void fillUnits(const QString &unit);
    // The list narrowed to the chosen unit over the report period, read again.
    void listUnitsEmployees();
    // The employee the reports are limited to: none for all of them. False
    // when one is to be chosen and none is; the clerk has been told.
    bool chooseEmployee(std::optional<qint64> &employee);
    // The report of that kind (by its name in the catalogue) over the report
    // period, or over the month it starts in, shown in its preview.
    void showReport(QStringView kindName);

    zevra::data::Database &m_db;
};
