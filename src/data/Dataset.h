#pragma once

#include "data/Field.h"

#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace zevra::data {

class Database;
class DataSource;
struct SchemaColumn;

// A set of rows fetched from the database when it opens (a static cursor),
// with a current row, an edit state and field objects: the base of table
// and query objects. Writes go through the subclass, one statement per post
// or delete. With a page size it fetches on demand: a page on open, the next
// page read by its order's key when asked (fetchMore), the rest whenever an
// operation needs every row (last, locate, a new row, a moved key).
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Dataset &)>;
    using FilterHandler = std::function<bool(Dataset &)>;

    explicit Dataset(Database *database, QObject *parent = nullptr);
    ~Dataset() override;

    Database *database() const { return m_database; }

    // Declared fields; without any, the result's columns become the fields.
    Field *addField(const QString &name, FieldType type, int size = 0);
    // A column of ours, with the schema's name, type and size.
    Field *addField(const SchemaColumn &column);
    Field *addLookupField(const QString &name, int size, const Field::Lookup &lookup);
    Field *addCalculatedField(const QString &name, FieldType type, int size = 0);
    QList<Field *> fields() const;
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.at(size_t(index)).get(); }
    Field *findField(const QString &name) const;        // case-insensitive; null if none
    Field *fieldByName(const QString &name) const;      // throws Error if none

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    virtual bool canModify() const;

    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Fetches the rows again, keeping the current row where it can.
    void refresh();

    // Rows fetched a page at a time (0: all on open). Only a dataset whose
    // order is a unique key reads by pages; any other ignores it.
    void setPageSize(int rows) { m_pageSize = qMax(0, rows); }
    // The page a grid of thousands fetches: some screenfuls, one quick query.
    static constexpr int gridPage = 256;
    int pageSize() const { return m_pageSize; }
    // Whether rows after the fetched ones may still be in the database.
    bool canFetchMore() const { return isActive() && !m_allFetched; }
    // The next page (at least one row, unless none is left).
    void fetchMore();
    // Fetches pages until `rows` rows are fetched or none is left.
    void fetchUntil(int rows);
    // Fetches every row not fetched yet, in one statement.
    void fetchRest();

    // The rows fetched so far (all of them unless canFetchMore()).
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int currentRow() const { return m_current; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    // Moving posts a row in edit first and lets detail datasets do the same;
    // if either refuses (throws), the current row stays.
    void moveTo(int row);

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }

    void edit();     // on an empty dataset starts a new row
    void append();   // a new row at the end
    void insert();   // a new row above the current one
    void post();
    void cancel();
    void remove();
    // Posts a changed row, drops an unchanged new one.
    void checkBrowseMode();

    // A widget showing the current row may hold typing not yet in it (a grid's
    // open cell editor). Before a post or a move the dataset asks each such
    // widget to take its typing into the row; a widget that cannot (a value the
    // field refuses) throws, and the post or move does not happen.
    void addRecordUpdater(const QObject *owner, std::function<void()> update);
    void removeRecordUpdater(const QObject *owner);
    void updateRecord();

    // BeforePost may throw zevra::Abort: the row stays in edit with its values.
    void setBeforePost(Handler handler) { m_beforePost = std::move(handler); }
    // BeforeDelete sees the row about to go; throwing keeps it.
    void setBeforeDelete(Handler handler) { m_beforeDelete = std::move(handler); }
    void setCalcFields(Handler handler) { m_calcFields = std::move(handler); }
    // Runs the calculated fields of a fetched row again, for a value that
    // depends on more than the row (a mark the clerk toggles), and shows it.
    void recalculate(int row);
    void setFilterRecord(FilterHandler handler) { m_filterRecord = std::move(handler); }
    void setFiltered(bool filtered);

    // The values of any row, the edit buffer for the row in edit.
    QVariant cellValue(int row, int fieldIndex) const;
    // Index of the first row whose field equals value, or -1; rows not
    // fetched yet are fetched when the fetched ones hold none.
    int locate(const QString &fieldName, const QVariant &value) const;
    // Index of the row whose key of the order (the one pages are read by) is
    // `key`, or -1: pages are read up to that key and no further, fewer
    // statements the farther it is. Any other dataset: as locate() by `fieldName`.
    int locateInOrder(const QString &fieldName, const QVariant &key);

    // Master-detail: the master's current row decides what this dataset holds.
    DataSource *masterSource() const { return m_master; }
    void setMasterSource(DataSource *master);

    // For Field: the row a read or write goes to.
    QVariant activeValue(int fieldIndex) const;
    void setActiveValue(int fieldIndex, const QVariant &value);

