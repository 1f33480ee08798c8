#include "data/ReportReading.h"

#include "data/Database.h"

namespace zevra::data {

ReportReading::ReportReading(Database &database)
    : m_database(database), m_joined(database.inTransaction()), m_inPieces(!m_joined && database.readersHoldOffWriters())
{
    m_transaction.emplace(m_database);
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
