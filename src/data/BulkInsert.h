#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>
#include <memory>

struct sqlite3_stmt;

namespace zevra::data {

class Database;
class PreparedStatement;

// Many rows into one table, inside the caller's transaction (a bulk load: the
// demo data), gathered into INSERTs of many rows each. On SQLite they run
// through SQLite's own library on the connection's handle, every value bound
// as it stands: binding ten million rows' values through the SQL module took
// most of a big load's time. On PostgreSQL through one PreparedStatement.
// Either way every statement is seen by the statement observer and a refusal
// comes through Database::translate.
class BulkInsert
{
public:
    BulkInsert(const Database &database, const QString &table, const QStringList &columns, int rowsPerStatement);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // One row, a value for each column: integers, texts, nulls.
    void add(std::initializer_list<QVariant> row);
    void add(const QVariantList &row);
    // Writes the rows still gathered; the last statement may hold fewer.
    void finish();

private:
    QString statement(int rows) const;
    void writeWhenFull();
    void write(int rows);
    void writeSqlite(int rows);

    const Database &m_database;
    QString m_table;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    QVariantList m_values;
    std::unique_ptr<PreparedStatement> m_server;
    sqlite3_stmt *m_sqlite = nullptr;
};

} // namespace zevra::data
