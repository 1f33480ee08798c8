#pragma once

#include "data/Dataset.h"
#include "data/PreparedStatement.h"
#include "data/SqlParameters.h"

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

    bool canModify() const override { return false; }

protected:
    void fetch(const std::function<void(Fetched &&)> &sink) override;
    void masterChanged() override;

private:
    int parameterIndex(const QString &name) const;
    void releaseStatement();
    // Finds each data field's column in the rows; adds the fields first if none are declared.
    void mapColumns(const QSqlRecord &record);

    // A detail query runs again on every move of its master: while it is
    // open it keeps its prepared statement and its column map.
    std::optional<PreparedStatement> m_statement;
    QVector<int> m_columnOfField;
    bool m_columnsMapped = false;

    QStringList m_lines;
    QString m_orderBy;
    ParsedSql m_parsed;
    QVariantList m_values; // one per distinct name
};

} // namespace zevra::data
