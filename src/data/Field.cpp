#include "data/Field.h"

#include "data/Dataset.h"
#include "data/Errors.h"
#include "dates/DateFormat.h"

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

// The two forms we store, read without QDateTimeParser, which costs more than
// the rest of fetching a row: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" (or with "T").
QDateTime parseCommonStoredForm(const QString &text)
{
    const qsizetype n = text.size();
    if (n != 10 && n != 19)
        return {};
    auto digits = [&](qsizetype from, qsizetype count, int &value) {
        value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || text[4] != u'-' || !digits(5, 2, month) || text[7] != u'-' || !digits(8, 2, day))
        return {};
    if (n == 19 && ((text[10] != u' ' && text[10] != u'T') || !digits(11, 2, hour) || text[13] != u':'
                    || !digits(14, 2, minute) || text[16] != u':' || !digits(17, 2, second)))
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime parseStoredDateTime(const QString &text)
{
    if (const QDateTime common = parseCommonStoredForm(text); common.isValid())
        return common;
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
    if (m_type == FieldType::DateTime)
        return dates::dateTimeText(v.toDateTime());
    return v.toString();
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
        if (m_size > 0 && text.size() > m_size)
            throw ValidationError(QStringLiteral("Текст у полі «%1» задовгий: щонайбільше %2 знаків, а введено %3.")
                                      .arg(m_displayLabel).arg(m_size).arg(text.size()));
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
        if (!ok || number < m_min || number > m_max)
            throw ValidationError(QStringLiteral("«%1» не підходить для поля «%2»: потрібне ціле число від %3 до %4.")
                                      .arg(value.toString(), m_displayLabel).arg(m_min).arg(m_max));
        return number;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? dates::appLocale().toDouble(value.toString().trimmed(), &ok)
                                                              : value.toDouble(&ok);
        if (!ok)
            throw ValidationError(QStringLiteral("«%1» не є числом (поле «%2»).").arg(value.toString(), m_displayLabel));
        return d;
    }
    case FieldType::DateTime: {
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (value.typeId() == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                throw ValidationError(QStringLiteral("Неправильна дата в полі «%1».").arg(m_displayLabel));
            return value.toDateTime();
        }
        const QString text = value.toString();
        const QDateTime stored = parseStoredDateTime(text);
        if (stored.isValid())
            return stored;
        const QDate typed = dates::parseMasked(text);
        if (!typed.isValid())
            return {};
        return QDateTime(typed, QTime(0, 0));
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
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return QDateTime(raw.toDate(), QTime(0, 0));
        const QDateTime dt = parseStoredDateTime(raw.toString());
        return dt.isValid() ? QVariant(dt) : QVariant();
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
            throw ValidationError(QStringLiteral("«%1» немає у списку (поле «%2»).").arg(value.toString(), m_displayLabel));
        key->setValue(m_lookup.dataset->cellValue(row, m_lookup.dataset->fieldByName(m_lookup.lookupKeyField)->index()));
        return;
    }
    m_owner->setActiveValue(m_index, coerce(value));
}

void Field::setAsString(const QString &text) { setValue(text); }

void Field::setAsDateTime(const QDateTime &value) { setValue(value); }

void Field::clear() { setValue(QVariant()); }

} // namespace zevra::data
