#include "data/TableObject.h"

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/Access.h"
#include "data/RowRules.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace zevra::data {

namespace {

QStringList splitNames(const QString &names)
{
    QStringList list;
    for (const QString &n : names.split(u';', Qt::SkipEmptyParts))
        list << n.trimmed();
    return list;
}

FieldType typeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Short:
        return FieldType::SmallInt;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

} // namespace

void TableObject::setIndexFieldNames(const QString &names) { m_indexFields = splitNames(names); }

void TableObject::setMasterFields(const QString &names) { m_masterFields = splitNames(names); }

void TableObject::setServerFilter(const QString &condition, const QVariantList &values)
{
    m_serverFilter = condition;
    m_serverFilterValues = values;
}

bool TableObject::canModify() const { return !isReadOnly() && !m_isView; }

void TableObject::checkTableName() const
{
    // The name comes from our own forms, but it is spliced into SQL: keep it an identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(m_tableName).hasMatch())
        throw Error(QStringLiteral("Неприпустима назва таблиці «%1».").arg(m_tableName));
}

void TableObject::ensureFields()
{
    if (m_schemaChecked)
        return;
    // PostgreSQL folds unquoted names to lower case; its catalog knows only those.
    const QString catalogName = database()->dialect().isSqlite() ? m_tableName : m_tableName.toLower();
    QSqlRecord record = database()->connection().record(catalogName);
    if (record.isEmpty()) {
        // The driver tells only "nothing": let the engine say why (no such table, a
        // damaged file, a lost server, which this reconnects to), then look again.
        database()->exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m_tableName), {}, m_tableName);
        record = database()->connection().record(catalogName);
    }
    if (record.isEmpty())
        throw DatabaseError(QStringLiteral("У базі даних немає таблиці «%1».").arg(m_tableName), {}, DatabaseError::Kind::Schema);
    m_isView = false;
    const QStringList views = database()->connection().tables(QSql::Views);
    for (const QString &v : views)
        m_isView = m_isView || v.compare(m_tableName, Qt::CaseInsensitive) == 0;

    if (hasDeclaredFields()) {
        for (Field *f : fields()) {
            if (f->kind() != Field::Kind::Data)
                continue;
            bool found = false;
            for (int i = 0; i < record.count() && !found; ++i)
                found = record.fieldName(i).compare(f->name(), Qt::CaseInsensitive) == 0;
            if (!found)
                throw DatabaseError(QStringLiteral("У таблиці «%1» бази даних немає стовпця «%2».").arg(m_tableName, f->name()),
                                    {}, DatabaseError::Kind::Schema);
        }
        m_schemaChecked = true;
        return;
    }
    for (int i = 0; i < record.count(); ++i) {
        const QString column = record.fieldName(i);
        if (const SchemaColumn *known = Schema::findColumn(m_tableName, column))
            addField(column, known->type, known->size);
        else
            addField(column, typeOf(record.field(i)), record.field(i).length() > 0 ? record.field(i).length() : 0);
    }
    m_schemaChecked = true;
}

QString TableObject::selectList() const
{
    QStringList columns;
    if (!m_isView)
        columns << database()->dialect().rowIdExpression() + QStringLiteral(" AS zevra_rowid");
    for (int index : dataFieldIndexes())
        columns << database()->dialect().selectColumn(field(index)->name(), field(index)->type());
    return columns.join(QStringLiteral(", "));
}

QStringList TableObject::orderColumns() const
{
    QStringList columns;
    for (const QString &f : m_indexFields)
        columns << fieldByName(f)->name();
    if (const SchemaTable *table = Schema::findTable(m_tableName))
        for (const QString &column : table->orderColumns())
            if (!columns.contains(column, Qt::CaseInsensitive))
                columns << column;
    return columns;
}

