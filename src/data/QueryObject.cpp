#include "data/QueryObject.h"

#include "data/DataSource.h"
#include "data/Database.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace zevra::data {

namespace {

// The text's own closing semicolon would end the statement before the order.
QString ordered(QString sql, const QString &terms)
{
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == u';'))
        sql.chop(1);
    return sql + QStringLiteral("\nORDER BY ") + terms;
}

} // namespace

QueryObject::QueryObject(Database *database, QObject *parent) : Dataset(database, parent)
{
    setReadOnly(true);
    connect(this, &Dataset::closed, this, &QueryObject::releaseStatement);
}

void QueryObject::releaseStatement()
{
    m_statement.reset();
    m_columnOfField.clear();
    m_columnsMapped = false;
    // Rows read ahead belong to the state the query last saw.
    if (m_block) {
        m_block->statement.reset();
        m_block->covered.clear();
        m_block->fetched.clear();
    }
}

void QueryObject::setBlockSql(const QStringList &lines, const QString &masterKey, const QString &detailKey, int blockRows)
{
    releaseStatement();
    Block &block = m_block.emplace();
    block.parsed = parseParameters(lines.join(u'\n'));
    block.parsed.sql = ordered(block.parsed.sql, m_orderBy.isEmpty() ? detailKey : detailKey + QStringLiteral(", ") + m_orderBy);
    block.masterKey = masterKey;
    block.detailKey = detailKey;
    block.rows = std::max(1, blockRows);
}

void QueryObject::setSql(const QStringList &lines)
{
    if (isActive())
        close();
    releaseStatement();
    m_lines = lines;
    ParsedSql parsed = parseParameters(lines.join(u'\n'));
    if (!m_orderBy.isEmpty() && !lines.isEmpty())
        parsed.sql = ordered(parsed.sql, m_orderBy);
    // Values already set survive a new text that keeps the name.
    QVariantList values;
    for (const QString &name : parsed.names) {
        const int old = parameterIndex(name);
        values << (old >= 0 ? m_values.value(old) : QVariant());
    }
    m_parsed = parsed;
    m_values = values;
}

void QueryObject::setOrderBy(const QString &terms)
{
    m_orderBy = terms;
    setSql(m_lines);
}

