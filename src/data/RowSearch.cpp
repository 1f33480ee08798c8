#include "data/RowSearch.h"

#include "data/Dataset.h"
#include "data/EmployeeSearchKeys.h"
#include "data/TableObject.h"
#include "data/Field.h"

namespace zevra::data {

RowSearch::RowSearch(Dataset &dataset, const QString &numberField, const QString &surnameField, const QString &nameField)
    : m_dataset(dataset), m_number(fieldIndex(numberField)), m_surname(fieldIndex(surnameField)), m_name(fieldIndex(nameField))
{
    const auto stale = [this] { m_stale = true; };
    m_watch << QObject::connect(&dataset, &Dataset::opened, stale) << QObject::connect(&dataset, &Dataset::closed, stale)
            << QObject::connect(&dataset, &Dataset::rowsReset, stale) << QObject::connect(&dataset, &Dataset::rowChanged, stale)
            << QObject::connect(&dataset, &Dataset::rowInserted, stale) << QObject::connect(&dataset, &Dataset::rowRemoved, stale)
            << QObject::connect(&dataset, &Dataset::rowsAppended, stale);
}

RowSearch::~RowSearch()
{
    for (const QMetaObject::Connection &connection : m_watch)
        QObject::disconnect(connection);
}

int RowSearch::fieldIndex(const QString &name) const
{
    const Field *wanted = m_dataset.fieldByName(name);
    for (int i = 0; i < m_dataset.fieldCount(); ++i)
        if (m_dataset.field(i) == wanted)
            return i;
    return -1;
}

bool RowSearch::isApostrophe(QChar c) { return c == u'\'' || c == QChar(0x2019) || c == QChar(0x02BC) || c == QChar(0x0060); }

QString RowSearch::searchKey(const QString &text)
{
    QString key = text.trimmed().toCaseFolded();
    for (QChar &c : key)
        if (isApostrophe(c))
            c = u'\'';
    return key;
}

void RowSearch::readKeys() const
{
    m_keys.clear();
    m_rowOfNumber.clear();
    m_keys.reserve(size_t(m_dataset.rowCount()));
    for (int row = 0; row < m_dataset.rowCount(); ++row) {
        const QVariant number = m_dataset.cellValue(row, m_number);
        m_keys.push_back({number.toString(), searchKey(m_dataset.cellValue(row, m_surname).toString()),
                          searchKey(m_dataset.cellValue(row, m_name).toString())});
        m_rowOfNumber.insert(number.toLongLong(), row);
    }
    m_stale = false;
}

bool RowSearch::keysInMemory() const { return !m_dataset.canFetchMore(); }

QList<qint64> RowSearch::matches(const QString &typed) const
{
    const QString key = searchKey(typed);
    if (key.isEmpty())
        return {};
    if (keysInMemory())
        return matchesInMemory(key);
    // Only the employees the dataset's table holds; a narrower dataset skips the rest (rowOf).
    const auto *table = qobject_cast<const TableObject *>(&m_dataset);
    return EmployeeSearchKeys::find(*m_dataset.database(), typed, table ? table->tableName() : QString());
}

int RowSearch::rowOf(qint64 number) const
{
    if (keysInMemory()) {
        if (m_stale || int(m_keys.size()) != m_dataset.rowCount())
            readKeys();
        return m_rowOfNumber.value(number, -1);
    }
    return m_dataset.locateInOrder(m_dataset.field(m_number)->name(), number);
}

QList<qint64> RowSearch::matchesInMemory(const QString &key) const
{
    if (m_stale || int(m_keys.size()) != m_dataset.rowCount())
        readKeys();
    bool isNumber = true;
    for (const QChar c : key)
        isNumber = isNumber && c.isDigit();

    QList<qint64> first, then;
    for (const Keys &keys : m_keys) {
        if (isNumber) {
            if (keys.number == key)
                first << keys.number.toLongLong();
            else if (keys.number.startsWith(key))
                then << keys.number.toLongLong();
        } else if (keys.surname.startsWith(key)) {
            first << keys.number.toLongLong();
        } else if (keys.name.startsWith(key)) {
            then << keys.number.toLongLong();
        }
    }
    return first + then;
}

} // namespace zevra::data
