#include "data/LogChainLoad.h"

#include "base/Errors.h"
#include "data/BulkInsert.h"
#include "data/ChangeLog.h"
#include "data/ChunkQueue.h"
#include "data/Database.h"
#include "data/LogChain.h"
#include "data/Schema.h"
#include "data/SqlParameters.h"
#include "data/SqliteHandle.h"
#include "data/ValueHash.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <charconv>
#include <exception>
#include <optional>
#include <thread>

#include <sqlite3.h>

namespace zevra::data {

using Rows = LogChainLoad::Rows;

namespace {

// About as many values as one statement of BulkInsert binds.
constexpr int valuesPerStatement = 1000;

// A value as SQLite gives it as text (what the chain hashes and a row key joins).
QByteArrayView textOf(const Rows &rows, const Rows::Value &value, char (&digits)[24])
{
    if (value.kind == Rows::Kind::Text)
        return rows.text(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, value.integerOrOffset).ptr;
    return {digits, end - digits};
}

// A value as a statement's observer and Qt's SQL module take it.
QVariant variantOf(const Rows &rows, const Rows::Value &value)
{
    if (value.kind == Rows::Kind::Null)
        return QVariant(QMetaType(QMetaType::QString));
    if (value.kind == Rows::Kind::Integer)
        return value.integerOrOffset;
    return QString::fromUtf8(rows.text(value));
}

// A text as SQLite's json_object() quotes it.
void appendJsonText(QByteArray &json, QByteArrayView utf8)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    json.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json.append('\\').append(c);
        } else if (byte < 0x20) {
            switch (c) {
            case '\b': json.append("\\b"); break;
            case '\t': json.append("\\t"); break;
            case '\n': json.append("\\n"); break;
            case '\f': json.append("\\f"); break;
            case '\r': json.append("\\r"); break;
            default: json.append("\\u00").append(hexDigits[byte >> 4]).append(hexDigits[byte & 0xf]);
            }
        } else {
            json.append(c);
        }
    }
    json.append('"');
}

} // namespace

// Rows into one table through SQLite's own library, many to a statement,
// every value bound where it lies.
class LogChainLoad::SqliteRowsStatement
{
public:
    SqliteRowsStatement(const Database &database, const QString &table, const QStringList &columns)
        : m_database(database), m_handle(sqliteHandle(database)), m_table(table),
          m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
          m_columns(int(columns.size())), m_rowsPerStatement(qMax(1, valuesPerStatement / m_columns))
    {
    }
    ~SqliteRowsStatement() { sqlite3_finalize(m_full); }
    SqliteRowsStatement(const SqliteRowsStatement &) = delete;
    SqliteRowsStatement &operator=(const SqliteRowsStatement &) = delete;

