#include "app/DemoData.h"

#include "app/DemoStructure.h"
#include "data/AbsenceRules.h"
#include "data/ChangeLog.h"
#include "data/ChunkQueue.h"
#include "data/Database.h"
#include "data/LogChainLoad.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

#include <thread>

namespace zevra::app {

namespace {

const QStringList maleSurnames{
    QStringLiteral("Шевченко"), QStringLiteral("Коваленко"), QStringLiteral("Бондаренко"), QStringLiteral("Ткаченко"),
    QStringLiteral("Кравченко"), QStringLiteral("Олійник"), QStringLiteral("Шевчук"), QStringLiteral("Поліщук"),
    QStringLiteral("Бойко"), QStringLiteral("Ковальчук"), QStringLiteral("Мельник"), QStringLiteral("Лисенко"),
    QStringLiteral("Марченко"), QStringLiteral("Савченко"), QStringLiteral("Руденко"), QStringLiteral("Мороз"),
    QStringLiteral("Петренко"), QStringLiteral("Гончаренко"), QStringLiteral("Клименко"), QStringLiteral("Павленко")};
const QStringList maleNames{QStringLiteral("Олександр"), QStringLiteral("Андрій"), QStringLiteral("Михайло"),
                            QStringLiteral("Сергій"), QStringLiteral("Віктор"), QStringLiteral("Іван"),
                            QStringLiteral("Петро"), QStringLiteral("Дмитро"), QStringLiteral("Богдан"),
                            QStringLiteral("Тарас"), QStringLiteral("Юрій"), QStringLiteral("Василь")};
const QStringList femaleNames{QStringLiteral("Олена"), QStringLiteral("Наталія"), QStringLiteral("Ірина"),
                              QStringLiteral("Тетяна"), QStringLiteral("Оксана"), QStringLiteral("Світлана"),
                              QStringLiteral("Марія"), QStringLiteral("Галина"), QStringLiteral("Людмила"),
                              QStringLiteral("Юлія"), QStringLiteral("Катерина"), QStringLiteral("Ганна")};
// Fathers' names in their male and female patronymic forms.
const QStringList malePatronymics{QStringLiteral("Олександрович"), QStringLiteral("Андрійович"), QStringLiteral("Михайлович"),
                                  QStringLiteral("Сергійович"), QStringLiteral("Вікторович"), QStringLiteral("Іванович"),
                                  QStringLiteral("Петрович"), QStringLiteral("Васильович"), QStringLiteral("Григорович"),
                                  QStringLiteral("Миколайович")};
const QStringList femalePatronymics{QStringLiteral("Олександрівна"), QStringLiteral("Андріївна"), QStringLiteral("Михайлівна"),
                                    QStringLiteral("Сергіївна"), QStringLiteral("Вікторівна"), QStringLiteral("Іванівна"),
                                    QStringLiteral("Петрівна"), QStringLiteral("Василівна"), QStringLiteral("Григорівна"),
                                    QStringLiteral("Миколаївна")};

// The absence kinds of the standard Ukrainian working-time sheet, with how often they occur.
struct DemoReason
{
    const char16_t *name;
    int weight;
    int hours; // 0: a whole working day of 8 hours
    const char16_t *code; // of form П-5
};
const DemoReason reasons[] = {
    {u"Щорічна відпустка", 30, 0, u"В"},
    {u"Лікарняний", 22, 0, u"ТН"},              {u"Відрядження", 12, 0, u"ВД"},
    {u"Навчальна відпустка", 5, 0, u"Н"},       {u"Відпустка без збереження", 6, 0, u"НА"},
    {u"Додаткова відпустка", 6, 0, u"Д"},       {u"Соціальна відпустка", 3, 0, u"ДО"},
    {u"Виконання держобов'язків", 2, 0, u"ІН"}, {u"Неявка з дозволу", 5, 4, u"ІВ"},
    {u"Прогул", 2, 8, u"ПР"},                   {u"Простій", 3, 0, u"П"},
    {u"Донорський день", 1, 0, u"ІН"},
};

QString femaleSurname(const QString &male)
{
    // Ukrainian surnames in -енко, -ук, -ник and the like do not change; those in -ий/-ой do.
    if (male.endsWith(u"ий"))
        return male.left(male.size() - 2) + QStringLiteral("а");
    return male;
}

QString isoDate(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The text of each day, made once: ten million absences fall on a few thousand days.
class DayTexts
{
public:
    const QByteArray &of(const QDate &day)
    {
        auto found = m_texts.find(day.toJulianDay());
        if (found == m_texts.end())
            found = m_texts.insert(day.toJulianDay(), isoDate(day).toUtf8());
        return *found;
    }

private:
    QHash<qint64, QByteArray> m_texts;
};

} // namespace

void writeDemoData(data::Database &database, const DemoSize &size, const QDate &today)
{
    QRandomGenerator random(20261222u);
    const bool big = size.absences > 0;
    const QDate firstDay = big ? today.addYears(-10) : today.addYears(-1);

    // Reasons, numbered from 1.
    QList<int> reasonIds;
    QList<int> weights;
    int id = 0;
    for (const DemoReason &r : reasons) {
        ++id;
        database.exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)"), {id, QString::fromUtf16(r.name)});
        database.exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (?, ?)"), {id, QString::fromUtf16(r.code)});
        reasonIds << id;
        weights << r.weight;
    }
    int totalWeight = 0;
    for (int w : std::as_const(weights))
        totalWeight += w;