int QueryObject::parameterIndex(const QString &name) const
{
    for (int i = 0; i < m_parsed.names.size(); ++i)
        if (m_parsed.names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void QueryObject::setParameter(const QString &name, const QVariant &value)
{
    const int index = parameterIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Параметр «%1» не знайдено в запиті «%2».").arg(name, objectName()));
    m_values[index] = value;
}

QVariant QueryObject::parameter(const QString &name) const
{
    const int index = parameterIndex(name);
    return index < 0 ? QVariant() : m_values.value(index);
}

QVariantList QueryObject::boundValues(const ParsedSql &parsed, const QVariantList &values) const
{
    QVariantList bound;
    for (const QString &occurrence : parsed.occurrences) {
        const QVariant v = values.value(parameterIndex(occurrence));
        // A parameter without a value is a typed null, which every driver accepts.
        bound << (v.isValid() ? v : QVariant(QMetaType(QMetaType::QString)));
    }
    return bound;
}

void QueryObject::readRows(QSqlQuery &query, const std::function<void(Fetched &&)> &sink)
{
    try {
        if (!m_columnsMapped)
            mapColumns(query.record());
        while (query.next()) {
            Fetched row;
            row.raw.reserve(m_columnOfField.size());
            for (int column : std::as_const(m_columnOfField))
                row.raw << query.value(column);
            sink(std::move(row));
        }
    } catch (...) {
        releaseStatement();
        throw;
    }
    // A read that fails half-way (a damaged file, a lost server) is no end of the rows.
    if (query.lastError().isValid()) {
        const QSqlError error = query.lastError();
        releaseStatement();
        throw database()->translate(error);
    }
    query.finish();
}

void QueryObject::fetch(const std::function<void(Fetched &&)> &sink)
{
    if (fetchFromBlock(sink))
        return;
    QVariantList values = m_values;
    if (masterSource() && masterSource()->dataset()) {
        Dataset *master = masterSource()->dataset();
        for (int i = 0; i < m_parsed.names.size(); ++i)
            if (Field *f = master->findField(m_parsed.names[i]))
                values[i] = (master->isActive() && master->currentRow() >= 0) ? f->value() : QVariant();
    }
    const QVariantList bound = boundValues(m_parsed, values);
    // A text without parameters runs once; one with them is prepared and kept
    // while the query is open: no new parse, no new column map on each move of its master.
    if (bound.isEmpty()) {
        QSqlQuery once = database()->exec(m_parsed.sql);
        readRows(once, sink);
        releaseStatement();
        return;
    }
    if (!m_statement)
        m_statement.emplace(*database(), m_parsed.sql);
    QSqlQuery *running = nullptr;
    try {
        running = &m_statement->exec(bound);
    } catch (...) {
        releaseStatement();
        throw;
    }
    readRows(*running, sink);
}

bool QueryObject::fetchFromBlock(const std::function<void(Fetched &&)> &sink)
{
    Dataset *master = m_block && masterSource() ? masterSource()->dataset() : nullptr;
    if (!master || !master->isActive() || master->currentRow() < 0)
        return false;
    const Field *key = master->findField(m_block->masterKey);
    if (!key)
        return false;
    const qint64 current = key->value().toLongLong();
    if (!m_block->covered.contains(current))
        loadBlock(*master, key->index());
    for (const Fetched &row : m_block->fetched.value(current))
        sink(Fetched(row));
    return true;
}

void QueryObject::loadBlock(Dataset &master, int keyField)
{
    m_block->covered.clear();
    m_block->fetched.clear();
    const int last = std::min(master.rowCount(), master.currentRow() + m_block->rows) - 1;
    qint64 first = master.cellValue(master.currentRow(), keyField).toLongLong();
    qint64 final = first;
    for (int row = master.currentRow(); row <= last; ++row) {
        const qint64 k = master.cellValue(row, keyField).toLongLong();
        m_block->covered.insert(k);
        first = std::min(first, k);
        final = std::max(final, k);
    }
    QVariantList values;
    for (const QString &name : std::as_const(m_block->parsed.names)) {
        if (name.compare(u"KeyFirst", Qt::CaseInsensitive) == 0)
            values << first;
        else if (name.compare(u"KeyLast", Qt::CaseInsensitive) == 0)
            values << final;
        else
            values << parameter(name);
    }
    // The statement names its parameters by position within its own text.
    QVariantList bound;
    for (const QString &occurrence : std::as_const(m_block->parsed.occurrences))
        for (int i = 0; i < m_block->parsed.names.size(); ++i)
            if (m_block->parsed.names[i].compare(occurrence, Qt::CaseInsensitive) == 0) {
                bound << (values[i].isValid() ? values[i] : QVariant(QMetaType(QMetaType::QString)));
                break;
            }
    if (!m_block->statement)
        m_block->statement.emplace(*database(), m_block->parsed.sql);
    QSqlQuery *running = nullptr;
    try {
        running = &m_block->statement->exec(bound);
    } catch (...) {
        releaseStatement();
        throw;
    }
    int keyAt = -1;
    std::optional<Block> &block = m_block;
    readRows(*running, [&](Fetched &&row) {
        if (keyAt < 0) {
            const QVector<int> fields = dataFieldIndexes();
            for (int i = 0; i < fields.size() && keyAt < 0; ++i)
                if (field(fields[i])->name().compare(block->detailKey, Qt::CaseInsensitive) == 0)
                    keyAt = i;
            if (keyAt < 0)
                throw DatabaseError(QStringLiteral("Запит «%1» не повертає поля «%2».").arg(objectName(), block->detailKey), {},
                                    DatabaseError::Kind::Schema);
        }
        const qint64 k = row.raw.value(keyAt).toLongLong();
        if (block->covered.contains(k))
            block->fetched[k].push_back(std::move(row));
    });
}

void QueryObject::mapColumns(const QSqlRecord &record)
{
    if (!hasDeclaredFields()) {
        for (int i = 0; i < record.count(); ++i) {
            const QMetaType type = record.field(i).metaType();
            FieldType ft = FieldType::Text;
            if (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong || type.id() == QMetaType::UInt || type.id() == QMetaType::ULongLong)
                ft = FieldType::Integer;
            else if (type.id() == QMetaType::Double)
                ft = FieldType::Float;
            else if (type.id() == QMetaType::QDateTime || type.id() == QMetaType::QDate)
                ft = FieldType::DateTime;
            addField(record.fieldName(i), ft);
        }
    }
    QVector<int> columnOfField;
    for (int index : dataFieldIndexes()) {
        const int column = record.indexOf(field(index)->name());
        if (column < 0) {
            int found = -1;
            for (int i = 0; i < record.count() && found < 0; ++i)
                if (record.fieldName(i).compare(field(index)->name(), Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                throw DatabaseError(QStringLiteral("Запит «%1» не повертає поля «%2».").arg(objectName(), field(index)->name()),
                                    {}, DatabaseError::Kind::Schema);
            columnOfField << found;
        } else {
            columnOfField << column;
        }
    }
    m_columnOfField = columnOfField;
    m_columnsMapped = true;
}

void QueryObject::masterChanged()
{
    if (!masterSource())
        return;
    // A detail query follows its master: it runs again whenever the master is open.
    if (isActive())
        refresh();
}

} // namespace zevra::data
