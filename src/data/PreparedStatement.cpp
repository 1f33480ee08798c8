#include "data/PreparedStatement.h"

#include "data/Database.h"

#include <QSqlError>

namespace zevra::data {

PreparedStatement::PreparedStatement(const Database &database, const QString &sql, const QString &table)
    : m_database(database), m_registry(database.m_statements), m_sql(sql), m_table(table)
{
    database.m_statements->insert(this);
}

PreparedStatement::~PreparedStatement()
{
    if (const auto registry = m_registry.lock())
        registry->remove(this);
}

QSqlQuery &PreparedStatement::exec(const QVariantList &values)
{
    m_database.execute(m_sql, values, m_table, [&](QSqlError &error) { return attempt(values, error); });
    return m_query;
}

bool PreparedStatement::attempt(const QVariantList &values, QSqlError &error)
{
    if (!m_prepared) {
        m_query = QSqlQuery(m_database.connection());
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql)) {
            error = m_query.lastError();
            return false;
        }
        m_prepared = true;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), values[i]);
    if (m_query.exec())
        return true;
    error = m_query.lastError();
    return false;
}

void PreparedStatement::forget()
{
    m_query = QSqlQuery();
    m_prepared = false;
}

} // namespace zevra::data
