#pragma once

#include "data/Dataset.h"

#include <QSqlQuery>
#include <QStringList>

namespace zevra::data {

// All rows of one table or view, editable unless read-only. With
// IndexFieldNames and a master source it holds only the rows whose first index
// fields equal the master's fields, follows the master, and gives new rows the
// master's values.
class TableObject : public Dataset
{
    Q_OBJECT
public:
    explicit TableObject(Database *database, QObject *parent = nullptr) : Dataset(database, parent) {}

    const QString &tableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }

    // "a;b": the row order, and the fields a master link matches. The table's
    // own order (Schema) follows, so that rows equal in these are listed alike
    // by every program on either engine.
    void setIndexFieldNames(const QString &names);
    void setMasterFields(const QString &names);
    // The same order backwards: a history listed with its latest row on top.
    void setDescending(bool descending) { m_descending = descending; }

    // A condition the database applies before the rows arrive, to fetch less
    // (the filter handler still decides). Only our own code writes it.
    void setServerFilter(const QString &condition, const QVariantList &values);

    bool canModify() const override;

protected:
    void fetch(const std::function<void(Fetched &&)> &sink) override;
    int fetchPage(QVariant &after, int limit, const std::function<void(Fetched &&)> &sink) override;
    int pageKeyField() const override;
    void writeRow(Row &row, const QVector<bool> &changed) override;
    void deleteRow(const Row &row) override;
    void initNewRow(Row &row) override;
    void masterChanged() override;

private:
    void ensureFields();
    QString selectList() const;
    QStringList orderColumns() const;
    QStringList orderTerms() const;
    QString selectStatement(const QStringList &conditions) const;
    // Whether the rows are there to read (false: a detail without a master row).
    bool selectConditions(QStringList &conditions, QVariantList &values) const;
    int readRows(const QString &sql, const QVariantList &values, const std::function<void(Fetched &&)> &sink, QVariant *lastKey);
    void checkTableName() const;
    void readBack(QSqlQuery &query, Row &row) const;
    QString optimisticCondition(const Row &row, QVariantList &values) const;
    // The master dataset this one's rows belong to, while it has a current row.
    const TableObject *masterTable() const;
    // Throws a conflict unless the master's current row is still there as read.
    void checkMasterRow(const TableObject &master) const;

    QString m_tableName;
    QStringList m_indexFields;
    QStringList m_masterFields;
    QString m_serverFilter;
    QVariantList m_serverFilterValues;
    bool m_isView = false;
    bool m_descending = false;
    bool m_schemaChecked = false;
};

} // namespace zevra::data