    void write(const Rows &rows)
    {
        const qsizetype count = rows.size() / m_columns;
        for (qsizetype first = 0; first < count; first += m_rowsPerStatement)
            writeRows(rows, first, int(qMin<qsizetype>(m_rowsPerStatement, count - first)));
    }

private:
    QString statement(int rows) const
    {
        return m_head + rowsOfMarks(m_columns, rows);
    }
    DatabaseError refused() const
    {
        return m_database.translate(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_handle)), QSqlError::StatementError,
                                              QString::number(sqlite3_errcode(m_handle))),
                                    m_table, QStringLiteral("insert"));
    }
    void observe(const QString &sql, const Rows &rows, qsizetype firstValue, int values) const
    {
        QVariantList bound;
        for (qsizetype i = firstValue; i < firstValue + values; ++i)
            bound << variantOf(rows, rows.at(i));
        m_database.observeStatement(sql, bound);
    }
    void writeRows(const Rows &rows, qsizetype firstRow, int count)
    {
        const bool full = count == m_rowsPerStatement;
        sqlite3_stmt *prepared = full ? m_full : nullptr;
        const QString sql = prepared && !m_database.isObserved() ? QString() : statement(count);
        if (!prepared) {
            if (sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK)
                throw refused();
            if (full)
                m_full = prepared;
        }
        // A statement made for the last rows alone goes when they are in.
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> last(full ? nullptr : prepared, sqlite3_finalize);
        const qsizetype firstValue = firstRow * m_columns;
        const int values = count * m_columns;
        if (m_database.isObserved())
            observe(sql, rows, firstValue, values);
        for (int mark = 1; mark <= values; ++mark) {
            const Rows::Value &value = rows.at(firstValue + mark - 1);
            int rc = SQLITE_OK;
            if (value.kind == Rows::Kind::Null)
                rc = sqlite3_bind_null(prepared, mark);
            else if (value.kind == Rows::Kind::Integer)
                rc = sqlite3_bind_int64(prepared, mark, value.integerOrOffset);
            else
                rc = sqlite3_bind_text(prepared, mark, rows.text(value).data(), int(value.textLength), SQLITE_STATIC);
            if (rc != SQLITE_OK)
                throw refused();
        }
        if (sqlite3_step(prepared) != SQLITE_DONE) {
            const DatabaseError error = refused();
            sqlite3_reset(prepared);
            throw error;
        }
        sqlite3_reset(prepared);
    }

    const Database &m_database;
    sqlite3 *m_handle;
    QString m_table;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    sqlite3_stmt *m_full = nullptr;
};

namespace {

// The log's rows of inserted rows, as the connection's triggers would write
// them (ChangeLog), each with its link to the one before (LogChain).
class LogRowMaker
{
public:
    // The log's columns in the order of the rows made: the chain's contents, then its links.
    static QStringList columns() { return LogChain::contentColumns() + QStringList{QStringLiteral("prev_hash"), QStringLiteral("row_hash")}; }

    LogRowMaker(const Database &database, const AuditedTable &audited, const QStringList &columns)
        : m_columnCount(int(columns.size())), m_table(audited.nameText().toUtf8())
    {
        static const QStringList made{QStringLiteral("change_id"),  QStringLiteral("changed_at"), QStringLiteral("login"),
                                      QStringLiteral("table_name"), QStringLiteral("operation"),  QStringLiteral("row_key"),
                                      QStringLiteral("tab_N"),      QStringLiteral("before_values"), QStringLiteral("after_values")};
        if (LogChain::contentColumns() != made)
            throw Error(QStringLiteral("Журнал змін має інші стовпці, ніж ті, що їх пише завантаження."));
        const SchemaTable &table = Schema::table(audited.nameText());
        if (columns.size() != qsizetype(table.columns.size()))
            throw Error(QStringLiteral("Завантаження таблиці «%1» має назвати кожен її стовпець.").arg(audited.nameText()));
        const auto indexOf = [&](const QString &column) {
            const qsizetype i = columns.indexOf(column);
            if (i < 0)
                throw Error(QStringLiteral("Завантаження таблиці «%1» не називає стовпця «%2».").arg(audited.nameText(), column));
            return int(i);
        };
        for (const QString &key : audited.keyColumns())
            m_key << indexOf(key);
        if (audited.employeeColumn)
            m_employee = indexOf(QLatin1String(audited.employeeColumn));
        for (const SchemaColumn &column : table.columns) {
            if (audited.secretColumn && qstrcmp(column.name, audited.secretColumn) == 0)
                continue;
            QByteArray member;
            appendJsonText(member, column.name);
            m_jsonMembers.append({member + ':', indexOf(column.nameText())});
        }
        m_changedAt = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        if (!database.login().isEmpty())
            m_login = database.login().toUtf8();
        QSqlQuery last = database.exec(QStringLiteral("SELECT change_id, row_hash FROM change_log ORDER BY change_id DESC LIMIT 1"));
        if (last.next()) {
            m_lastId = last.value(0).toLongLong();
            const QByteArray previous = last.value(1).toString().toLatin1();
            m_hasPrevious = !last.value(1).isNull();
            if (m_hasPrevious && previous.size() != sizeof m_previous)
                throw Error(QStringLiteral("Останній рядок журналу змін має пошкоджену контрольну суму: нові рядки до нього не зв'язати."));
            std::copy(previous.begin(), previous.end(), m_previous);
        }
    }