    // Rows go in by chunks of this many, each one's log rows linked while the next go in.
    constexpr int chunkRows = 10000;

    // Employees: hired over the years before, one in eight dismissed.
    QList<QDate> hired, dismissed;
    QList<bool> females;
    data::LogChainLoad works(database, *data::ChangeLog::findAudited(u"works"),
                             {QStringLiteral("tab_N"), QStringLiteral("f_rab"), QStringLiteral("name_rab"), QStringLiteral("o_rab"),
                              QStringLiteral("data_begin"), QStringLiteral("data_end")});
    {
        data::LogChainLoad::Rows rows;
        for (int i = 0; i < size.employees; ++i) {
            const int number = i + 1;
            const bool female = random.bounded(2) == 0;
            const QString surname = maleSurnames[random.bounded(int(maleSurnames.size()))];
            const QDate begin = firstDay.addDays(-random.bounded(365 * 8)).addDays(-30);
            QDate end;
            if (random.bounded(8) == 0)
                end = today.addDays(-random.bounded(qMax(1, int(begin.daysTo(today)))));
            hired << begin;
            dismissed << end;
            females << female;
            rows.addInteger(number);
            rows.addText((female ? femaleSurname(surname) : surname).toUtf8());
            rows.addText((female ? femaleNames : maleNames)[random.bounded(12)].toUtf8());
            rows.addText((female ? femalePatronymics : malePatronymics)[random.bounded(10)].toUtf8());
            rows.addText(isoDate(begin).toUtf8());
            if (end.isValid())
                rows.addText(isoDate(end).toUtf8());
            else
                rows.addNull();
            if (number % chunkRows == 0)
                works.add(std::exchange(rows, {}));
        }
        works.add(std::move(rows));
        works.finish();
    }

