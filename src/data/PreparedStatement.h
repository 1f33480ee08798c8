#pragma once

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

namespace zevra::data {

class Database;

// One SQL text with "?" marks, prepared once and run many times with new
// values (a bulk load's INSERT, a detail query that follows its master).
// Every run is what Database::exec would be: seen by the statement observer,
// refused in Ukrainian through Database::translate, and on a lost server
// connection reported the same way, a select run once more at once on the new
// connection. A new connection gets the statement prepared again.
//
// It runs only while its Database is open. On PostgreSQL freeing a statement is a
// statement of its own, which a failed transaction refuses: declare one that a
// transaction uses before that transaction's Transaction guard.
class PreparedStatement
{
public:
    // Prepares nothing yet: the text may name a table the transaction has still to create.
    // `table` names the table in messages about a refused write.
    PreparedStatement(const Database &database, const QString &sql, const QString &table = {});
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    // Runs with one value per mark; the query holds the rows of a select until the next run.
    QSqlQuery &exec(const QVariantList &values);
    const QString &sql() const { return m_sql; }

private:
    friend class Database;
    bool attempt(const QVariantList &values, QSqlError &error);
    // Drops the preparation, which the connection being replaced held.
    void forget();

    const Database &m_database;
    std::weak_ptr<QSet<PreparedStatement *>> m_registry;
    QString m_sql;
    QString m_table;
    QSqlQuery m_query;
    bool m_prepared = false;
};

} // namespace zevra::data
