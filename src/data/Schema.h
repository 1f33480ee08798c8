#pragma once

#include "data/Field.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace zevra::data {

// One column of a Zevra table or view, from which the DDL of both engines is
// made (tst_schema holds the engines' catalogs to it).
struct SchemaColumn
{
    const char *name;                 // as the database spells it
    FieldType type;
    int size = 0;                     // characters a text holds; 0: no limit
    const char16_t *title = nullptr;  // what the clerk calls it (the grids' titles); null: none
    bool notNull = false;
    bool primaryKey = false;
    // A key the engine numbers itself on insert (SQLite's rowid, PostgreSQL's identity).
    bool generated = false;
    // The whole numbers a column takes, where the schema narrows its type (minimum < maximum).
    int minimum = 0;
    int maximum = 0;
    // "table(column)" that the value must name, or null; a change of that key
    // follows to this column, and a row referred to is not deleted unless
    // deleting it deletes the referring row too.
    const char *references = nullptr;
    bool deletedWithReferred = false;
    // The schema version whose step added the column to a table made before
    // it (one Schema line and one step: addColumn); 0: it came with its table.
    int sinceVersion = 0;

    QString nameText() const { return QString::fromLatin1(name); }
    // The title, or the column's own name where it has none.
    QString titleText() const { return title ? QString::fromUtf16(title) : nameText(); }
    bool hasRange() const { return minimum < maximum; }
};

// A table or view: its columns in the order the schema creates them. A view's
// columns are its table's; their keys and nullability are the table's.
struct SchemaTable
{
    const char *name;
    bool isView;
    std::span<const SchemaColumn> columns;
    // The schema version that added it: the first version's tables are made by
    // createSchema, later ones by their upgrade step, all from this description.
    int sinceVersion = 1;
    // Only on a server: SQLite keeps the same fact in the file's header.
    bool serverOnly = false;
    // "a;b": the columns whose values order the rows wherever they are listed,
    // so that every program shows them alike, whatever the engine does with a
    // row it updates (PostgreSQL moves it to the end of the table's storage).
    const char *order = nullptr;
    // What the clerk calls the table (the change log's window, `zevra log`); null: its own name.
    const char16_t *title = nullptr;
    // "a;b": the columns that name one of its rows to the clerk, for a table
    // without a primary key (a one-row table has neither).
    const char *rowKey = nullptr;
    // A view: the table it selects its columns from, and the rows it keeps, on
    // SQLite (which stores dates as text) and on a server.
    const char *viewOf = nullptr;
    const char *viewWhereSqlite = nullptr;
    const char *viewWhereServer = nullptr;
    // Only on SQLite: what a server's rights make needless there.
    bool sqliteOnly = false;

    QString nameText() const { return QString::fromLatin1(name); }
    QString titleText() const { return title ? QString::fromUtf16(title) : nameText(); }
    QStringList orderColumns() const;
    // The primary key's columns, else those of rowKey.
    QStringList keyColumns() const;
    // Whether the column is there at that version of the schema.
    bool hasColumnAt(const SchemaColumn &column, int version) const
    {
        return (column.sinceVersion ? column.sinceVersion : sinceVersion) <= version;
    }
    const SchemaColumn *findColumn(QStringView column) const;
    // For code that names a column of ours: one the table lacks throws zevra::Error.
    const SchemaColumn &column(QStringView column) const;
};

// An index of a table, made with its table's version or by a later step.
struct SchemaIndex
{
    const char *name;
    const char *table;
    const char *columns; // "a, b"
    bool unique = false;
    int sinceVersion = 1;

    QString nameText() const { return QString::fromLatin1(name); }
};

// The one description of the Zevra database that code asks for a column's
// type, size and title. Names match without regard to letter case, as both
// engines compare them.
class Schema
{
public:
    // The tables in the order the schema creates them, then the view.
    static std::span<const SchemaTable> all();
    // The first version's tables, without the view: what every Zevra database
    // holds, and what the import fills.
    static QStringList tableNames();
    // Whether the table is there on that engine.
    static bool isOn(const SchemaTable &table, bool sqlite) { return sqlite ? !table.serverOnly : !table.sqliteOnly; }

    static std::span<const SchemaIndex> indexes();
    static const SchemaIndex &index(QStringView name);

    // The first version's tables, their indexes and the view, on either engine:
    // what createSchema runs before the steps.
    static QStringList firstVersionStatements(bool sqlite);

    // A table's CREATE TABLE on either engine, with the columns it had at its
    // own version (a column added later comes by its step's addColumnStatement),
    // its sizes and ranges as named constraints, its keys and references.
    static QString createStatement(const SchemaTable &table, bool sqlite);
    static QString addColumnStatement(const SchemaTable &table, const SchemaColumn &column, bool sqlite);
    static QString createIndexStatement(const SchemaIndex &index);
    static QString createViewStatement(const SchemaTable &view, bool sqlite);

    static const SchemaTable *findTable(QStringView table);
    static const SchemaColumn *findColumn(QStringView table, QStringView column);

    // For code that names a table or column of ours; a name the schema lacks
    // is that code's fault and throws zevra::Error.
    static const SchemaTable &table(QStringView table);
    static const SchemaColumn &column(QStringView table, QStringView column);

    // The name of the constraint that holds a text column to its size on
    // SQLite: "works_f_rab_size".
    static QString sizeConstraint(const SchemaTable &table, const SchemaColumn &column);
    // The one that holds a number to its range: "tabel_hour_range", "work_week_week_day_range".
    static QString rangeConstraint(const SchemaTable &table, const SchemaColumn &column);
};

} // namespace zevra::data
