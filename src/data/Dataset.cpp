#include "data/Dataset.h"

#include "data/DataSource.h"
#include "base/Errors.h"
#include "data/Schema.h"

#include <QScopedValueRollback>
#include <limits>

namespace zevra::data {

Dataset::Dataset(Database *database, QObject *parent) : QObject(parent), m_database(database) {}

Dataset::~Dataset()
{
    if (m_master && m_master->dataset())
        m_master->dataset()->m_details.removeAll(this);
    for (Dataset *detail : std::as_const(m_details))
        detail->m_master = nullptr;
}

Field *Dataset::addFieldOfKind(const QString &name, FieldType type, int size, Field::Kind kind)
{
    if (findField(name))
        throw Error(QStringLiteral("Поле «%1» вже оголошене в «%2».").arg(name, objectName()));
    m_fields.push_back(std::make_unique<Field>(this, int(m_fields.size()), name, type, size, kind));
    return m_fields.back().get();
}

Field *Dataset::addField(const QString &name, FieldType type, int size)
{
    return addFieldOfKind(name, type, size, Field::Kind::Data);
}

Field *Dataset::addField(const SchemaColumn &column)
{
    return addField(column.nameText(), column.type, column.size);
}

Field *Dataset::addLookupField(const QString &name, int size, const Field::Lookup &lookup)
{
    Field *field = addFieldOfKind(name, FieldType::Text, size, Field::Kind::Lookup);
    field->setLookup(lookup);
    return field;
}

Field *Dataset::addCalculatedField(const QString &name, FieldType type, int size)
{
    return addFieldOfKind(name, type, size, Field::Kind::Calculated);
}

QList<Field *> Dataset::fields() const
{
    QList<Field *> list;
    for (const auto &f : m_fields)
        list << f.get();
    return list;
}

Field *Dataset::findField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *Dataset::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return f;
    throw Error(QStringLiteral("Поле «%1» не знайдено в «%2».").arg(name, objectName()));
}

QVector<int> Dataset::dataFieldIndexes() const
{
    QVector<int> indexes;
    for (const auto &f : m_fields)
        if (f->kind() == Field::Kind::Data)
            indexes << f->index();
    return indexes;
}

bool Dataset::canModify() const { return !m_readOnly; }

void Dataset::requireModifiable() const
{
    if (!isActive())
        throw Error(QStringLiteral("Набір даних «%1» не відкрито.").arg(objectName()));
    if (!canModify())
        throw Error(QStringLiteral("Дані «%1» відкриті лише для читання: їх не можна змінювати.").arg(objectName()));
}

void Dataset::storeRaw(Row &row, const QVector<QVariant> &raw) const
{
    row.original = raw;
    row.values.resize(int(m_fields.size()));
    const QVector<int> data = dataFieldIndexes();
    for (int i = 0; i < data.size() && i < raw.size(); ++i)
        row.values[data[i]] = m_fields[size_t(data[i])]->fromDatabase(raw[i]);
}

std::function<void(Dataset::Fetched &&)> Dataset::acceptInto(std::vector<Row> &rows)
{
    return [this, &rows](Fetched &&fetched) {
        Row row;
        row.rowId = std::move(fetched.rowId);
        storeRaw(row, fetched.raw);
        m_evalRow = &row;
        try {
            if (m_calcFields)
                m_calcFields(*this);
            const bool accepted = !m_filtered || !m_filterRecord || m_filterRecord(*this);
            m_evalRow = nullptr;
            if (accepted)
                rows.push_back(std::move(row));
        } catch (...) {
            m_evalRow = nullptr;
            throw;
        }
    };
}

void Dataset::fetchAll()
{
    m_rows.clear();
    m_pageAfter = {};
    m_allFetched = true;
    if (m_pageSize > 0) {
        int read = -1;
        try {
            read = fetchPage(m_pageAfter, m_pageSize, acceptInto(m_rows));
        } catch (...) {
            // The rows read before the failure stay, and the next page starts after
            // the last of them; without any, from the first row again.
            m_allFetched = pageKeyField() < 0;
            m_pageAfter = m_allFetched ? QVariant() : lastFetchedKey();
            throw;
        }
        if (read >= 0) {
            m_allFetched = read < m_pageSize;
            // The filter may refuse a whole page: an empty grid would offer no row to scroll to.
            if (m_rows.empty())
                readPages(m_pageSize, 1, false);
            return;
        }
    }
    fetch(acceptInto(m_rows));
}

