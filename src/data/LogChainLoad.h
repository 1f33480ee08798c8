#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zevra::data {

class Database;
struct AuditedTable;

// A bulk load of an audited table inside the caller's transaction (the demo's
// ten million absences), with each row's row of the change log as an insert.
//
// On SQLite the log's rows are made here instead of by the engine: the rows'
// texts as the log's triggers write them (ChangeLog), each linked into the
// chain (LogChain) on a thread of its own while the engine takes the rows
// before, and written once, whole, in the order the rows went in, right
// after them. Writing the log by one INSERT ... SELECT and then linking its
// rows by an UPDATE wrote every log row twice and hashed it on the engine's
// thread. The connection's own triggers are back once the load has finished.
// On PostgreSQL the rows go in as they are and the server's own logging
// function logs them all at the end by one statement.
//
// The rows name every column of the table: the log row shows them all. One
// load at a time on a connection, and nothing else writes the log meanwhile:
// the log's rows are numbered from its last row when the load begins.
class LogChainLoad
{
public:
    // Rows of values for a load, each as the engine stores it: an integer, a
    // UTF-8 text or null.
    class Rows
    {
    public:
        enum class Kind : quint8 { Null, Integer, Text };
        struct Value
        {
            Kind kind;
            quint32 textLength;
            qint64 integerOrOffset;
        };
        void addNull() { m_values.push_back({Kind::Null, 0, 0}); }
        void addInteger(qint64 value) { m_values.push_back({Kind::Integer, 0, value}); }
        void addText(QByteArrayView utf8)
        {
            m_values.push_back({Kind::Text, quint32(utf8.size()), m_texts.size()});
            m_texts.append(utf8);
        }
        void reserve(qsizetype values, qsizetype textBytes)
        {
            m_values.reserve(size_t(values));
            m_texts.reserve(textBytes);
        }
        qsizetype size() const { return qsizetype(m_values.size()); }
        const Value &at(qsizetype i) const { return m_values[size_t(i)]; }
        QByteArrayView text(const Value &value) const { return {m_texts.constData() + value.integerOrOffset, value.textLength}; }

    private:
        std::vector<Value> m_values;
        QByteArray m_texts;
    };

    LogChainLoad(const Database &database, const AuditedTable &table, const QStringList &columns);
    ~LogChainLoad();
    LogChainLoad(const LogChainLoad &) = delete;
    LogChainLoad &operator=(const LogChainLoad &) = delete;

    // Whole rows, a value for each column in order.
    void add(Rows &&rows);
    // Writes what is still waiting, and the log's rows of them all.
    void finish();

private:
    class SqliteRowsStatement;
    class Writer;
    class ServerWriter;
    class ChainWriter;
    std::unique_ptr<Writer> m_writer;
};

} // namespace zevra::data
