#include "data/LogChain.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/PreparedStatement.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"
#include "data/SqliteHandle.h"
#include "data/ValueHash.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace zevra::data {

namespace {

// An SQL function's arguments into the hash, as text or null.
void addValues(ValueHash &hash, int count, sqlite3_value **values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            hash.addNull();
            continue;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[i]));
        hash.addText(QByteArrayView(text, sqlite3_value_bytes(values[i])));
    }
}

// zevra_log_hash(previous, contents...): the same hash as rowHash, for the trigger.
void sqliteRowHash(sqlite3_context *context, int count, sqlite3_value **values)
{
    try {
        ValueHash hash;
        addValues(hash, count, values);
        const QByteArray hex = hash.hex().toLatin1();
        sqlite3_result_text(context, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
    } catch (const Error &error) {
        sqlite3_result_error(context, error.message().toUtf8().constData(), -1);
    }
}

// The chain as one statement walks it in order: the hash of the row before.
struct WalkedChain
{
    QVariant previous;
};

// zevra_log_walked(): the hash of the row before, as the walk has it.
void sqliteWalkedPrevious(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *walk = static_cast<const WalkedChain *>(sqlite3_user_data(context));
    if (walk->previous.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray hex = walk->previous.toString().toLatin1();
    sqlite3_result_text(context, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

// zevra_log_walk(contents...): the row's hash after the row before's, which it becomes.
void sqliteWalkedHash(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *walk = static_cast<WalkedChain *>(sqlite3_user_data(context));
    try {
        ValueHash hash;
        hash.add(walk->previous);
        addValues(hash, count, values);
        walk->previous = hash.hex();
        const QByteArray hex = walk->previous.toString().toLatin1();
        sqlite3_result_text(context, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
    } catch (const Error &error) {
        sqlite3_result_error(context, error.message().toUtf8().constData(), -1);
    }
}

// The hash of the row before the new one, as the trigger reads it.
const QString previousHash = QStringLiteral(
    "(SELECT p.row_hash FROM change_log AS p WHERE p.change_id < NEW.change_id ORDER BY p.change_id DESC LIMIT 1)");

constexpr int linkedPerBatch = 10000;

} // namespace

const QStringList &LogChain::contentColumns()
{
    static const QStringList columns{QStringLiteral("change_id"),  QStringLiteral("changed_at"), QStringLiteral("login"),
                                     QStringLiteral("table_name"), QStringLiteral("operation"),  QStringLiteral("row_key"),
                                     QStringLiteral("tab_N"),      QStringLiteral("before_values"), QStringLiteral("after_values")};
    return columns;
}

QString LogChain::rowHash(const QVariant &previousHash, const QVariantList &contents)
{
    ValueHash hash;
    hash.add(previousHash);
    for (const QVariant &value : contents)
        hash.add(value);
    return hash.hex();
}

bool LogChain::isPresent(const Database &db)
{
    return db.connection().record(QStringLiteral("change_log")).indexOf(QStringLiteral("row_hash")) >= 0;
}

void LogChain::prepareConnection(const Database &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return;
    if (sqlite3_create_function_v2(handle, hashFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteRowHash, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Не вдалося підготувати з'єднання з базою даних до запису журналу змін."),
                            QString::fromUtf8(sqlite3_errmsg(handle)), DatabaseError::Kind::Other);
    db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.zevra_log_chain"));
    if (!db.hasTable(QStringLiteral("change_log")) || !isPresent(db))
        return;
    // The row before read once, for both columns.
    db.exec(QStringLiteral("CREATE TEMP TRIGGER zevra_log_chain AFTER INSERT ON main.change_log BEGIN "
                           "UPDATE change_log SET (prev_hash, row_hash) = (SELECT h, %2(h, %3) FROM (SELECT %1 AS h)) "
                           "WHERE change_id = NEW.change_id; END")
                .arg(previousHash, QLatin1String(hashFunction), contentColumns().join(QStringLiteral(", "))));
}

void LogChain::pause(const Database &db) { db.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.zevra_log_chain")); }

void LogChain::linkAfter(const Database &db, qint64 lastId)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle || !isPresent(db))
        return;
    WalkedChain walk;
    QSqlQuery before = db.exec(QStringLiteral("SELECT row_hash FROM change_log WHERE change_id <= ? ORDER BY change_id DESC LIMIT 1"), {lastId});
    if (before.next())
        walk.previous = before.value(0);
    before.finish();
    // Not deterministic: each call depends on the calls before it.
    const auto define = [&](const char *name, int arguments, void (*function)(sqlite3_context *, int, sqlite3_value **)) {
        if (sqlite3_create_function_v2(handle, name, arguments, SQLITE_UTF8, &walk, function, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("Не вдалося підготувати з'єднання з базою даних до запису журналу змін."),
                                QString::fromUtf8(sqlite3_errmsg(handle)), DatabaseError::Kind::Other);
    };
    define(walkedFunction, 0, sqliteWalkedPrevious);
    define(walkFunction, -1, sqliteWalkedHash);
    const auto forget = [&] {
        for (const auto &[name, arguments] : {std::pair{walkedFunction, 0}, std::pair{walkFunction, -1}})
            sqlite3_create_function_v2(handle, name, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    // The rows in the order of their keys; in each, the row before's hash is read before this row's is made.
    try {
        db.exec(QStringLiteral("UPDATE change_log SET (prev_hash, row_hash) = (SELECT h, %2(%1) FROM (SELECT %3() AS h)) WHERE change_id > ?")
                    .arg(contentColumns().join(QStringLiteral(", ")), QLatin1String(walkFunction), QLatin1String(walkedFunction)),
                {lastId}, QStringLiteral("change_log"));
    } catch (...) {
        forget();
        throw;
    }
    // The functions point at this walk, which ends here.
    forget();
}

void LogChain::addTo(Database &db)
{
    const SchemaTable &log = Schema::table(u"change_log");
    addColumn(db, log, u"prev_hash");
    addColumn(db, log, u"row_hash");
    if (!db.dialect().isSqlite())
        return;
    // In batches by key, each read whole before its rows are written.
    PreparedStatement link(db, QStringLiteral("UPDATE change_log SET prev_hash = ?, row_hash = ? WHERE change_id = ?"),
                           QStringLiteral("change_log"));
    const QString select = QStringLiteral("SELECT %1 FROM change_log WHERE change_id > ? ORDER BY change_id LIMIT %2")
                               .arg(contentColumns().join(QStringLiteral(", ")))
                               .arg(linkedPerBatch);
    QVariant previous;
    qint64 lastId = -1;
    for (;;) {
        QList<QVariantList> rows;
        QSqlQuery batch = db.exec(select, {lastId});
        while (batch.next()) {
            QVariantList contents;
            for (int i = 0; i < contentColumns().size(); ++i)
                contents << batch.value(i);
            rows << contents;
        }
        batch.finish();
        if (rows.isEmpty())
            break;
        for (const QVariantList &contents : std::as_const(rows)) {
            const QString hash = rowHash(previous, contents);
            link.exec({previous, hash, contents.first()});
            previous = hash;
        }
        lastId = rows.last().first().toLongLong();
    }
    // The rows the later steps log are linked too.
    prepareConnection(db);
}

} // namespace zevra::data