void Dataset::readPages(int limit, qint64 wanted, bool announce)
{
    // A page asked for while rows are being added (by a slot of the signals
    // below) would land before them.
    if (m_readingPages)
        return;
    const QScopedValueRollback reading(m_readingPages, true);
    const qint64 target = qint64(m_rows.size()) + wanted;
    while (!m_allFetched && qint64(m_rows.size()) < target) {
        std::vector<Row> rows;
        // The key moves on only with a page read whole: a read that fails loses no row.
        QVariant after = m_pageAfter;
        const int read = fetchPage(after, limit, acceptInto(rows));
        m_pageAfter = after;
        m_allFetched = read < 0 || limit == 0 || read < limit;
        if (rows.empty())
            continue;
        const int first = int(m_rows.size());
        const int last = first + int(rows.size()) - 1;
        if (announce)
            Q_EMIT rowsAboutToBeAppended(first, last);
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        if (!announce)
            continue;
        Q_EMIT rowsAppended(first, last);
        // The first rows of a dataset that had none (its first read failed): the first is current.
        if (m_current < 0) {
            m_eof = false;
            setCurrent(0);
            notifyDetailsAfterScroll();
        }
    }
}

void Dataset::fetchMore() { readPages(m_pageSize, 1, true); }

void Dataset::fetchUntil(int rows)
{
    if (!canFetchMore() || rowCount() >= rows)
        return;
    readPages(qMax(m_pageSize, rows - rowCount()), rows - rowCount(), true);
}

void Dataset::fetchRest() { readPages(0, std::numeric_limits<int>::max(), true); }

int Dataset::fetchPage(QVariant &, int, const std::function<void(Fetched &&)> &) { return -1; }

QVariant Dataset::lastFetchedKey() const
{
    const int key = int(dataFieldIndexes().indexOf(pageKeyField()));
    return m_rows.empty() || key < 0 ? QVariant() : m_rows.back().original.value(key);
}

void Dataset::open()
{
    if (isActive())
        return;
    Q_EMIT rowsAboutToBeReset();
    m_rows.clear();
    m_modified = false;
    try {
        fetchAll();
    } catch (...) {
        m_rows.clear();
        Q_EMIT rowsReset();
        throw;
    }
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    Q_EMIT opened();
    Q_EMIT rowsReset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentRowChanged(m_current);
    notifyDetailsAfterScroll();
}

void Dataset::close()
{
    if (!isActive())
        return;
    Q_EMIT rowsAboutToBeReset();
    m_rows.clear();
    m_allFetched = true;
    m_pageAfter = {};
    m_buffer = {};
    m_state = State::Inactive;
    m_current = -1;
    m_modified = false;
    m_eof = true;
    Q_EMIT closed();
    Q_EMIT rowsReset();
    Q_EMIT stateChanged(m_state);
    notifyDetailsAfterScroll();
}

void Dataset::refresh()
{
    if (!isActive())
        return;
    checkBrowseMode();
    const int keep = m_current;
    const auto settle = [&] {
        m_current = m_rows.empty() ? -1 : qBound(0, keep, int(m_rows.size()) - 1);
        m_eof = m_rows.empty();
    };
    Q_EMIT rowsAboutToBeReset();
    try {
        fetchAll();
        // Fetched on demand: up to the row that was current, so that it stays current.
        if (keep >= int(m_rows.size()))
            readPages(qMax(m_pageSize, keep + 1 - int(m_rows.size())), keep + 1 - qint64(m_rows.size()), false);
    } catch (...) {
        // A read that failed half-way leaves the rows it read: the views show those.
        settle();
        Q_EMIT rowsReset();
        Q_EMIT currentRowChanged(m_current);
        throw;
    }
    settle();
    Q_EMIT rowsReset();
    Q_EMIT currentRowChanged(m_current);
    notifyDetailsAfterScroll();
}

void Dataset::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive())
        refresh();
}