QStringList TableObject::orderTerms() const
{
    const Dialect &dialect = database()->dialect();
    QStringList terms;
    for (const QString &column : orderColumns()) {
        const SchemaColumn *known = Schema::findColumn(m_tableName, column);
        // Qualified: on PostgreSQL a bare name would be the selected text of a date, not the date.
        const QString qualified = m_tableName + u'.' + column;
        const bool nullable = !known || !known->notNull;
        // Backwards, empty values come last on both engines, as SQLite puts them.
        terms << (m_descending ? qualified + (nullable && !dialect.isSqlite() ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC"))
                               : dialect.ascending(qualified, nullable));
    }
    // Rows equal in all of those follow the engine's row identity: the same for every program at one moment.
    if (!m_isView)
        terms << (dialect.isSqlite() ? QStringLiteral("rowid") : QStringLiteral("ctid")) + (m_descending ? QStringLiteral(" DESC") : QString());
    return terms;
}

int TableObject::pageKeyField() const
{
    // A page starts after the last row read, by the value of the order's first
    // column: that is sound only where the column is the table's one key, unique
    // and never null (no two rows tie, none sorts apart as a null). A date is
    // read as text on PostgreSQL and would compare as text: not a key for this.
    const SchemaTable *table = Schema::findTable(m_tableName);
    const QStringList columns = orderColumns();
    // Pages follow the key upwards only.
    if (!table || columns.isEmpty() || m_descending)
        return -1;
    int keys = 0;
    for (const SchemaColumn &column : table->columns)
        keys += column.primaryKey ? 1 : 0;
    const SchemaColumn *first = table->findColumn(columns.first());
    if (keys != 1 || !first || !first->primaryKey || !first->notNull || first->type == FieldType::DateTime)
        return -1;
    const Field *key = findField(columns.first());
    return key && key->kind() == Field::Kind::Data ? key->index() : -1;
}

bool TableObject::selectConditions(QStringList &conditions, QVariantList &values) const
{
    if (masterSource() && !m_masterFields.isEmpty()) {
        Dataset *master = masterSource()->dataset();
        if (!master || !master->isActive() || master->currentRow() < 0)
            return false; // no master row: no detail rows
        for (int i = 0; i < m_masterFields.size() && i < m_indexFields.size(); ++i) {
            const QVariant v = master->fieldByName(m_masterFields[i])->value();
            if (v.isNull())
                return false;
            conditions << fieldByName(m_indexFields[i])->name() + QStringLiteral(" = ?");
            values << v;
        }
    }
    if (!m_serverFilter.isEmpty()) {
        conditions << u'(' + m_serverFilter + u')';
        values << m_serverFilterValues;
    }
    return true;
}

int TableObject::readRows(const QString &sql, const QVariantList &values, const std::function<void(Fetched &&)> &sink,
                          QVariant *lastKey)
{
    QSqlQuery query = database()->exec(sql, values, m_tableName);
    const int offset = m_isView ? 0 : 1;
    const QVector<int> data = dataFieldIndexes();
    const int count = int(data.size());
    const int key = lastKey ? int(data.indexOf(pageKeyField())) : -1;
    int read = 0;
    while (query.next()) {
        Fetched row;
        if (!m_isView)
            row.rowId = query.value(0);
        row.raw.reserve(count);
        for (int i = 0; i < count; ++i)
            row.raw << query.value(offset + i);
        if (key >= 0)
            *lastKey = row.raw.at(key);
        ++read;
        sink(std::move(row));
    }
    // A read that fails half-way (a damaged file, a lost server) is no end of the rows.
    if (query.lastError().isValid())
        throw database()->translate(query.lastError(), m_tableName);
    // Stepped to its end and let go: no read statement stays open between the clerk's events.
    query.finish();
    return read;
}

QString TableObject::selectStatement(const QStringList &conditions) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(), m_tableName);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QStringList order = orderTerms();
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

void TableObject::fetch(const std::function<void(Fetched &&)> &sink)
{
    checkTableName();
    ensureFields();

    QStringList conditions;
    QVariantList values;
    if (!selectConditions(conditions, values))
        return;
    readRows(selectStatement(conditions), values, sink, nullptr);
}

