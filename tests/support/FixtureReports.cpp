#include "FixtureReports.h"

#include "reports/P5Report.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

namespace zevra::test {

std::unique_ptr<reports::PrintableReport> fixtureReport(data::Database &db, const QString &kind, const QDateTime &from,
                                                        const QDateTime &to)
{
    if (kind == u"timesheet") {
        auto report = std::make_unique<TqrWorks1>(db, nullptr);
        report->openFor(from, to);
        return report;
    }
    if (kind == u"chart") {
        auto report = std::make_unique<TqrAnaliz>(db, nullptr);
        report->openFor(from, to);
        return report;
    }
    if (kind == u"p5")
        return std::make_unique<reports::P5Report>(db, from.date().year(), from.date().month());
    return std::make_unique<reports::TotalsReport>(db, from, to);
}

} // namespace zevra::test
