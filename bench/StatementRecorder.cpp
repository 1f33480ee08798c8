#include "StatementRecorder.h"

#include "data/Database.h"
#include "data/LogChain.h"
#include "base/Errors.h"

#include <QSqlDriver>
#include <QSqlField>

namespace zevra::bench {

namespace {

StatementRecorder *current = nullptr;

// The log's chain hashes each new row with a function of our SQLite
// connections' own (LogChain), which the engine's client lacks: its replay
// hashes the same values with the client's own SHA-3, much the same work.
QString withClientHash(QString sql, const char *function)
{
    const QString ours = QString::fromLatin1(function) + u'(';
    // As our hash, hexadecimal text, for the next row's hash to take in.
    const QString theirs = QStringLiteral("lower(hex(sha3(json_array(");
    for (qsizetype at = sql.indexOf(ours); at >= 0; at = sql.indexOf(ours, at)) {
        sql.replace(at, ours.size(), theirs);
        int depth = 1;
        bool quoted = false;
        qsizetype i = at + theirs.size();
        for (; i < sql.size() && depth > 0; ++i) {
            if (sql[i] == u'\'')
                quoted = !quoted;
            else if (!quoted && sql[i] == u'(')
                ++depth;
            else if (!quoted && sql[i] == u')')
                --depth;
        }
        sql.insert(i, QStringLiteral(")))"));
        at = i;
    }
    return sql;
}

// The same for every function of the chain; the one pass's row before is
// the client's null, its hash the same work as the trigger's.
QString withClientHash(QString sql)
{
    sql.replace(QString::fromLatin1(data::LogChain::walkedFunction) + QStringLiteral("()"), QStringLiteral("NULL"));
    return withClientHash(withClientHash(sql, data::LogChain::hashFunction), data::LogChain::walkFunction);
}

} // namespace

StatementRecorder::StatementRecorder() { current = this; }

StatementRecorder::StatementRecorder(data::Database &database) : StatementRecorder()
{
    m_attached = &database;
    database.setStatementObserver(observer());
}

StatementRecorder::~StatementRecorder()
{
    if (m_attached)
        m_attached->setStatementObserver({});
    current = nullptr;
    stop();
}

std::function<void(const data::Database &, const QString &, const QVariantList &)> StatementRecorder::observer()
{
    return [](const data::Database &database, const QString &sql, const QVariantList &values) {
        if (current)
            current->record(database, sql, values);
    };
}

void StatementRecorder::start(const QString &path)
{
    stop();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Cannot write %1: %2").arg(path, file->errorString()));
    m_file = std::move(file);
    m_count = 0;
}

void StatementRecorder::stop()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

void StatementRecorder::record(const data::Database &database, const QString &sql, const QVariantList &values)
{
    if (!m_file)
        return;
    const QString statement = literalStatement(database.connection().driver(),
                                               database.dialect().isSqlite() ? withClientHash(sql) : sql, values);
    m_file->write(statement.toUtf8());
    m_file->write("\n");
    ++m_count;
}

QString StatementRecorder::literalStatement(const QSqlDriver *driver, const QString &sql, const QVariantList &values)
{
    QString text;
    text.reserve(sql.size() + values.size() * 8);
    qsizetype next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes and reopens it: the same state.
            if (c == quote)
                quote = QChar();
            text += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            text += c;
        } else if (c == u'?') {
            if (next >= values.size())
                throw Error(QStringLiteral("More placeholders than values in: %1").arg(sql));
            const QVariant &value = values.at(next++);
            QSqlField field(QString(), value.metaType());
            field.setValue(value);
            text += driver->formatValue(field);
        } else {
            text += c;
        }
    }
    if (next != values.size())
        throw Error(QStringLiteral("%1 values for %2 placeholders in: %3").arg(values.size()).arg(next).arg(sql));
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == u';'))
        text.chop(1);
    return text + u';';
}

} // namespace zevra::bench