    Rows logRowsOf(const Rows &rows)
    {
        Rows log;
        const qsizetype count = rows.size() / m_columnCount;
        log.reserve(count * columns().size(), count * 320);
        // Made again for each row, in room that stays.
        QByteArray text;
        text.reserve(256);
        QByteArray hashed;
        hashed.reserve(512);
        char digits[24];
        for (qsizetype row = 0; row < count; ++row) {
            const qsizetype first = row * m_columnCount;
            const auto value = [&](int column) -> const Rows::Value & { return rows.at(first + column); };
            hashed.resize(0);
            const auto addText = [&](QByteArrayView utf8) {
                log.addText(utf8);
                ValueHash::appendText(hashed, utf8);
            };
            const auto addNull = [&] {
                log.addNull();
                ValueHash::appendNull(hashed);
            };
            if (m_hasPrevious)
                ValueHash::appendText(hashed, QByteArrayView(m_previous, sizeof m_previous));
            else
                ValueHash::appendNull(hashed);
            ++m_lastId;
            log.addInteger(m_lastId);
            ValueHash::appendText(hashed, textOf(log, log.at(log.size() - 1), digits));
            addText(m_changedAt);
            if (m_login)
                addText(*m_login);
            else
                addNull();
            addText(m_table);
            addText("insert");
            if (m_key.isEmpty()) {
                addNull();
            } else {
                text.resize(0);
                for (qsizetype k = 0; k < m_key.size(); ++k) {
                    if (k > 0)
                        text.append(", ");
                    if (value(m_key[k]).kind != Rows::Kind::Null)
                        text.append(textOf(rows, value(m_key[k]), digits));
                }
                addText(text);
            }
            if (!m_employee || value(*m_employee).kind == Rows::Kind::Null) {
                addNull();
            } else {
                const Rows::Value &employee = value(*m_employee);
                if (employee.kind == Rows::Kind::Integer)
                    log.addInteger(employee.integerOrOffset);
                else
                    log.addText(rows.text(employee));
                ValueHash::appendText(hashed, textOf(rows, employee, digits));
            }
            addNull(); // before_values: the row is new
            text.resize(0);
            text.append('{');
            for (const auto &[member, column] : std::as_const(m_jsonMembers)) {
                if (text.size() > 1)
                    text.append(',');
                text.append(member);
                const Rows::Value &v = value(column);
                if (v.kind == Rows::Kind::Null)
                    text.append("null");
                else if (v.kind == Rows::Kind::Integer)
                    text.append(textOf(rows, v, digits));
                else
                    appendJsonText(text, rows.text(v));
            }
            text.append('}');
            addText(text);
            if (m_hasPrevious)
                log.addText(QByteArrayView(m_previous, sizeof m_previous));
            else
                log.addNull();
            ValueHash::hashStream(hashed, m_previous);
            m_hasPrevious = true;
            log.addText(QByteArrayView(m_previous, sizeof m_previous));
        }
        return log;
    }

private:
    int m_columnCount;
    QByteArray m_table;
    QList<int> m_key;
    std::optional<int> m_employee;
    QList<std::pair<QByteArray, int>> m_jsonMembers;
    QByteArray m_changedAt;
    std::optional<QByteArray> m_login;
    qint64 m_lastId = 0;
    // The row before's hash; none before the log's first row.
    char m_previous[64];
    bool m_hasPrevious = false;
};

} // namespace

class LogChainLoad::Writer
{
public:
    virtual ~Writer() = default;
    virtual void add(Rows &&rows) = 0;
    virtual void finish() = 0;
};

