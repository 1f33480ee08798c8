#include "app/DemoStructure.h"

#include "app/BatchInsert.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/LogChainLoad.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QStringList>

namespace zevra::app {

namespace {

struct DemoUnit
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *parent;
    const char16_t *head;
    // The positions of the unit's employees, the first the most common.
    QStringList positions;
};

const QList<DemoUnit> &demoUnits()
{
    static const QList<DemoUnit> units{
        {u"ВИР", u"Виробництво", nullptr, u"Кравченко О. П.", {QStringLiteral("Інженер-технолог")}},
        {u"МЦ", u"Механічний цех", u"ВИР", u"Бондаренко С. В.", {QStringLiteral("Токар"), QStringLiteral("Фрезерувальник"), QStringLiteral("Майстер")}},
        {u"СЦ", u"Складальний цех", u"ВИР", u"Мельник А. І.", {QStringLiteral("Слюсар-складальник"), QStringLiteral("Контролер ВТК"), QStringLiteral("Майстер")}},
        {u"УПР", u"Управління", nullptr, u"Шевченко Т. Г.", {QStringLiteral("Економіст")}},
        {u"БУХ", u"Бухгалтерія", u"УПР", u"Коваленко О. П.", {QStringLiteral("Бухгалтер"), QStringLiteral("Головний бухгалтер")}},
        {u"ВК", u"Відділ кадрів", u"УПР", u"Ткаченко І. М.", {QStringLiteral("Інспектор з кадрів"), QStringLiteral("Табельник")}},
    };
    return units;
}

QString isoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QVariant nothing() { return QVariant(QMetaType(QMetaType::Double)); }

using Rows = data::LogChainLoad::Rows;

// Rows of one table and their log rows, the loads one after another so that
// the log holds each table's rows together, in the order they were made.
void loadLogged(data::Database &database, const char16_t *table, const QStringList &columns, Rows &&rows)
{
    data::LogChainLoad load(database, *data::ChangeLog::findAudited(QStringView(table)), columns);
    load.add(std::move(rows));
    load.finish();
}

} // namespace

void writeDemoStructure(data::Database &database, const QList<QDate> &hired, const QList<bool> &female, const QDate &today)
{
    for (const DemoUnit &unit : demoUnits())
        database.exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent, unit_head) VALUES (?, ?, ?, ?)"),
                      {QString::fromUtf16(unit.code), QString::fromUtf16(unit.name),
                       unit.parent ? QVariant(QString::fromUtf16(unit.parent)) : QVariant(QMetaType(QMetaType::QString)),
                       QString::fromUtf16(unit.head)});

    // A generator of its own, so that the rest of the demo stays as it was.
    QRandomGenerator random(20270103u);
    const QList<DemoUnit> &units = demoUnits();
    const data::AuditedTable &records = *data::ChangeLog::findAudited(u"employee_record");
    data::ChangeLog::pauseInsertLogging(database, records);
    BatchInsert record(database, QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit, rec_position, "
                                                "rec_day_hours, rec_week_days, rec_share) VALUES "),
                       7, 100);
    Rows people;
    // Most work in the shops, the leaf units; the two heads of division have few.
    const QList<int> weights{1, 8, 7, 1, 2, 1};
    const int total = 20;
    const QDate transferMonth(today.year() - (today.month() > 1 ? 0 : 1), today.month() > 1 ? today.month() - 1 : 12, 10);
    for (qsizetype i = 0; i < hired.size(); ++i) {
        const int number = int(i) + 1;
        int pick = random.bounded(total);
        int u = 0;
        while (pick >= weights[u])
            pick -= weights[u++];
        const DemoUnit &unit = units[u];
        const QString position = unit.positions[random.bounded(int(unit.positions.size()))];
        // One in ten part-time: half the rate; one in twenty on a six-hour day.
        const int kind = random.bounded(20);
        const QVariant share = kind < 2 ? QVariant(0.5) : nothing();
        const QVariant hours = kind == 2 ? QVariant(6.0) : nothing();
        record.add({number, isoDate(hired[i]), QString::fromUtf16(unit.code), position, hours, QVariant(QMetaType(QMetaType::QString)), share});
        people.addInteger(number);
        people.addText(female.value(i) ? "ж" : "ч");
        // One in twenty-five moves to the other shop (or division) on the 10th of last month.
        if (random.bounded(25) == 0 && hired[i] < transferMonth) {
            const DemoUnit &to = units[u == 1 ? 2 : u == 2 ? 1 : u == 4 ? 5 : u == 5 ? 4 : u];
            if (&to != &unit)
                record.add({number, isoDate(transferMonth), QString::fromUtf16(to.code), to.positions.first(), hours,
                             QVariant(QMetaType(QMetaType::QString)), share});
        }
    }
    record.finish();
    // The records' hours and shares are fractions, which the engine logs by itself.
    data::ChangeLog::logEveryRowInserted(database, records);
    loadLogged(database, u"employee_person", {QStringLiteral("person_tab_N"), QStringLiteral("person_sex")}, std::move(people));
}

