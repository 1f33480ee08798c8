#include "data/Field.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "base/Errors.h"
#include "dates/DateFormat.h"

#include <algorithm>
#include <limits>

namespace zevra::data {

namespace {

qint64 typeMinimum(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt: return std::numeric_limits<qint16>::min();
    case FieldType::Integer: return std::numeric_limits<qint32>::min();
    default: return std::numeric_limits<qint64>::min();
    }
}

qint64 typeMaximum(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt: return std::numeric_limits<qint16>::max();
    case FieldType::Integer: return std::numeric_limits<qint32>::max();
    default: return std::numeric_limits<qint64>::max();
    }
}

int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The milliseconds of a fraction of a second written after the point at
// `from` (PostgreSQL's text of a timestamp: one to six digits), -1 if it is none.
int millisecondsAt(const QString &text, int from)
{
    const int digits = int(text.size()) - from - 1;
    if (from >= text.size() || text.at(from) != u'.' || digits < 1 || digits > 9)
        return -1;
    const int first = digitsAt(text, from + 1, std::min(digits, 3));
    if (first < 0 || (digits > 3 && digitsAt(text, from + 4, digits - 3) < 0))
        return -1;
    return digits == 1 ? first * 100 : digits == 2 ? first * 10 : first;
}

// A stored date: "YYYY-MM-DD", or with " HH:MM:SS" (or "T"), perhaps with a
// fraction of a second. Read by hand and held as a QDate when it has no time
// of day: a local QDateTime asks the system for its time zone on every
// construction, which a screenful of rows (ten thousand employees) would feel.
QVariant parseStoredValue(const QString &text)
{
    const bool fraction = text.size() > 20 && text.size() <= 29 && text.at(19) == u'.';
    if ((text.size() == 10 || text.size() == 19 || fraction) && text.at(4) == u'-' && text.at(7) == u'-') {
        const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
        if (date.isValid() && text.size() == 10)
            return date;
        const int milliseconds = fraction ? millisecondsAt(text, 19) : 0;
        if (date.isValid() && milliseconds >= 0 && (text.at(10) == u' ' || text.at(10) == u'T') && text.at(13) == u':'
            && text.at(16) == u':') {
            const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2), milliseconds);
            if (time == QTime(0, 0))
                return date;
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    return {};
}

QDateTime parseStoredDateTime(const QString &text)
{
    const QVariant quick = parseStoredValue(text);
    if (quick.typeId() == QMetaType::QDate)
        return QDateTime(quick.toDate(), QTime(0, 0));
    if (quick.typeId() == QMetaType::QDateTime)
        return quick.toDateTime();
    for (const char *format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime value = QDateTime::fromString(text, QString::fromLatin1(format));
        if (value.isValid())
            return value;
    }
    return {};
}

} // namespace

Field::Field(Dataset *owner, int index, const QString &name, FieldType type, int size, Kind kind)
    : m_owner(owner), m_index(index), m_name(name), m_type(type), m_size(size), m_kind(kind),
      m_displayLabel(name), m_min(typeMinimum(type)), m_max(typeMaximum(type))
{
}

QDateTime Field::zeroDate() { return dates::zeroDate(); }

const QLocale &Field::locale() const
{
    return m_owner && m_owner->database() ? m_owner->database()->locale() : dates::appLocale();
}

QVariant Field::value() const
{
    if (m_kind == Kind::Lookup) {
        if (!m_lookup.dataset || !m_lookup.dataset->isActive())
            return {};
        const Field *key = m_owner->findField(m_lookup.keyField);
        if (!key || key->isNull())
            return {};
        const int row = m_lookup.dataset->locate(m_lookup.lookupKeyField, key->value());
        const Field *result = m_lookup.dataset->findField(m_lookup.resultField);
        if (row < 0 || !result)
            return {};
        return m_lookup.dataset->cellValue(row, result->index());
    }
    return m_owner->activeValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // A day without a time of day, as read (see parseStoredValue), is written
    // as it is: made a local date-time first, it would ask the system for its
    // time zone on every row of a report.
    if (m_type == FieldType::DateTime && v.typeId() == QMetaType::QDate)
        return dayText(v.toDate());
    if (m_type == FieldType::DateTime)
        return dates::dateTimeText(v.toDateTime());
    return v.toString();
}

QString Field::dayText(const QDate &day) const
{
    // Ten years of days at most are kept: a field that has seen more begins again.
    constexpr qsizetype mostKept = 4000;
    const QLocale &locale = dates::appLocale();
    if (m_dayTextsLocale != locale || m_dayTexts.size() >= mostKept) {
        m_dayTexts.clear();
        m_dayTextsLocale = locale;
    }
    auto text = m_dayTexts.constFind(day.toJulianDay());
    if (text == m_dayTexts.constEnd())
        text = m_dayTexts.insert(day.toJulianDay(), dates::shortDate(day, locale));
    return *text;
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : v.toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return zeroDate();
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt : zeroDate();
}

