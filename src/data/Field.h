#pragma once

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zevra::data {

class Dataset;

enum class FieldType { Integer, SmallInt, Text, DateTime, Float };

// A column of a dataset, or a lookup or calculated value beside the columns.
// Reads and writes go to the dataset's active row: the row being edited, the
// row a filter or calculation is looking at, or the current row.
class Field
{
public:
    enum class Kind { Data, Lookup, Calculated };

    struct Lookup
    {
        QString keyField;       // a field of this dataset
        Dataset *dataset = nullptr;
        QString lookupKeyField; // a field of the lookup dataset
        QString resultField;    // the value shown
    };

    Field(Dataset *owner, int index, const QString &name, FieldType type, int size, Kind kind);

    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    Kind kind() const { return m_kind; }
    int index() const { return m_index; }
    Dataset *dataset() const { return m_owner; }
    // How its user writes numbers: the locale of its dataset's connection.
    const QLocale &locale() const;

    const QString &displayLabel() const { return m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    bool isDate() const { return m_type == FieldType::DateTime; }
    bool isNumeric() const { return m_type == FieldType::Integer || m_type == FieldType::SmallInt || m_type == FieldType::Float; }

    // Inclusive range a number must lie in; the defaults are the type's own.
    void setRange(qint64 min, qint64 max) { m_min = min; m_max = max; }

    const Lookup &lookup() const { return m_lookup; }
    void setLookup(const Lookup &lookup) { m_lookup = lookup; }

    // Reading. A null reads as empty text, 0, or the zero date 30.12.1899.
    // value() of a date-time field is a QDate when it has no time of day.
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    // The text a grid cell shows: short date for dates, plain text otherwise.
    QString displayText() const;

    // Writing puts the dataset in edit mode first. Values the field cannot take
    // throw ValidationError and change nothing.
    void setValue(const QVariant &value);
    void setAsString(const QString &text);
    void setAsDateTime(const QDateTime &value);
    void clear();

    // Converts any value to this field's type, or throws ValidationError.
    QVariant coerce(const QVariant &value) const;
    // Converts a value read from the database to this field's type; never throws.
    QVariant fromDatabase(const QVariant &raw) const;

    static QDateTime zeroDate();

private:
    // The short text of a day, made once per day and locale.
    QString dayText(const QDate &day) const;

    Dataset *m_owner;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    Kind m_kind;
    QString m_displayLabel;
    qint64 m_min;
    qint64 m_max;
    Lookup m_lookup;
    // A report writes the same few hundred days on row after row; the
    // locale's formatting of each is most of reading the row.
    mutable QHash<qint64, QString> m_dayTexts;
    mutable QLocale m_dayTextsLocale;
};

} // namespace zevra::data
