#include "data/ReportReading.h"

#include "data/Database.h"

namespace zevra::data {

namespace {

// The first server whose plans can be made for each run's values.
constexpr int plansEachRunSince = 120000;

} // namespace

ReportReading::ReportReading(Database &database)
    : m_database(database), m_joined(database.inTransaction()), m_inPieces(!m_joined && database.readersHoldOffWriters())
{
    const bool planEachRun = !m_joined && database.serverVersion() >= plansEachRunSince;
    m_transaction.emplace(m_database);
    if (!m_inPieces)
        m_transaction->keepOneSnapshot();
    // A report runs its prepared statements once per block of employees with
    // the same period. After five runs the server would keep one plan for any
    // values, which cannot know how narrow the period is: for a month it reads
    // every year of the block's absences through the employee's index, three
    // times the work of the plan for the month's own dates. Planned for each
    // run, until the transaction ends.
    if (planEachRun)
        m_database.exec(QStringLiteral("SET LOCAL plan_cache_mode = force_custom_plan"));
}

void ReportReading::beginPiece()
{
    if (!m_transaction && !m_finished)
        m_transaction.emplace(m_database);
}

void ReportReading::endPiece()
{
    if (m_inPieces)
        close();
}

void ReportReading::finish()
{
    close();
    m_finished = true;
}

void ReportReading::close()
{
    if (!m_transaction)
        return;
    m_transaction->commit();
    m_transaction.reset();
}

} // namespace zevra::data