    // Absences: weekdays inside each employee's employment, the common reasons most often.
    const int wanted = big ? size.absences : size.employees * 14;
    const qint64 span = firstDay.daysTo(today) + 1;
    // A million rows load several times faster into a table without indexes (and
    // without row-by-row reference checks: on SQLite the new file checks them all
    // once it is full, see createDatabase); they are built again, from
    // the catalog's own definitions, once the rows are in, which checks every row at once.
    // The change log takes a row for each absence, so its indexes go and come back too.
    // The rules on the absences would read the table at each row; the rows below keep them by themselves.
    for (const QString &drop : data::AbsenceRules::dropStatements(database.dialect().isSqlite()))
        database.exec(drop);
    QStringList restore;
    if (!database.dialect().isSqlite()) {
        QSqlQuery q = database.exec(QStringLiteral("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint "
                                                   "WHERE conrelid = 'tabel'::regclass AND contype = 'f'"));
        QStringList names;
        while (q.next()) {
            names << q.value(0).toString();
            restore << QStringLiteral("ALTER TABLE tabel ADD CONSTRAINT %1 %2")
                           .arg(data::Dialect::quoteIdentifier(q.value(0).toString()), q.value(1).toString());
        }
        for (const QString &name : std::as_const(names))
            database.exec(QStringLiteral("ALTER TABLE tabel DROP CONSTRAINT ") + data::Dialect::quoteIdentifier(name));
    }
    {
        // On SQLite the closed months' rule (triggers) goes and comes back too:
        // a new database has no closed month, and it ran for every row.
        QSqlQuery q = database.exec(database.dialect().isSqlite()
            ? QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                             "AND tbl_name IN ('tabel', 'change_log') AND sql IS NOT NULL AND name <> ?")
            : QStringLiteral("SELECT 'index', indexname, indexdef FROM pg_indexes WHERE tablename IN ('tabel', 'change_log') "
                             "AND indexname NOT IN (SELECT conname FROM pg_constraint WHERE contype IN ('p', 'u')) "
                             "AND indexname <> ?"),
            // The log's rows all come at one moment, in order: its index by
            // moment grows at its end as they go in, faster than built again.
            {QStringLiteral("change_log_changed_at")});
        QStringList drops;
        while (q.next()) {
            drops << QStringLiteral("DROP %1 %2").arg(q.value(0).toString().toUpper(), data::Dialect::quoteIdentifier(q.value(1).toString()));
            restore << q.value(2).toString();
        }
        for (const QString &drop : std::as_const(drops))
            database.exec(drop);
    }
    // The absences and their log rows go in together, the log's chain made
    // on a thread of its own (LogChainLoad).
    data::LogChainLoad tabel(database, *data::ChangeLog::findAudited(u"tabel"),
                             {QStringLiteral("tabel_tab_N"), QStringLiteral("tabel_data"), QStringLiteral("tabel_id_nevih"),
                              QStringLiteral("tabel_hour")});
    constexpr int hoursPerDay = 8;
    constexpr int tabelColumns = 4;
    data::ChunkQueue<data::LogChainLoad::Rows> queue(8);
    const auto draw = [&] {
        // A day's hours of absence, and the reasons it holds (a bit each).
        static_assert(std::size(reasons) <= 64);
        struct DayUse
        {
            int hours = 0;
            quint64 reasons = 0;
        };
        QHash<quint64, DayUse> absentHours;
        absentHours.reserve(wanted);
        DayTexts dayTexts;
        data::LogChainLoad::Rows chunk;
        int inChunk = 0;
        const auto startChunk = [&] {
            chunk = {};
            chunk.reserve(chunkRows * tabelColumns, chunkRows * 10);
            inChunk = 0;
        };
        startChunk();
        for (int n = 0; n < wanted; ++n) {
            const int employee = random.bounded(size.employees);
            QDate day = firstDay.addDays(random.bounded(span));
            if (day < hired[employee])
                day = hired[employee].addDays(random.bounded(30));
            if (dismissed[employee].isValid() && day > dismissed[employee])
                day = dismissed[employee].addDays(-random.bounded(60));
            while (day.dayOfWeek() > 5)
                day = day.addDays(-1);
            int pick = random.bounded(totalWeight);
            int r = 0;
            while (pick >= weights[r])
                pick -= weights[r++];
            const int hours = reasons[r].hours > 0 ? 1 + random.bounded(reasons[r].hours) : hoursPerDay;
            // No day holds more hours of absence than a working day has: an
            // earlier weekday takes the absence that would overfill one.
            auto dayKey = [&] { return (quint64(employee) << 32) | quint64(day.toJulianDay()); };
            // Nor the same reason twice on one day.
            const quint64 reasonBit = quint64(1) << r;
            const auto taken = [&] {
                const DayUse use = absentHours.value(dayKey());
                return use.hours + hours > hoursPerDay || (use.reasons & reasonBit);
            };
            for (int tries = 0; taken() && tries < 60; ++tries) {
                day = day.addDays(-1);
                while (day.dayOfWeek() > 5)
                    day = day.addDays(-1);
            }
            if (taken())
                continue; // a crowded stretch: this absence is left out
            DayUse &use = absentHours[dayKey()];
            use.hours += hours;
            use.reasons |= reasonBit;
            chunk.addInteger(employee + 1);
            chunk.addText(dayTexts.of(day));
            chunk.addInteger(reasonIds[r]);
            chunk.addInteger(hours);
            if (++inChunk == chunkRows) {
                if (!queue.put(std::move(chunk)))
                    return;
                startChunk();
            }
        }
        if (inChunk > 0)
            queue.put(std::move(chunk));
        queue.close();
    };
    std::thread drawing(draw);
    try {
        data::LogChainLoad::Rows chunk;
        while (queue.take(chunk))
            tabel.add(std::move(chunk));
        tabel.finish();
    } catch (...) {
        queue.abandon();
        drawing.join();
        throw;
    }
    drawing.join();

    writeDemoStructure(database, hired, females, today);
    writeDemoLeave(database, hired, dismissed, females, firstDay, today);
    // Back once the log has all the demo's rows: the rows after the absences
    // then need not keep the log's index by employee up one by one.
    for (const QString &definition : std::as_const(restore))
        database.exec(definition);
    data::AbsenceRules::create(database);
    database.exec(QStringLiteral("INSERT INTO data_per (Data) VALUES (?)"), {isoDate(QDate(today.year(), today.month(), 1))});
}

} // namespace zevra::app