void writeDemoLeave(data::Database &database, const QList<QDate> &hired, const QList<QDate> &dismissed, const QList<bool> &female,
                    const QDate &booksFrom, const QDate &today)
{
    constexpr int additionalKind = 2;
    constexpr int childrenKind = 3;
    Rows openings, rights, plans;
    // A right of an employee, a unit or a position (0 or empty: none), with its days a year where it sets them.
    const auto addRight = [&](int kind, int employee, const char *unit, const QString &position, const QDate &from, int days) {
        const auto addIntegerOrNull = [&](int value) {
            if (value)
                rights.addInteger(value);
            else
                rights.addNull();
        };
        const auto addTextOrNull = [&](const QByteArray &text) {
            if (text.isEmpty())
                rights.addNull();
            else
                rights.addText(text);
        };
        rights.addInteger(kind);
        addIntegerOrNull(employee);
        addTextOrNull(unit);
        addTextOrNull(position.toUtf8());
        rights.addText(isoDate(from).toUtf8());
        rights.addNull(); // no end
        addIntegerOrNull(days);
    };
    // The rights from the first day of the demo's books: the years before are the opening balances'.
    addRight(additionalKind, 0, "МЦ", {}, booksFrom, 7);
    addRight(additionalKind, 0, "СЦ", {}, booksFrom, 4);
    addRight(additionalKind, 0, nullptr, QStringLiteral("Головний бухгалтер"), booksFrom, 7);

    QRandomGenerator random(20270104u);
    const auto addPlan = [&](int number, const QDate &from, const QDate &to) {
        plans.addInteger(number);
        plans.addInteger(1);
        plans.addText(isoDate(from).toUtf8());
        plans.addText(isoDate(to).toUtf8());
    };
    const int year = today.year();
    for (qsizetype i = 0; i < hired.size(); ++i) {
        const int number = int(i) + 1;
        if (female.value(i) && random.bounded(6) == 0)
            addRight(childrenKind, number, nullptr, {}, std::max(hired[i], booksFrom), 0);
        if (hired[i] < booksFrom) {
            openings.addInteger(number);
            openings.addInteger(1);
            openings.addText(isoDate(booksFrom).toUtf8());
            openings.addInteger(random.bounded(25));
        }
        if (dismissed.value(i).isValid() && dismissed[i] < QDate(year, 12, 31))
            continue;
        // The basic leave's 24 days whole, or as 14 and 10 in two months apart.
        const int month = 1 + random.bounded(12);
        const QDate first(year, month, 1 + random.bounded(10));
        if (random.bounded(2) == 0) {
            addPlan(number, first, first.addDays(23));
        } else {
            addPlan(number, first, first.addDays(13));
            const QDate second(year, 1 + (month + 5) % 12, 1 + random.bounded(10));
            addPlan(number, second, second.addDays(9));
        }
    }
    loadLogged(database, u"leave_right",
               {QStringLiteral("lr_kind"), QStringLiteral("lr_tab_N"), QStringLiteral("lr_unit"), QStringLiteral("lr_position"),
                QStringLiteral("lr_from"), QStringLiteral("lr_to"), QStringLiteral("lr_days")},
               std::move(rights));
    loadLogged(database, u"leave_plan", {QStringLiteral("lp_tab_N"), QStringLiteral("lp_kind"), QStringLiteral("lp_from"), QStringLiteral("lp_to")},
               std::move(plans));
    loadLogged(database, u"leave_opening", {QStringLiteral("lo_tab_N"), QStringLiteral("lo_kind"), QStringLiteral("lo_date"), QStringLiteral("lo_left")},
               std::move(openings));
}

} // namespace zevra::app
