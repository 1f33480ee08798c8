#pragma once

#include "data/Dataset.h"
#include "data/PreparedStatement.h"
#include "data/SqlParameters.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>
#include <optional>
#include <QVariant>

namespace zevra::data {

// The rows of an SQL text with ":name" parameters (found without regard to
// letter case). With a master data source, parameters named like the master's
// fields take its current row's values, and the query runs again when it moves.
// Read-only.
class QueryObject : public Dataset
{
    Q_OBJECT
public:
    explicit QueryObject(Database *database, QObject *parent = nullptr);

    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }
    QStringList sql() const { return m_lines; }
    // "a, b": the ORDER BY the text is run with, so that its rows come in the same
    // order on both engines however the rows lie on disk. The text stays as set.
    void setOrderBy(const QString &terms);

    // Throws Error if the text has no parameter of that name.
    void setParameter(const QString &name, const QVariant &value);
    QVariant parameter(const QString &name) const;

    // A detail query fetched for a block of its master's rows at once, rather
    // than once for each (one round trip per employee is what a report over a
    // server spends its time on). `lines` select the rows of every master key
    // from :KeyFirst to :KeyLast, the other parameters as in the query's own
    // text; `detailKey` is its column holding the master's whole-number key
    // `masterKey`. Each master row still sees exactly its own rows, in order.
    // Set after the order (setOrderBy): the block is read in it, by key first.
    void setBlockSql(const QStringList &lines, const QString &masterKey, const QString &detailKey, int blockRows);

    bool canModify() const override { return false; }

protected:
    void fetch(const std::function<void(Fetched &&)> &sink) override;
    void masterChanged() override;

private:
    int parameterIndex(const QString &name) const;
    void releaseStatement();
    // Finds each data field's column in the rows; adds the fields first if none are declared.
    void mapColumns(const QSqlRecord &record);
    QVariantList boundValues(const ParsedSql &parsed, const QVariantList &values) const;
    // Reads a statement's rows to its end, each through `sink`.
    void readRows(QSqlQuery &query, const std::function<void(Fetched &&)> &sink);
    bool fetchFromBlock(const std::function<void(Fetched &&)> &sink);
    void loadBlock(Dataset &master, int keyField);

    // A detail query runs again on every move of its master: while it is
    // open it keeps its prepared statement and its column map.
    std::optional<PreparedStatement> m_statement;
    QVector<int> m_columnOfField;
    bool m_columnsMapped = false;

    QStringList m_lines;
    QString m_orderBy;
    ParsedSql m_parsed;
    QVariantList m_values; // one per distinct name

    struct Block
    {
        ParsedSql parsed;
        QString masterKey, detailKey;
        int rows = 0;
        std::optional<PreparedStatement> statement;
        QSet<qint64> covered;                    // the master keys of the block read
        QHash<qint64, QVector<Fetched>> fetched; // their rows, by key
    };
    std::optional<Block> m_block;
};

} // namespace zevra::data