Q_SIGNALS:
    void opened();
    void closed();
    // Every change of the rows is announced before it is made and reported
    // after, as item views need: a view never reads a row that is not yet (or
    // no longer) there. A reset announced always ends, a failed read too.
    void rowsAboutToBeReset();
    void rowsReset();
    void currentRowChanged(int row);
    void stateChanged(zevra::data::Dataset::State state);
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // Rows fetched on demand, added after the last: announced, then there.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);

protected:
    struct Row
    {
        QVector<QVariant> values;   // one per field, calculated ones included
        QVector<QVariant> original; // as read from the database, for the optimistic check
        QVariant rowId;
        bool isNew = false;
    };

    // The subclass fills rows with raw values, one per data field in order.
    struct Fetched
    {
        QVector<QVariant> raw;
        QVariant rowId;
    };
    // Runs the select and reports rows through `sink`; may create default fields.
    virtual void fetch(const std::function<void(Fetched &&)> &sink) = 0;
    // The rows after `after` (null: from the first) in the order, at most
    // `limit` of them (0: all), through `sink`; `after` becomes the key of the
    // last row read. Returns how many rows were read, or -1 where the order is
    // not by a unique key (the dataset then fetches all at once).
    virtual int fetchPage(QVariant &after, int limit, const std::function<void(Fetched &&)> &sink);
    // The field whose values a write must keep in the order (a page is read by
    // them), or -1 where the dataset is not read by pages.
    virtual int pageKeyField() const { return -1; }
    // Writes a new or changed row (updating rowId and original), or deletes one.
    virtual void writeRow(Row &row, const QVector<bool> &changed);
    virtual void deleteRow(const Row &row);
    // Fills a new row's master values; they do not count as a change.
    virtual void initNewRow(Row &row);
    // The master moved: fetch again for its new row.
    virtual void masterChanged();

    Field *addFieldOfKind(const QString &name, FieldType type, int size, Field::Kind kind);
    bool hasDeclaredFields() const { return !m_fields.empty(); }
    void storeRaw(Row &row, const QVector<QVariant> &raw) const;
    QVector<int> dataFieldIndexes() const;
    void requireModifiable() const;

private:
    void fetchAll();
    std::function<void(Fetched &&)> acceptInto(std::vector<Row> &rows);
    // Reads pages of `limit` rows (0: the rest) after the last fetched row
    // until `wanted` more rows are accepted (the filter may refuse a whole
    // page) or none is left; `announce` tells the rows' watchers.
    void readPages(int limit, qint64 wanted, bool announce);
    // The key of the last row fetched as read, where rows are read by pages.
    QVariant lastFetchedKey() const;
    // Runs the calculated fields on a row.
    void calculate(Row &row);
    void setState(State state);
    void setCurrent(int row);
    void insertNewRow(bool atEnd);
    void notifyDetailsBeforeScroll();
    void notifyDetailsAfterScroll();

    Database *m_database;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows;
    Row m_buffer;
    QVector<bool> m_changed;
    Row *m_evalRow = nullptr;
    int m_current = -1;
    bool m_eof = true;
    State m_state = State::Inactive;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_filtered = false;
    int m_pageSize = 0;
    bool m_allFetched = true;
    bool m_readingPages = false;
    QVariant m_pageAfter;
    Handler m_beforePost;
    Handler m_beforeDelete;
    Handler m_calcFields;
    FilterHandler m_filterRecord;
    DataSource *m_master = nullptr;
    QList<Dataset *> m_details;
    QList<QPair<const QObject *, std::function<void()>>> m_recordUpdaters;
};

} // namespace zevra::data