void Dataset::setCurrent(int row)
{
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

void Dataset::notifyDetailsBeforeScroll()
{
    for (Dataset *detail : std::as_const(m_details))
        if (detail->isActive())
            detail->checkBrowseMode();
}

void Dataset::notifyDetailsAfterScroll()
{
    for (Dataset *detail : std::as_const(m_details))
        detail->masterChanged();
}

void Dataset::moveTo(int row)
{
    if (!isActive() || m_rows.empty())
        return;
    row = qBound(0, row, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    updateRecord();
    // An unchanged new row vanishes: the target index may shift.
    if (m_state == State::Insert && !m_modified) {
        const int dropped = m_current;
        cancel();
        if (row > dropped)
            --row;
        if (m_rows.empty())
            return;
        row = qBound(0, row, int(m_rows.size()) - 1);
    } else {
        checkBrowseMode();
    }
    notifyDetailsBeforeScroll();
    if (row != m_current) {
        setCurrent(row);
        notifyDetailsAfterScroll();
    }
}

void Dataset::first()
{
    moveTo(0);
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    fetchRest();
    moveTo(int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
}

void Dataset::next()
{
    if (m_current + 1 >= int(m_rows.size()))
        fetchMore();
    if (m_current + 1 >= int(m_rows.size())) {
        checkBrowseMode();
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
    m_eof = false;
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Dataset::edit()
{
    requireModifiable();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        append();
        return;
    }
    m_buffer = m_rows[size_t(m_current)];
    m_changed = QVector<bool>(int(m_fields.size()), false);
    m_modified = false;
    setState(State::Edit);
}

void Dataset::initNewRow(Row &) {}

void Dataset::insertNewRow(bool atEnd)
{
    requireModifiable();
    checkBrowseMode();
    // A new row's key may lie beyond the fetched rows: were they fetched after
    // it, the row would come again in a later page.
    fetchRest();
    notifyDetailsBeforeScroll();
    const int position = (atEnd || m_current < 0) ? int(m_rows.size()) : m_current;
    Row row;
    row.isNew = true;
    row.values.resize(int(m_fields.size()));
    initNewRow(row);
    Q_EMIT rowAboutToBeInserted(position);
    m_rows.insert(m_rows.begin() + position, row);
    m_buffer = row;
    m_changed = QVector<bool>(int(m_fields.size()), false);
    m_modified = false;
    m_current = position;
    m_eof = false;
    m_state = State::Insert;
    Q_EMIT rowInserted(position);
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentRowChanged(position);
    notifyDetailsAfterScroll();
}

void Dataset::append() { insertNewRow(true); }

void Dataset::insert() { insertNewRow(false); }

void Dataset::post()
{
    updateRecord();
    if (!isEditing())
        return;
    if (m_state == State::Edit && !m_modified) {
        setState(State::Browse);
        return;
    }
    if (m_beforePost)
        m_beforePost(*this);
    // A key moved beyond the fetched rows would come again in a later page.
    if (const int key = pageKeyField(); key >= 0 && m_changed.value(key))
        fetchRest();
    Row written = m_buffer;
    writeRow(written, m_changed);
    written.isNew = false;
    m_rows[size_t(m_current)] = written;
    m_buffer = {};
    m_modified = false;
    calculate(m_rows[size_t(m_current)]);
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
}

void Dataset::recalculate(int row)
{
    if (!m_calcFields || row < 0 || row >= int(m_rows.size()))
        return;
    calculate(m_rows[size_t(row)]);
    Q_EMIT rowChanged(row);
}

void Dataset::calculate(Row &row)
{
    if (!m_calcFields)
        return;
    m_evalRow = &row;
    try {
        m_calcFields(*this);
    } catch (...) {
        m_evalRow = nullptr;
        throw;
    }
    m_evalRow = nullptr;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool wasNew = m_state == State::Insert;
    m_buffer = {};
    m_modified = false;
    setState(State::Browse);
    if (wasNew) {
        const int removed = m_current;
        Q_EMIT rowAboutToBeRemoved(removed);
        m_rows.erase(m_rows.begin() + removed);
        Q_EMIT rowRemoved(removed);
        if (m_rows.empty())
            m_current = -1;
        else if (m_current >= int(m_rows.size()))
            m_current = int(m_rows.size()) - 1;
        m_eof = m_rows.empty();
        Q_EMIT currentRowChanged(m_current);
        notifyDetailsAfterScroll();
    } else {
        Q_EMIT rowChanged(m_current);
    }
}

void Dataset::remove()
{
    requireModifiable();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        return;
    if (m_state == State::Edit)
        cancel();
    if (m_beforeDelete)
        m_beforeDelete(*this);
    deleteRow(m_rows[size_t(m_current)]);
    const int removed = m_current;
    Q_EMIT rowAboutToBeRemoved(removed);
    m_rows.erase(m_rows.begin() + removed);
    Q_EMIT rowRemoved(removed);
    if (m_rows.empty())
        m_current = -1;
    else if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    Q_EMIT currentRowChanged(m_current);
    notifyDetailsAfterScroll();
}

void Dataset::checkBrowseMode()
{
    updateRecord();
    if (m_state == State::Insert && !m_modified)
        cancel();
    else if (isEditing())
        post();
}

void Dataset::addRecordUpdater(const QObject *owner, std::function<void()> update)
{
    removeRecordUpdater(owner);
    m_recordUpdaters.append({owner, std::move(update)});
}

void Dataset::removeRecordUpdater(const QObject *owner)
{
    m_recordUpdaters.removeIf([owner](const auto &entry) { return entry.first == owner; });
}

void Dataset::updateRecord()
{
    if (!isActive())
        return;
    // A copy: an updater may remove itself (its editor closes) while it runs.
    const auto updaters = m_recordUpdaters;
    for (const auto &entry : updaters)
        entry.second();
}

QVariant Dataset::cellValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= int(m_rows.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    const Field *f = m_fields[size_t(fieldIndex)].get();
    if (f->kind() == Field::Kind::Lookup) {
        // Lookups follow the key of the row asked for, not of the active row.
        const Field *key = findField(f->lookup().keyField);
        const Dataset *source = f->lookup().dataset;
        if (!key || !source || !source->isActive())
            return {};
        const QVariant keyValue = cellValue(row, key->index());
        if (keyValue.isNull())
            return {};
        const int found = source->locate(f->lookup().lookupKeyField, keyValue);
        const Field *result = source->findField(f->lookup().resultField);
        return (found < 0 || !result) ? QVariant() : source->cellValue(found, result->index());
    }
    const Row &r = (isEditing() && row == m_current) ? m_buffer : m_rows[size_t(row)];
    return fieldIndex < r.values.size() ? r.values[fieldIndex] : QVariant();
}

int Dataset::locate(const QString &fieldName, const QVariant &value) const
{
    const Field *f = findField(fieldName);
    if (!f)
        return -1;
    const QVariant wanted = f->fromDatabase(value);
    const auto find = [&](int from) {
        for (int i = from; i < int(m_rows.size()); ++i) {
            const QVariant v = cellValue(i, f->index());
            if (!v.isNull() && v == wanted)
                return i;
        }
        return -1;
    };
    if (const int found = find(0); found >= 0 || !canFetchMore())
        return found;
    // Fetching the rows not fetched yet changes none that a caller has seen.
    const int fetched = int(m_rows.size());
    const_cast<Dataset *>(this)->fetchRest();
    return find(fetched);
}

int Dataset::locateInOrder(const QString &fieldName, const QVariant &key)
{
    const int keyField = pageKeyField();
    if (keyField < 0 || field(keyField)->name().compare(fieldName, Qt::CaseInsensitive) != 0)
        return locate(fieldName, key);
    const Field *f = field(keyField);
    const QVariant wanted = f->fromDatabase(key);
    // Pages grow as they go: a key far down is a few statements away, not hundreds.
    int limit = qMax(1, m_pageSize);
    while (canFetchMore() && (m_pageAfter.isNull() || QVariant::compare(m_pageAfter, wanted) == QPartialOrdering::Less)) {
        readPages(limit, 1, true);
        limit = qMin(limit * 2, 1 << 16);
    }
    // The rows are in the key's order: the one wanted is among the last read.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QVariant v = cellValue(row, f->index());
        if (!v.isNull() && v == wanted)
            return row;
    }
    return -1;
}

void Dataset::setMasterSource(DataSource *master)
{
    if (m_master && m_master->dataset())
        m_master->dataset()->m_details.removeAll(this);
    m_master = master;
    if (m_master && m_master->dataset())
        m_master->dataset()->m_details.append(this);
}

void Dataset::masterChanged() {}

QVariant Dataset::activeValue(int fieldIndex) const
{
    const Row *row = m_evalRow;
    if (!row) {
        if (isEditing())
            row = &m_buffer;
        else if (m_current >= 0 && m_current < int(m_rows.size()))
            row = &m_rows[size_t(m_current)];
    }
    if (!row || fieldIndex >= row->values.size())
        return {};
    return row->values[fieldIndex];
}

void Dataset::setActiveValue(int fieldIndex, const QVariant &value)
{
    const Field *f = m_fields[size_t(fieldIndex)].get();
    if (m_evalRow && f->kind() == Field::Kind::Calculated) {
        m_evalRow->values[fieldIndex] = value;
        return;
    }
    if (!isEditing())
        edit();
    const QVariant &old = m_buffer.values[fieldIndex];
    if (old.isNull() ? value.isNull() : (!value.isNull() && old == value))
        return;
    m_buffer.values[fieldIndex] = value;
    m_changed[fieldIndex] = true;
    m_modified = true;
    Q_EMIT rowChanged(m_current);
}

void Dataset::writeRow(Row &, const QVector<bool> &)
{
    throw Error(QStringLiteral("Дані «%1» відкриті лише для читання: їх не можна змінювати.").arg(objectName()));
}

void Dataset::deleteRow(const Row &)
{
    throw Error(QStringLiteral("Дані «%1» відкриті лише для читання: їх не можна змінювати.").arg(objectName()));
}

} // namespace zevra::data
