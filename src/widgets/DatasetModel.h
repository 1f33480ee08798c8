#pragma once

#include "data/DataSource.h"
#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVector>

namespace zevra::data {
class Field;
}

namespace zevra::widgets {

// Shows a dataset's rows as a table: one column per declared grid column (or
// per field when none is declared), the row indicator in the vertical header.
// The dataset stays the one truth: the model only reads it and follows its
// signals; edits go through the fields, never through setData.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What the vertical header reports for a row, for painting and for tests.
    enum Roles { IndicatorRole = Qt::UserRole + 1, FieldRole };
    enum class Indicator { None, Current, Editing, Inserting };

    struct Column
    {
        QString fieldName;
        QString title;
        int width = 0; // 0: a width that fits the field
        QColor background;
        QFont font;
        bool hasFont = false;
    };

    explicit DatasetModel(QObject *parent = nullptr);

    void setDataSource(data::DataSource *source);
    data::DataSource *dataSource() const { return m_source; }
    data::Dataset *dataset() const { return m_dataset; }

    int addColumn(const QString &fieldName, const QString &title, int width = 0);
    const Column &column(int index) const { return m_columns.at(index); }
    void setColumnBackground(int column, const QColor &color);
    void setColumnFont(int column, const QFont &font);
    // Declared columns, or the dataset's fields when none are declared.
    bool hasDeclaredColumns() const { return !m_columns.isEmpty(); }

    // The field behind a column; null while the dataset has no such field
    // (a table object without declared fields makes them when it opens).
    data::Field *fieldAt(int column) const;
    int columnOfField(const QString &fieldName) const;
    QString titleAt(int column) const;
    bool isColumnEditable(int column) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    Indicator indicatorAt(int row) const;

    // The text a cell shows, as the grid paints it.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A dataset fetched on demand: the view asks for its next page when the
    // clerk scrolls to the end of the rows fetched so far.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // The columns were resolved again (the dataset opened or closed).
    void columnsResolved();

private:
    void connectDataset();
    void disconnectDataset();
    void resolveFields();
    void watchLookups();
    void datasetReset();
    void rowChangedAt(int row);
    void indicatorMoved();

    QPointer<data::DataSource> m_source;
    QPointer<data::Dataset> m_dataset;
    QVector<Column> m_columns;
    QVector<data::Field *> m_fields; // resolved per column
    QList<QMetaObject::Connection> m_connections;
    QList<QMetaObject::Connection> m_lookupConnections;
    int m_indicatorRow = -1;
    bool m_readOnly = false;
    bool m_fetchFailed = false;
};

} // namespace zevra::widgets
