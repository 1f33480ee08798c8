#include "data/Schema.h"

#include "data/Errors.h"

namespace zevra::data {

namespace {

using T = FieldType;

// works, and the view of it
constexpr SchemaColumn tabN{.name = "tab_N", .type = T::Integer, .title = u"Таб №", .notNull = true, .primaryKey = true};
constexpr SchemaColumn fRab{.name = "f_rab", .type = T::Text, .size = 15, .title = u"Прізвище"};
constexpr SchemaColumn nameRab{.name = "name_rab", .type = T::Text, .size = 15, .title = u"Ім'я"};
constexpr SchemaColumn oRab{.name = "o_rab", .type = T::Text, .size = 15, .title = u"По батькові"};
constexpr SchemaColumn dataBegin{.name = "data_begin", .type = T::DateTime, .title = u"Дата прийому"};
constexpr SchemaColumn dataEnd{.name = "data_end", .type = T::DateTime, .title = u"Дата звільнення"};
constexpr SchemaColumn works[] = {tabN, fRab, nameRab, oRab, dataBegin, dataEnd};
constexpr SchemaColumn nowWorks[] = {tabN, nameRab, fRab, oRab, dataBegin};

constexpr SchemaColumn reason[] = {
    {.name = "id_nevih", .type = T::Integer, .title = u"Номер", .notNull = true, .primaryKey = true},
    {.name = "name_nevih", .type = T::Text, .size = 25, .title = u"Назва причини"},
};

constexpr SchemaColumn tabel[] = {
    {.name = "tabel_tab_N", .type = T::Integer, .notNull = true},
    {.name = "tabel_data", .type = T::DateTime, .title = u"Дата невиходу"},
    {.name = "tabel_id_nevih", .type = T::Integer, .title = u"Назва невиходу", .notNull = true},
    {.name = "tabel_hour", .type = T::SmallInt, .title = u"Години", .minimum = 0, .maximum = 24},
};

constexpr SchemaColumn dataPer[] = {
    {.name = "Data", .type = T::DateTime},
};

constexpr SchemaColumn users[] = {
    {.name = "user_name", .type = T::Text, .size = 50, .title = u"Логін"},
    {.name = "user_pasw", .type = T::Text},
};

constexpr SchemaTable tables[] = {
    {"works", false, works},
    {"reason", false, reason},
    {"tabel", false, tabel},
    {"data_per", false, dataPer},
    {"users", false, users},
    {"Now_works", true, nowWorks},
};

bool sameName(const char *name, QStringView other)
{
    return QLatin1String(name).compare(other, Qt::CaseInsensitive) == 0;
}

} // namespace

const SchemaColumn *SchemaTable::findColumn(QStringView column) const
{
    for (const SchemaColumn &c : columns)
        if (sameName(c.name, column))
            return &c;
    return nullptr;
}

const SchemaColumn &SchemaTable::column(QStringView column) const
{
    if (const SchemaColumn *c = findColumn(column))
        return *c;
    throw Error(QStringLiteral("У схемі бази даних Зеври немає стовпця «%1.%2».").arg(nameText(), column));
}

std::span<const SchemaTable> Schema::all() { return tables; }

QStringList Schema::tableNames()
{
    QStringList names;
    for (const SchemaTable &t : tables)
        if (!t.isView)
            names << t.nameText();
    return names;
}

const SchemaTable *Schema::findTable(QStringView table)
{
    for (const SchemaTable &t : tables)
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

const SchemaColumn *Schema::findColumn(QStringView table, QStringView column)
{
    const SchemaTable *t = findTable(table);
    return t ? t->findColumn(column) : nullptr;
}

const SchemaTable &Schema::table(QStringView table)
{
    if (const SchemaTable *t = findTable(table))
        return *t;
    throw Error(QStringLiteral("У схемі бази даних Зеври немає таблиці «%1».").arg(table));
}

const SchemaColumn &Schema::column(QStringView table, QStringView column)
{
    return Schema::table(table).column(column);
}

QString Schema::sizeConstraint(const SchemaTable &table, const SchemaColumn &column)
{
    return QStringLiteral("%1_%2_size").arg(table.nameText(), column.nameText());
}

} // namespace zevra::data