int TableObject::fetchPage(QVariant &after, int limit, const std::function<void(Fetched &&)> &sink)
{
    checkTableName();
    ensureFields();
    const int key = pageKeyField();
    if (key < 0)
        return -1;
    QStringList conditions;
    QVariantList values;
    if (!selectConditions(conditions, values))
        return 0;
    // By the key, never by an offset: rows other clerks add or delete meanwhile
    // neither shift a page nor bring a row twice.
    if (!after.isNull()) {
        conditions << m_tableName + u'.' + field(key)->name() + QStringLiteral(" > ?");
        values << after;
    }
    QString sql = selectStatement(conditions);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return readRows(sql, values, sink, &after);
}

void TableObject::initNewRow(Row &row)
{
    if (!masterSource() || m_masterFields.isEmpty())
        return;
    Dataset *master = masterSource()->dataset();
    if (!master || !master->isActive() || master->currentRow() < 0)
        return;
    for (int i = 0; i < m_masterFields.size() && i < m_indexFields.size(); ++i) {
        Field *target = fieldByName(m_indexFields[i]);
        row.values[target->index()] = target->fromDatabase(master->fieldByName(m_masterFields[i])->value());
    }
}

void TableObject::masterChanged()
{
    if (!isActive() || !masterSource())
        return;
    refresh();
}

void TableObject::readBack(QSqlQuery &query, Row &row) const
{
    const QString operation = row.isNew ? QStringLiteral("insert") : QStringLiteral("update");
    if (!query.next()) {
        if (query.lastError().isValid())
            throw database()->translate(query.lastError(), m_tableName, operation);
        throw DatabaseError(QStringLiteral("Запис змінив або вилучив інший користувач, тому зміни не записано. "
                                           "Закрийте вікно й відкрийте його знову, щоб побачити поточні дані."),
                            {}, DatabaseError::Kind::Conflict);
    }
    const QVariant rowId = query.value(0);
    QVector<QVariant> raw;
    const int count = int(dataFieldIndexes().size());
    for (int i = 0; i < count; ++i)
        raw << query.value(1 + i);
    // SQLite commits a statement with RETURNING only when it is stepped past its
    // last row, and a commit refused there (another program reading the file, a
    // full disk) rolls the change back: the post is done only when that step is.
    while (query.next()) {
    }
    if (query.lastError().isValid())
        throw database()->translate(query.lastError(), m_tableName, operation);
    row.rowId = rowId;
    const QVector<QVariant> calculated = row.values;
    storeRaw(row, raw);
    for (Field *f : fields())
        if (f->kind() == Field::Kind::Calculated)
            row.values[f->index()] = calculated.value(f->index());
    query.finish();
}

QString TableObject::optimisticCondition(const Row &row, QVariantList &values) const
{
    QStringList conditions{database()->dialect().rowIdPredicate()};
    values << row.rowId;
    const QVector<int> data = dataFieldIndexes();
    for (int i = 0; i < data.size(); ++i) {
        conditions << database()->dialect().nullSafeEquals(field(data[i])->name());
        values << row.original.value(i);
    }
    return conditions.join(QStringLiteral(" AND "));
}

