#include "data/BulkInsert.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/PreparedStatement.h"
#include "data/SqlParameters.h"
#include "data/SqliteHandle.h"

#include <QSqlError>

#include <sqlite3.h>

namespace zevra::data {

BulkInsert::BulkInsert(const Database &database, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_database(database), m_table(table),
      m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
      m_columns(int(columns.size())), m_rowsPerStatement(rowsPerStatement)
{
    m_values.reserve(m_columns * m_rowsPerStatement);
}

BulkInsert::~BulkInsert() { sqlite3_finalize(m_sqlite); }

QString BulkInsert::statement(int rows) const
{
    return m_head + rowsOfMarks(m_columns, rows);
}

void BulkInsert::add(std::initializer_list<QVariant> row)
{
    Q_ASSERT(int(row.size()) == m_columns);
    m_values.append(row);
    writeWhenFull();
}

void BulkInsert::add(const QVariantList &row)
{
    Q_ASSERT(int(row.size()) == m_columns);
    m_values.append(row);
    writeWhenFull();
}

void BulkInsert::writeWhenFull()
{
    if (m_values.size() == m_columns * m_rowsPerStatement)
        write(m_rowsPerStatement);
}

void BulkInsert::finish()
{
    if (!m_values.isEmpty())
        write(int(m_values.size()) / m_columns);
}

void BulkInsert::write(int rows)
{
    if (m_database.dialect().isSqlite() && sqliteHandle(m_database)) {
        writeSqlite(rows);
    } else if (rows == m_rowsPerStatement) {
        if (!m_server)
            m_server = std::make_unique<PreparedStatement>(m_database, statement(rows), m_table);
        m_server->exec(m_values);
    } else {
        m_database.exec(statement(rows), m_values, m_table);
    }
    m_values.clear();
}

void BulkInsert::writeSqlite(int rows)
{
    sqlite3 *handle = sqliteHandle(m_database);
    const QString sql = statement(rows);
    m_database.observeStatement(sql, m_values);
    const auto refused = [&] {
        return m_database.translate(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                                              QString::number(sqlite3_errcode(handle))),
                                    m_table, QStringLiteral("insert"));
    };
    sqlite3_stmt *statement = nullptr;
    const bool full = rows == m_rowsPerStatement;
    if (full && m_sqlite) {
        statement = m_sqlite;
    } else {
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw refused();
        if (full)
            m_sqlite = statement;
    }
    // A statement made for the last rows alone goes when they are in.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> last(full ? nullptr : statement, sqlite3_finalize);
    // The texts stay in m_values until the statement has run.
    int mark = 0;
    for (const QVariant &value : std::as_const(m_values)) {
        ++mark;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, mark);
        } else if (value.typeId() == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(value.constData());
            rc = sqlite3_bind_text16(statement, mark, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
        } else if (value.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, mark, value.toDouble());
        } else {
            rc = sqlite3_bind_int64(statement, mark, value.toLongLong());
        }
        if (rc != SQLITE_OK)
            throw refused();
    }
    if (sqlite3_step(statement) != SQLITE_DONE) {
        const DatabaseError error = refused();
        sqlite3_reset(statement);
        throw error;
    }
    sqlite3_reset(statement);
}

} // namespace zevra::data