// PostgreSQL: the rows as they are, logged at the end by one statement.
class LogChainLoad::ServerWriter : public Writer
{
public:
    ServerWriter(const Database &database, const AuditedTable &table, const QStringList &columns)
        : m_database(database), m_table(table), m_columns(int(columns.size())),
          m_rows(database, table.nameText(), columns, qMax(1, valuesPerStatement / m_columns))
    {
        ChangeLog::pauseInsertLogging(database, table);
    }
    void add(Rows &&rows) override
    {
        QVariantList row;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            row << variantOf(rows, rows.at(i));
            if (row.size() == m_columns) {
                m_rows.add(row);
                row.clear();
            }
        }
    }
    void finish() override
    {
        m_rows.finish();
        ChangeLog::logEveryRowInserted(m_database, m_table);
    }

private:
    const Database &m_database;
    const AuditedTable &m_table;
    int m_columns;
    BulkInsert m_rows;
};

// SQLite: each chunk's rows, then its log rows, linked on a thread of their
// own while the engine takes the next chunk's rows.
class LogChainLoad::ChainWriter : public Writer
{
public:
    ChainWriter(const Database &database, const AuditedTable &table, const QStringList &columns)
        : m_database(database), m_rows(database, table.nameText(), columns),
          m_log(database, QStringLiteral("change_log"), LogRowMaker::columns()), m_maker(database, table, columns)
    {
        // The rows' log rows are this load's, and linked here.
        ChangeLog::pauseInsertLogging(database, table);
        LogChain::pause(database);
        m_linking = std::thread([this] { link(); });
    }
    ~ChainWriter() override
    {
        m_toLink.abandon();
        m_linked.abandon();
        if (m_linking.joinable())
            m_linking.join();
        if (m_finished)
            return;
        // A load that failed half way: the connection logs again whatever comes next.
        try {
            ChangeLog::prepareConnection(m_database);
        } catch (const Error &) {
            // The connection is lost with the load: nothing of it is written.
        }
    }
    void add(Rows &&rows) override
    {
        m_rows.write(rows);
        if (!m_toLink.put(std::move(rows)))
            throwFailure();
        // One chunk is linked while the next one's rows go in.
        if (++m_waiting > 1)
            writeLinked();
    }
    void finish() override
    {
        m_toLink.close();
        while (m_waiting > 0)
            writeLinked();
        m_linking.join();
        // The connection's triggers, the log's chain among them, back as they were.
        ChangeLog::prepareConnection(m_database);
        m_finished = true;
    }

private:
    void link()
    {
        try {
            Rows rows;
            while (m_toLink.take(rows))
                if (!m_linked.put(m_maker.logRowsOf(rows)))
                    return;
        } catch (...) {
            m_failure = std::current_exception();
            m_toLink.abandon();
        }
        m_linked.close();
    }
    void writeLinked()
    {
        Rows log;
        if (!m_linked.take(log))
            throwFailure();
        --m_waiting;
        m_log.write(log);
    }
    [[noreturn]] void throwFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        throw Error(QStringLiteral("Рядки журналу змін не зв'язано."));
    }

    const Database &m_database;
    SqliteRowsStatement m_rows;
    SqliteRowsStatement m_log;
    LogRowMaker m_maker;
    ChunkQueue<Rows> m_toLink{2};
    ChunkQueue<Rows> m_linked{2};
    int m_waiting = 0;
    bool m_finished = false;
    std::exception_ptr m_failure;
    std::thread m_linking;
};

LogChainLoad::LogChainLoad(const Database &database, const AuditedTable &table, const QStringList &columns)
{
    if (sqliteHandle(database) && LogChain::isPresent(database))
        m_writer = std::make_unique<ChainWriter>(database, table, columns);
    else
        m_writer = std::make_unique<ServerWriter>(database, table, columns);
}

LogChainLoad::~LogChainLoad() = default;

void LogChainLoad::add(Rows &&rows) { m_writer->add(std::move(rows)); }

void LogChainLoad::finish() { m_writer->finish(); }

} // namespace zevra::data
