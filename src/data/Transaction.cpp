#include "data/Transaction.h"

#include "data/Database.h"

namespace zevra::data {

Transaction::Transaction(Database &database, Database::Lock lock) : m_database(database), m_joined(database.inTransaction())
{
    if (!m_joined)
        m_database.transaction(lock);
}

Transaction::~Transaction()
{
    if (m_committed || !m_database.inTransaction())
        return;
    if (m_joined) {
        m_database.m_transactionAbandoned = true;
        return;
    }
    try {
        m_database.rollback();
    } catch (...) {
        // A destructor cannot report; the engine ends the transaction with the connection anyway.
    }
}

void Transaction::keepOneSnapshot() const
{
    if (!m_joined && !m_database.dialect().isSqlite())
        m_database.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}

void Transaction::commit()
{
    if (!m_joined)
        m_database.commit();
    m_committed = true;
}

} // namespace zevra::data
