#include "data/RowSearch.h"

#include "data/Dataset.h"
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
    // A search looks at every employee: those not fetched yet come first, once.
    m_dataset.fetchRest();
    m_keys.clear();
    m_keys.reserve(size_t(m_dataset.rowCount()));
    for (int row = 0; row < m_dataset.rowCount(); ++row)
        m_keys.push_back({m_dataset.cellValue(row, m_number).toString(), searchKey(m_dataset.cellValue(row, m_surname).toString()),
                          searchKey(m_dataset.cellValue(row, m_name).toString())});
    m_stale = false;
}

QList<int> RowSearch::matches(const QString &typed) const
{
    const QString key = searchKey(typed);
    if (key.isEmpty())
        return {};
    if (m_stale || int(m_keys.size()) != m_dataset.rowCount() || m_dataset.canFetchMore())
        readKeys();
    bool isNumber = true;
    for (const QChar c : key)
        isNumber = isNumber && c.isDigit();

    QList<int> first, then;
    for (int row = 0; row < int(m_keys.size()); ++row) {
        const Keys &keys = m_keys[size_t(row)];
        if (isNumber) {
            if (keys.number == key)
                first << row;
            else if (keys.number.startsWith(key))
                then << row;
        } else if (keys.surname.startsWith(key)) {
            first << row;
        } else if (keys.name.startsWith(key)) {
            then << row;
        }
    }
    return first + then;
}

} // namespace zevra::data
