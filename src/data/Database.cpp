#include "data/Database.h"

#include "base/Platform.h"
#include "data/ChangeLog.h"
#include "data/FailureSentences.h"
#include "data/OutputFile.h"
#include "data/PostgresFailures.h"
#include "data/PreparedStatement.h"
#include "data/Schema.h"
#include "data/ServerOptions.h"
#include "data/SqliteFailures.h"

#include <QAtomicInt>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>


namespace zevra::data {

namespace {

QAtomicInt connectionCounter;

} // namespace

QString Database::namedLocation(const QString &commandLineValue)
{
    if (!commandLineValue.isEmpty())
        return commandLineValue;
    return qEnvironmentVariable("ZEVRA_DATABASE");
}

QString Database::defaultLocation(const QString &commandLineValue)
{
    const QString named = namedLocation(commandLineValue);
    return named.isEmpty() ? QStringLiteral("base.db") : named;
}

bool Database::holdsPassword(const QUrl &url)
{
    if (!url.password().isEmpty())
        return true;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    return std::any_of(items.begin(), items.end(),
                       [](const auto &item) { return item.first.compare(u"password", Qt::CaseInsensitive) == 0; });
}

QString Database::shownLocation(const QString &location)
{
    if (!isServerUrl(location))
        return QDir::toNativeSeparators(location);
    return QUrl(location).toString(QUrl::RemovePassword | QUrl::RemoveQuery);
}

void Database::checkServerAddress(const QString &location)
{
    const QUrl url(location);
    if (!isServerUrl(location) || !url.isValid() || url.path().size() < 2)
        throw DatabaseError(QStringLiteral("Адреса сервера бази даних має вигляд postgresql://користувач@сервер:порт/база."),
                            {}, DatabaseError::Kind::Connection);
}

bool Database::isServerUrl(const QString &location)
{
    return location.startsWith(u"postgresql://", Qt::CaseInsensitive) || location.startsWith(u"postgres://", Qt::CaseInsensitive);
}

Database::Database(const QString &connectionName, const QString &location, Dialect dialect, Session session)
    : m_connectionName(connectionName), m_location(location), m_dialect(dialect), m_login(std::move(session.login)),
      m_observer(std::move(session.observer)), m_locale(std::move(session.locale))
{
    // The connection is opened right after: fresh, not idle.
    noteStatementDone();
    if (m_dialect.isSqlite())
        OpenDatabaseFiles::add(m_location);
}

void Database::setLogin(const QString &login)
{
    m_login = login;
    ChangeLog::prepareConnection(*this);
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    if (m_dialect.isSqlite())
        OpenDatabaseFiles::remove(m_location);
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

std::unique_ptr<Database> Database::open(const QString &location, OpenMode mode, Session session)
{
    const QString name = QStringLiteral("zevra-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> database;

    if (isServerUrl(location)) {
        checkServerAddress(location);
        const QUrl url(location);
        if (holdsPassword(url))
            throw DatabaseError(passwordRefusal(), {}, DatabaseError::Kind::Connection);
        database.reset(new Database(name, shownLocation(location), Dialect(Dialect::Engine::Postgres), std::move(session)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!url.host().isEmpty())
            db.setHostName(url.host());
        if (url.port() > 0)
            db.setPort(url.port());
        if (!url.userName().isEmpty())
            db.setUserName(url.userName());
        db.setDatabaseName(serverDatabaseName(url));
        db.setConnectOptions(serverConnectOptions(url));
        if (!db.open())
            throw DatabaseError(QStringLiteral("Не вдалося з'єднатися з сервером бази даних %1.").arg(database->location()),
                                db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    } else {
        const QFileInfo file(location);
        if (file.isDir())
            throw DatabaseError(QStringLiteral("«%1» — це тека, а не файл бази даних.").arg(location), {}, DatabaseError::Kind::Connection);
        // SQLite would wait on a FIFO for ever, and write into a device.
        if (file.exists() && !file.isFile())
            throw DatabaseError(QStringLiteral("«%1» не є звичайним файлом, тож не може бути файлом бази даних.").arg(location), {},
                                DatabaseError::Kind::Connection);
        if (!file.exists()) {
            if (mode == OpenMode::Existing) {
                // The enterprise's old Access file beside it means this is the first start after the old program.
                if (QFileInfo(QDir::current(), QStringLiteral("base.mdb")).isFile()) {
                    const bool usual = file.absoluteFilePath() == QFileInfo(QDir::current(), QStringLiteral("base.db")).absoluteFilePath();
                    throw DatabaseError(QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».\n"
                                                       "Поруч лежить база старої програми «base.mdb»: перенесіть її дані "
                                                       "командою «zevra import base.mdb%3».\n"
                                                       "Нову порожню базу створює команда «zevra init».")
                                            .arg(location, file.absolutePath(),
                                                 usual ? QString() : QStringLiteral(" --database ") + location),
                                        {}, DatabaseError::Kind::Connection);
                }
                throw DatabaseError(QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».\n"
                                                   "Створіть нову базу даних командою «zevra init» "
                                                   "(або «zevra init --demo» — з прикладом даних).")
                                        .arg(location, file.absolutePath()),
                                    {}, DatabaseError::Kind::Connection);
            }
            // SQLite would create the file the link names, with the umask's permissions.
            if (file.isSymLink())
                throw DatabaseError(QStringLiteral("«%1» — посилання на файл «%2», якого немає. Вкажіть сам файл бази даних.")
                                        .arg(location, file.symLinkTarget()),
                                    {}, DatabaseError::Kind::Connection);
            // The file holds the password hashes: its owner's alone, whatever the
            // umask (SQLite would follow it). A file made meanwhile is left as it is.
            platform::createOwnerOnlyFile(location);
        } else {
            if (!file.isReadable())
                throw DatabaseError(QStringLiteral("Немає дозволу читати файл бази даних «%1».").arg(location), {}, DatabaseError::Kind::Connection);
            if (!file.isWritable())
                throw DatabaseError(QStringLiteral("Немає дозволу змінювати файл бази даних «%1».").arg(location), {}, DatabaseError::Kind::Connection);
            // SQLite takes an empty file for an empty database, which would then fail for want of a table.
            if (file.size() == 0 && mode == OpenMode::Existing)
                throw DatabaseError(QStringLiteral("Файл бази даних «%1» порожній.\n"
                                                   "Створіть у ньому базу даних командою «zevra init» "
                                                   "(або «zevra init --demo» — з прикладом даних).")
                                        .arg(location),
                                    {}, DatabaseError::Kind::Connection);
        }
        database.reset(new Database(name, location, Dialect(Dialect::Engine::Sqlite), std::move(session)));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open())
            throw DatabaseError(QStringLiteral("Не вдалося відкрити базу даних «%1».").arg(location),
                                db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    }
    database->configure();
    // A file being created for `zevra init` gets its schema there; an older
    // database is upgraded before anything reads it.
    if (mode == OpenMode::Existing)
        database->m_upgradeReport = SchemaUpgrade::bringUpToDate(*database);
    // Only a database this program can use: one of a newer version stays as it was.
    if (database->m_dialect.isSqlite())
        database->setJournalMode();
    if (database->m_upgradeReport.upgraded())
        ChangeLog::prepareConnection(*database);
    return database;
}

void Database::configure() const
{
    if (m_dialect.isSqlite()) {
        // Reading the schema first tells a database from any other file before we set anything.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // FULL makes each commit durable before it is acknowledged, and syncs the
        // journal's directory, so that a power cut cannot lose a commit or undo a rollback.
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
    } else {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        // A row another user holds is waited for as long as SQLite waits, then reported busy.
        exec(QStringLiteral("SET lock_timeout TO %1").arg(busyTimeoutMs));
    }
    ChangeLog::prepareConnection(*this);
}

QString Database::journalModeFor(platform::FileSystemKind kind)
{
    return kind == platform::FileSystemKind::Local ? QStringLiteral("wal") : QStringLiteral("delete");
}

void Database::setJournalMode() const
{
    const QString wanted = journalModeFor(platform::fileSystemKind(m_location));
    // The mode is the file's own: every program that opens it later keeps it.
    // Leaving WAL needs the file to itself, so a file another program still has
    // open in WAL stays so until the last one closes it; a change refused
    // otherwise (a folder where the log cannot be made) keeps the file as it is.
    try {
        exec(QStringLiteral("PRAGMA journal_mode = %1").arg(wanted));
    } catch (const DatabaseError &error) {
        if (error.kind() != DatabaseError::Kind::Busy && wanted != u"wal")
            throw;
    }
}

bool Database::readersHoldOffWriters() const
{
    if (!m_dialect.isSqlite())
        return false;
    QSqlQuery mode = exec(QStringLiteral("PRAGMA journal_mode"));
    return !mode.next() || mode.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0;
}

int Database::serverVersion() const
{
    if (m_dialect.isSqlite())
        return 0;
    if (!m_serverVersion) {
        QSqlQuery version = exec(QStringLiteral("SELECT current_setting('server_version_num')"));
        m_serverVersion = version.next() ? version.value(0).toInt() : 0;
    }
    return *m_serverVersion;
}

bool Database::run(QSqlQuery &query, const QString &sql, const QVariantList &values) const
{
    query = QSqlQuery(connection());
    query.setForwardOnly(true);
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

void Database::ensureConnected() const
{
    if (!m_lost)
        return;
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Зв'язок із сервером бази даних перервався посеред дії, тому її не виконано. Повторіть дію."),
                            {}, DatabaseError::Kind::Connection);
    QSqlDatabase db = connection();
    db.close();
    // Dropped while no connection is open: the new one would refuse to free what it never
    // prepared, and inside a transaction that refusal would fail the transaction.
    for (PreparedStatement *statement : std::as_const(*m_statements))
        statement->forget();
    if (!db.open())
        throw DatabaseError(QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію."),
                            db.lastError().databaseText().trimmed(), DatabaseError::Kind::Connection);
    m_lost = false;
    // The server may have been upgraded while the link was down.
    m_serverVersion.reset();
    noteStatementDone();
    configure();
}

void Database::ensureAliveForWrite() const
{
    if (m_dialect.isSqlite() || m_inTransaction || m_lost)
        return; // a file cannot go away; a transaction's link cannot be replaced; a lost one is replaced anyway
    const bool sound = connection().isOpen() && !connection().isOpenError();
    if (sound && m_sinceLastStatement.elapsed() < m_idleBeforeWriteCheck.count())
        return;
    // A server restarted meanwhile has dropped this link, which the driver learns
    // only from the next statement: let that be one whose fate does not matter.
    const QString probe = QStringLiteral("SELECT 1");
    observeStatement(probe);
    QSqlQuery query;
    if (sound && run(query, probe, {})) {
        noteStatementDone();
        return;
    }
    m_lost = true;
    ensureConnected();
}

void Database::observeStatement(const QString &sql, const QVariantList &values) const
{
    if (m_observer)
        m_observer(*this, sql, values);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values, const QString &table) const
{
    QSqlQuery query;
    execute(sql, values, table, [&](QSqlError &error) {
        if (run(query, sql, values))
            return true;
        error = query.lastError();
        return false;
    });
    return query;
}

void Database::execute(const QString &sql, const QVariantList &values, const QString &table, const Attempt &attempt) const
{
    observeStatement(sql, values);
    const QString upper = sql.trimmed().left(6).toUpper();
    const bool select = upper == u"SELECT";
    ensureConnected();
    if (!select)
        ensureAliveForWrite();
    QSqlError failure;
    if (attempt(failure)) {
        noteStatementDone();
        return;
    }
    const QString operation = upper.startsWith(u"INSERT") ? QStringLiteral("insert")
                            : upper.startsWith(u"UPDATE") ? QStringLiteral("update")
                            : upper.startsWith(u"DELETE") ? QStringLiteral("delete") : QString();
    const DatabaseError error = translate(failure, table, operation);
    if (error.kind() != DatabaseError::Kind::Connection || m_dialect.isSqlite())
        throw error;
    m_lost = true;
    // Whether a write reached the server before the link broke is unknown, so
    // only a select is repeated; and nothing inside a transaction, which died with the link.
    if (!select || m_inTransaction)
        throw error;
    try {
        ensureConnected();
    } catch (const DatabaseError &) {
        throw error;
    }
    if (attempt(failure)) {
        noteStatementDone();
        return;
    }
    const DatabaseError again = translate(failure, table, operation);
    if (again.kind() == DatabaseError::Kind::Connection)
        m_lost = true;
    throw again;
}

bool Database::hasTable(const QString &name) const
{
    const QStringList tables = connection().tables(QSql::AllTables);
    for (const QString &t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::hasZevraTables() const
{
    const QStringList tables = connection().tables(QSql::AllTables);
    for (const QString &t : tables)
        for (const QString &table : Schema::tableNames())
            if (t.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void Database::createSchema()
{
    if (hasZevraTables())
        throw DatabaseError(QStringLiteral("База даних «%1» уже містить таблиці Зевра: її не буде перезаписано.").arg(m_location),
                            {}, DatabaseError::Kind::Schema);
    for (const QString &statement : Schema::firstVersionStatements(m_dialect.isSqlite()))
        exec(statement);
    SchemaUpgrade::completeNewSchema(*this);
    ChangeLog::prepareConnection(*this);
}

void Database::transaction(Lock lock)
{
    m_transactionAbandoned = false;
    const bool immediate = lock == Lock::Write && m_dialect.isSqlite();
    observeStatement(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    ensureConnected();
    // A transaction opens for writes: it should not start on a dead link.
    ensureAliveForWrite();
    QSqlQuery begin;
    if (immediate ? !run(begin, QStringLiteral("BEGIN IMMEDIATE"), {}) : !connection().transaction()) {
        const DatabaseError error = translate(immediate ? begin.lastError() : connection().lastError());
        m_lost = m_lost || (error.kind() == DatabaseError::Kind::Connection && !m_dialect.isSqlite());
        throw error;
    }
    noteStatementDone();
    m_inTransaction = true;
}

void Database::commit()
{
    if (m_transactionAbandoned) {
        rollback();
        throw DatabaseError(QStringLiteral("Зміни не записано: частину дії не виконано, тому скасовано всю дію."));
    }
    // A transaction that lost its server is gone: a commit on a new connection would report a success that is none.
    ensureConnected();
    observeStatement(QStringLiteral("COMMIT"));
    if (!connection().commit()) {
        const DatabaseError error = translate(connection().lastError());
        m_lost = m_lost || (error.kind() == DatabaseError::Kind::Connection && !m_dialect.isSqlite());
        throw error;
    }
    noteStatementDone();
    m_inTransaction = false;
}

void Database::rollback()
{
    observeStatement(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    m_transactionAbandoned = false;
    if (!m_lost)
        connection().rollback();
}

EngineMessage::EngineMessage(const QSqlError &error)
    : text(error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed()),
      code(error.nativeErrorCode().trimmed())
{
    // The PostgreSQL driver appends the code in parentheses, empty ones when it has none.
    if (const QString appended = u'(' + code + u')'; text.endsWith(appended))
        text = text.chopped(appended.size()).trimmed();
    lower = text.toLower();
    detail = code.isEmpty() ? text : text + QStringLiteral(" (") + code + u')';
}

DatabaseError Database::translate(const QSqlError &error, const QString &table, const QString &operation) const
{
    const EngineMessage message(error);
    const EngineFailure failure = m_dialect.isSqlite()
        ? classifySqliteError(message, table)
        : classifyPostgresError(message, error.type() == QSqlError::ConnectionError || !connection().isOpen(), table);
    return sentenceFor(failure, {message.detail, m_location, table, operation});
}

} // namespace zevra::data
