#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace zevra::data {

class Database;

// What a row of the calendar's, the codes' and the enterprise's tables must
// hold beyond what the engine's constraints say: those tables came with later
// versions, and the files made before hold no such checks. TableObject applies
// the rules before every insert and update, so that every window refuses
// alike, through a ValidationError that names the value and, for a key taken
// already, the row it would repeat. A rule may put a value into its one form
// (a code's Latin look-alikes folded into Cyrillic) before it is written.
class RowRules
{
public:
    // The row about to be written, by column name (without regard to case);
    // a column the dataset does not hold is not there.
    class Row
    {
    public:
        // `rowId`: the engine's identity of the row read (null for a new row), so that a key checked is not found in itself.
        Row(bool isNew, const QVariant &rowId) : m_isNew(isNew), m_rowId(rowId) {}
        void add(const QString &column, QVariant *value, bool changed);

        bool isNew() const { return m_isNew; }
        const QVariant &rowId() const { return m_rowId; }
        bool has(QStringView column) const { return find(column) != nullptr; }
        QVariant value(QStringView column) const;
        QString text(QStringView column) const { return value(column).toString().trimmed(); }
        // Whether it is written: every column of a new row, a changed one of an old.
        bool isWritten(QStringView column) const;
        void setValue(QStringView column, const QVariant &value);

    private:
        struct Column
        {
            QString name;
            QVariant *value;
            bool changed;
        };
        const Column *find(QStringView column) const;

        QList<Column> m_columns;
        bool m_isNew;
        QVariant m_rowId;
    };

    // Throws ValidationError for a row the table's rules refuse; nothing for a table without rules.
    static void apply(const Database &db, QStringView table, Row &row);
    // Throws ValidationError, naming what holds to it, for a row that may not be deleted.
    static void applyToDelete(const Database &db, QStringView table, const Row &row);
};

} // namespace zevra::data
