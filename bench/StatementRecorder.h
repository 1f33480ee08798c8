#pragma once

#include <QFile>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlDriver;

namespace zevra::data { class Database; }

namespace zevra::bench {

// Writes the statements the data layer sends, with their values spelled as
// literals, as a script the engine's own client runs (sqlite3, psql): the same
// SQL on the same database, without our code around it. That client's time is
// the floor an operation is measured against.
class StatementRecorder
{
public:
    // Records what every connection opened with observer() sends, and with
    // `database` what that one sends too; one recorder at a time.
    StatementRecorder();
    explicit StatementRecorder(data::Database &database);
    ~StatementRecorder();

    // The statement observer of the connections the benchmark opens: what they
    // send goes to the recorder of the moment, if there is one.
    static std::function<void(const data::Database &, const QString &, const QVariantList &)> observer();
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

    // Statements from now on go to `path` (replaced), until stop() or the next start().
    void start(const QString &path);
    void stop();
    int count() const { return m_count; }

    // One statement as the client runs it: each "?" outside quotes replaced by
    // the next value as the driver spells a literal, ending in ";". Throws
    // zevra::Error when the values do not match the placeholders.
    static QString literalStatement(const QSqlDriver *driver, const QString &sql, const QVariantList &values);

private:
    void record(const data::Database &database, const QString &sql, const QVariantList &values);

    std::unique_ptr<QFile> m_file;
    int m_count = 0;
    data::Database *m_attached = nullptr;
};

} // namespace zevra::bench