QString Field::displayText() const { return asString(); }

QVariant Field::coerce(const QVariant &value) const
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty() && m_type != FieldType::Text))
        return {};
    switch (m_type) {
    case FieldType::Text: {
        const QString text = value.toString();
        // PostgreSQL cannot store NUL at all, and SQLite's text would end there for every C reader.
        if (text.contains(QChar(u'\0')))
            throw ValidationError(QStringLiteral("Текст у полі «%1» містить недопустимий символ NUL.").arg(m_displayLabel));
        // Both engines count characters (code points), not UTF-16 units: an emoji is one.
        const qsizetype length = m_size > 0 ? text.toUcs4().size() : 0;
        if (m_size > 0 && length > m_size)
            throw ValidationError(QStringLiteral("Текст у полі «%1» задовгий: щонайбільше %2 знаків, а введено %3.")
                                      .arg(m_displayLabel).arg(m_size).arg(length));
        return text;
    }
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        qint64 number = 0;
        if (value.typeId() == QMetaType::QString)
            number = value.toString().trimmed().toLongLong(&ok);
        else if (value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            ok = d == double(qint64(d));
            number = qint64(d);
        } else
            number = value.toLongLong(&ok);
        if (!ok || number < m_min || number > m_max) {
            // The type's own bounds mean nothing to a clerk; a narrowed range (hours 0..24) does.
            const bool ownRange = m_min == typeMinimum(m_type) && m_max == typeMaximum(m_type);
            if (ownRange && !ok)
                throw ValidationError(QStringLiteral("«%1» не підходить для поля «%2»: потрібне ціле число.")
                                          .arg(shownInput(value.toString()), m_displayLabel));
            throw ValidationError(QStringLiteral("«%1» не підходить для поля «%2»: потрібне ціле число від %3 до %4.")
                                      .arg(shownInput(value.toString()), m_displayLabel).arg(m_min).arg(m_max));
        }
        return number;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? locale().toDouble(value.toString().trimmed(), &ok) : value.toDouble(&ok);
        if (!ok)
            throw ValidationError(QStringLiteral("«%1» не є числом (поле «%2»).").arg(shownInput(value.toString()), m_displayLabel));
        return d;
    }
    case FieldType::DateTime: {
        // A date without a time of day is held as a QDate (see parseStoredValue).
        if (value.typeId() == QMetaType::QDate) {
            if (!value.toDate().isValid())
                throw ValidationError(QStringLiteral("Неправильна дата в полі «%1».").arg(m_displayLabel));
            return value.toDate();
        }
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                throw ValidationError(QStringLiteral("Неправильна дата в полі «%1».").arg(m_displayLabel));
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        const QString text = value.toString();
        const QDateTime stored = parseStoredDateTime(text);
        if (stored.isValid())
            return stored.time() == QTime(0, 0) ? QVariant(stored.date()) : QVariant(stored);
        const QDate typed = dates::parseMasked(text);
        if (!typed.isValid())
            return {};
        return typed;
    }
    }
    return value;
}

QVariant Field::fromDatabase(const QVariant &raw) const
{
    if (raw.isNull())
        return {};
    switch (m_type) {
    case FieldType::Text: return raw.toString();
    case FieldType::Integer:
    case FieldType::SmallInt: return raw.toLongLong();
    case FieldType::Float: return raw.toDouble();
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = raw.toDateTime();
            return dt.isValid() && dt.time() == QTime(0, 0) ? QVariant(dt.date()) : raw;
        }
        if (raw.typeId() == QMetaType::QDate)
            return raw;
        const QString text = raw.toString();
        const QVariant quick = parseStoredValue(text);
        if (quick.isValid())
            return quick;
        const QDateTime dt = parseStoredDateTime(text);
        if (!dt.isValid())
            return {};
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    }
    return raw;
}

void Field::setValue(const QVariant &value)
{
    if (m_kind == Kind::Lookup) {
        Field *key = m_owner->fieldByName(m_lookup.keyField);
        if (value.isNull() || value.toString().isEmpty()) {
            key->clear();
            return;
        }
        const int row = m_lookup.dataset ? m_lookup.dataset->locate(m_lookup.resultField, value) : -1;
        if (row < 0)
            throw ValidationError(QStringLiteral("«%1» немає у списку (поле «%2»).").arg(shownInput(value.toString()), m_displayLabel));
        key->setValue(m_lookup.dataset->cellValue(row, m_lookup.dataset->fieldByName(m_lookup.lookupKeyField)->index()));
        return;
    }
    m_owner->setActiveValue(m_index, coerce(value));
}

void Field::setAsString(const QString &text) { setValue(text); }

void Field::setAsDateTime(const QDateTime &value) { setValue(value); }

void Field::clear() { setValue(QVariant()); }

} // namespace zevra::data
