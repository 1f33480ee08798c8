#include "widgets/DatasetModel.h"

#include "widgets/ErrorHandler.h"

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/Field.h"
#include "dates/DateFormat.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QPixmap>

namespace zevra::widgets {

using data::Dataset;
using data::Field;
using data::FieldType;

namespace {

// The row indicator: a triangle on the current row, an I-beam while it is
// edited, an asterisk on a new row.
QPixmap indicatorPixmap(DatasetModel::Indicator kind)
{
    static QPixmap cache[4];
    QPixmap &pixmap = cache[int(kind)];
    if (!pixmap.isNull() || kind == DatasetModel::Indicator::None)
        return pixmap;
    pixmap = QPixmap(9, 11);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::black);
    switch (kind) {
    case DatasetModel::Indicator::Current: {
        QPainterPath path;
        path.moveTo(2, 1.5);
        path.lineTo(7.5, 5.5);
        path.lineTo(2, 9.5);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case DatasetModel::Indicator::Editing:
        p.drawLine(QPointF(4.5, 1), QPointF(4.5, 10));
        p.drawLine(QPointF(2.5, 1), QPointF(6.5, 1));
        p.drawLine(QPointF(2.5, 10), QPointF(6.5, 10));
        break;
    case DatasetModel::Indicator::Inserting:
        p.drawLine(QPointF(4.5, 2), QPointF(4.5, 9));
        p.drawLine(QPointF(1.5, 3.5), QPointF(7.5, 7.5));
        p.drawLine(QPointF(1.5, 7.5), QPointF(7.5, 3.5));
        break;
    case DatasetModel::Indicator::None:
        break;
    }
    return pixmap;
}

} // namespace

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataSource(data::DataSource *source)
{
    beginResetModel();
    disconnectDataset();
    m_source = source;
    m_dataset = source ? source->dataset() : nullptr;
    connectDataset();
    resolveFields();
    endResetModel();
    Q_EMIT columnsResolved();
}

void DatasetModel::connectDataset()
{
    if (!m_dataset)
        return;
    Dataset *d = m_dataset;
    // The dataset announces each change before it makes it, as the views need.
    m_connections << connect(d, &Dataset::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    m_connections << connect(d, &Dataset::rowsReset, this, &DatasetModel::datasetReset);
    m_connections << connect(d, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    m_connections << connect(d, &Dataset::rowInserted, this, [this](int row) {
        if (m_indicatorRow >= row)
            ++m_indicatorRow;
        endInsertRows();
        indicatorMoved();
    });
    m_connections << connect(d, &Dataset::rowsAboutToBeAppended, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    m_connections << connect(d, &Dataset::rowsAppended, this, [this](int, int) {
        m_fetchFailed = false;
        endInsertRows();
    });
    m_connections << connect(d, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    m_connections << connect(d, &Dataset::rowRemoved, this, [this](int row) {
        if (m_indicatorRow > row)
            --m_indicatorRow;
        else if (m_indicatorRow == row)
            m_indicatorRow = -1;
        endRemoveRows();
        indicatorMoved();
    });
    m_connections << connect(d, &Dataset::rowChanged, this, &DatasetModel::rowChangedAt);
    m_connections << connect(d, &Dataset::currentRowChanged, this, [this](int) { indicatorMoved(); });
    m_connections << connect(d, &Dataset::stateChanged, this, [this](Dataset::State) { indicatorMoved(); });
}

void DatasetModel::disconnectDataset()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    for (const auto &c : std::as_const(m_lookupConnections))
        disconnect(c);
    m_lookupConnections.clear();
}

void DatasetModel::datasetReset()
{
    m_fetchFailed = false;
    resolveFields();
    m_indicatorRow = m_dataset ? m_dataset->currentRow() : -1;
    endResetModel();
    Q_EMIT columnsResolved();
}

void DatasetModel::resolveFields()
{
    m_fields.clear();
    if (!m_dataset)
        return;
    if (m_columns.isEmpty()) {
        for (Field *f : m_dataset->fields())
            m_fields << f;
    } else {
        for (const Column &c : std::as_const(m_columns))
            m_fields << m_dataset->findField(c.fieldName);
    }
    // A field's messages name it as the clerk sees it: by its column title.
    for (int i = 0; i < m_columns.size(); ++i)
        if (Field *f = m_fields.value(i); f && f->displayLabel() == f->name() && !m_columns[i].title.isEmpty())
            f->setDisplayLabel(m_columns[i].title);
    watchLookups();
}

void DatasetModel::watchLookups()
{
    for (const auto &c : std::as_const(m_lookupConnections))
        disconnect(c);
    m_lookupConnections.clear();
    QList<Dataset *> watched;
    for (Field *f : std::as_const(m_fields)) {
        if (!f || f->kind() != Field::Kind::Lookup || !f->lookup().dataset || watched.contains(f->lookup().dataset))
            continue;
        Dataset *source = f->lookup().dataset;
        watched << source;
        // A name changed in the lookup table shows at once in every row using it.
        auto refresh = [this] {
            if (rowCount() > 0 && columnCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        };
        m_lookupConnections << connect(source, &Dataset::rowsReset, this, refresh);
        m_lookupConnections << connect(source, &Dataset::rowChanged, this, refresh);
        m_lookupConnections << connect(source, &Dataset::rowRemoved, this, refresh);
    }
}

void DatasetModel::rowChangedAt(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

void DatasetModel::indicatorMoved()
{
    const int old = m_indicatorRow;
    m_indicatorRow = m_dataset && m_dataset->isActive() ? m_dataset->currentRow() : -1;
    const int rows = rowCount();
    for (int r : {old, m_indicatorRow})
        if (r >= 0 && r < rows)
            Q_EMIT headerDataChanged(Qt::Vertical, r, r);
}

int DatasetModel::addColumn(const QString &fieldName, const QString &title, int width)
{
    beginResetModel();
    Column c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    m_columns << c;
    resolveFields();
    endResetModel();
    Q_EMIT columnsResolved();
    return int(m_columns.size()) - 1;
}

void DatasetModel::setColumnBackground(int column, const QColor &color)
{
    if (column < 0 || column >= m_columns.size())
        return; // only declared columns carry a look of their own
    m_columns[column].background = color;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

void DatasetModel::setColumnFont(int column, const QFont &font)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].font = font;
    m_columns[column].hasFont = true;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::FontRole});
}

Field *DatasetModel::fieldAt(int column) const
{
    if (!m_dataset || column < 0)
        return nullptr;
    if (column < m_fields.size() && m_fields[column])
        return m_fields[column];
    if (column < m_columns.size())
        return m_dataset->findField(m_columns[column].fieldName);
    return nullptr;
}

int DatasetModel::columnOfField(const QString &fieldName) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (const Field *f = fieldAt(c); f && f->name().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString DatasetModel::titleAt(int column) const
{
    if (column < m_columns.size())
        return m_columns[column].title;
    const Field *f = fieldAt(column);
    return f ? f->displayLabel() : QString();
}

void DatasetModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DatasetModel::isReadOnly() const
{
    return m_readOnly || !m_dataset || (m_dataset->isActive() && !m_dataset->canModify());
}

bool DatasetModel::isColumnEditable(int column) const
{
    if (isReadOnly())
        return false;
    const Field *f = fieldAt(column);
    if (!f || f->kind() == Field::Kind::Calculated)
        return false;
    return f->kind() != Field::Kind::Lookup || (f->lookup().dataset && !f->lookup().keyField.isEmpty());
}

DatasetModel::Indicator DatasetModel::indicatorAt(int row) const
{
    if (!m_dataset || !m_dataset->isActive() || row != m_dataset->currentRow())
        return Indicator::None;
    switch (m_dataset->state()) {
    case Dataset::State::Insert: return Indicator::Inserting;
    case Dataset::State::Edit: return Indicator::Editing;
    default: return Indicator::Current;
    }
}

QString DatasetModel::displayText(int row, int column) const
{
    const Field *f = fieldAt(column);
    if (!f)
        return {};
    const QVariant v = m_dataset->cellValue(row, f->index());
    if (v.isNull())
        return {};
    switch (f->type()) {
    case FieldType::DateTime:
        return v.typeId() == QMetaType::QDate ? dates::shortDate(v.toDate()) : dates::dateTimeText(v.toDateTime());
    case FieldType::Float: return f->locale().toString(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore() && !m_fetchFailed;
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // The view asks again at every scroll: a failure is told once, and the
    // view asks no more until rows come by another way (a key, a refresh).
    if (canFetchMore(parent))
        m_fetchFailed = !guarded(qobject_cast<QWidget *>(QObject::parent()), [&] { m_dataset->fetchMore(); });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isActive())
        return 0;
    return m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? int(m_fields.size()) : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), column);
    case Qt::EditRole: {
        const Field *f = fieldAt(column);
        return f ? m_dataset->cellValue(index.row(), f->index()) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const Field *f = fieldAt(column);
        const bool number = f && f->isNumeric() && f->kind() == Field::Kind::Data;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
        if (column < m_columns.size() && m_columns[column].background.isValid())
            return m_columns[column].background;
        return {};
    case Qt::FontRole:
        if (column < m_columns.size() && m_columns[column].hasFont)
            return m_columns[column].font;
        return {};
    case FieldRole: {
        const Field *f = fieldAt(column);
        return f ? f->name() : QString();
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return titleAt(section);
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    if (role == Qt::DecorationRole) {
        const QPixmap p = indicatorPixmap(indicatorAt(section));
        return p.isNull() ? QVariant() : QVariant(p);
    }
    if (role == IndicatorRole)
        return int(indicatorAt(section));
    if (role == Qt::DisplayRole)
        return QString();
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isColumnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace zevra::widgets