void TableObject::writeRow(Row &row, const QVector<bool> &changed)
{
    requireModifiable();
    const Dialect &dialect = database()->dialect();
    auto toDb = [&](const Field *f, const QVariant &v) -> QVariant {
        if (f->type() == FieldType::DateTime)
            return dialect.dateTimeToDb(v.toDateTime());
        if (v.isNull())
            return QVariant(f->type() == FieldType::Text ? QMetaType(QMetaType::QString) : QMetaType(QMetaType::LongLong));
        return v;
    };
    RowRules::Row checked(row.isNew, row.rowId);
    for (int index : dataFieldIndexes())
        checked.add(field(index)->name(), &row.values[index], changed.value(index));
    RowRules::apply(*database(), m_tableName, checked);

    const QString returning = QStringLiteral(" RETURNING ") + selectList();
    QVariantList values;
    QString sql;
    if (row.isNew) {
        QStringList columns, marks;
        for (int index : dataFieldIndexes()) {
            columns << field(index)->name();
            marks << QStringLiteral("?");
            values << toDb(field(index), row.values[index]);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_tableName, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (int index : dataFieldIndexes()) {
            if (!changed.value(index))
                continue;
            sets << field(index)->name() + QStringLiteral(" = ?");
            values << toDb(field(index), row.values[index]);
        }
        if (sets.isEmpty())
            return;
        const QString where = optimisticCondition(row, values);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_tableName, sets.join(QStringLiteral(", ")), where);
    }
    // A detail row names its master row as it was read: under the write lock
    // (SQLite) or with that row held (PostgreSQL), it is checked to be still
    // there as read before the row is written, so that a row is never stored
    // under a master another user renumbered or removed meanwhile.
    const TableObject *master = masterTable();
    Transaction transaction(*database(), master ? Database::Lock::Write : Database::Lock::Deferred);
    // Who may write it is read in the write's own transaction, so that a
    // connection the server dropped is reported as for the write itself.
    if (row.isNew) {
        Access::checkRowWrite(*database(), m_tableName, nullptr, &checked);
    } else {
        // The row as read, so that a row is moved neither from nor into what the login may not change.
        QVector<QVariant> read = row.original;
        const QVector<int> data = dataFieldIndexes();
        read.resize(data.size());
        RowRules::Row before(false, row.rowId);
        for (int i = 0; i < data.size(); ++i)
            before.add(field(data[i])->name(), &read[i], false);
        Access::checkRowWrite(*database(), m_tableName, &before, &checked);
    }
    if (master)
        checkMasterRow(*master);
    QSqlQuery query = database()->exec(sql + returning, values, m_tableName);
    readBack(query, row);
    query = QSqlQuery();
    transaction.commit();
}

const TableObject *TableObject::masterTable() const
{
    if (!masterSource() || m_masterFields.isEmpty())
        return nullptr;
    const auto *master = qobject_cast<const TableObject *>(masterSource()->dataset());
    return master && master->isActive() && master->currentRow() >= 0 ? master : nullptr;
}

void TableObject::checkMasterRow(const TableObject &master) const
{
    const Dialect &dialect = database()->dialect();
    QStringList conditions;
    QVariantList values;
    QStringList shown;
    for (int index : master.dataFieldIndexes()) {
        const Field *f = master.field(index);
        // Its number and its names tell the row; a date read back may differ in form, not in what it is.
        if (f->type() == FieldType::DateTime)
            continue;
        conditions << dialect.nullSafeEquals(f->name());
        values << f->value();
        if (!f->asString().isEmpty())
            shown << f->asString();
    }
    QSqlQuery found = database()->exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2%3")
                                           .arg(master.tableName(), conditions.join(QStringLiteral(" AND ")), dialect.rowLock(Dialect::RowLock::Kept)),
                                       values, master.tableName());
    if (!found.next())
        throw DatabaseError(QStringLiteral("Запис не збережено: «%1» тим часом змінив або вилучив інший користувач (наприклад, змінив "
                                           "табельний номер). Закрийте вікно й відкрийте його знову, щоб побачити поточні дані.")
                                .arg(shown.join(u' ')),
                            {}, DatabaseError::Kind::Conflict);
}

void TableObject::deleteRow(const Row &row)
{
    requireModifiable();
    {
        Row read = row;
        RowRules::Row checked(false, row.rowId);
        for (int index : dataFieldIndexes())
            checked.add(field(index)->name(), &read.values[index], false);
        Access::checkRowWrite(*database(), m_tableName, &checked, nullptr);
        RowRules::applyToDelete(*database(), m_tableName, checked);
    }
    QVariantList values;
    const QString where = optimisticCondition(row, values);
    QSqlQuery query = database()->exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_tableName, where), values, m_tableName);
    if (query.numRowsAffected() != 1)
        throw DatabaseError(QStringLiteral("Запис змінив або вилучив інший користувач, тому його не вилучено. "
                                           "Закрийте вікно й відкрийте його знову, щоб побачити поточні дані."),
                            {}, DatabaseError::Kind::Conflict);
}

} // namespace zevra::data
