#pragma once

#include "reports/EmployeeScope.h"

#include "reportengine/BandReport.h"

#include <QDateTime>
#include <optional>

namespace zevra::data {
class Database;
class DataSource;
class QueryObject;
} // namespace zevra::data

// The absence timesheet: for every employee, or for the one chosen, the
// personnel number and name, the absences of the report period with their
// reasons and hours, and the employee's total of hours.
class TqrWorks1 : public zevra::reports::BandReport
{
    Q_OBJECT
public:
    TqrWorks1(zevra::data::Database &db, QObject *owner);
    ~TqrWorks1() override;

    // Closes both queries, sets the period, limits qWorks to one employee
    // when asked (by a bound parameter), and opens qWorks, then qReasom.
    void openFor(const QDateTime &begin, const QDateTime &end, std::optional<qint64> employee = std::nullopt,
                 const zevra::reports::EmployeeScope &scope = {});

    zevra::data::QueryObject *qWorks;
    zevra::data::DataSource *dsWorks;
    zevra::data::QueryObject *qReasom;

    zevra::reports::Band *TitleBand1;
    zevra::reports::ReportItem *QRLabel1;
    zevra::reports::ReportItem *qlDate;
    zevra::reports::Band *DetailBand1;
    zevra::reports::Band *GroupHeaderBand1;
    zevra::reports::Band *QRSubDetail1;
    zevra::reports::Band *GroupFooterBand1;
    zevra::reports::ReportItem *QRExpr1;
};
