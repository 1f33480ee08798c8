#include "app/LeaveBalance.h"

#include "base/Errors.h"
#include "calendar/AbsenceDays.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/SqlParameters.h"
#include "data/WorkCalendarData.h"
#include "dates/DateFormat.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zevra::app {

namespace {

QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QStringList codesOf(const QString &text)
{
    QStringList codes;
    for (const QString &code : text.split(u',', Qt::SkipEmptyParts))
        if (!code.trimmed().isEmpty())
            codes << code.trimmed();
    return codes;
}

bool isHoliday(const calendar::WorkCalendar &calendar, const QDate &date)
{
    const calendar::SpecialDay *day = calendar.effectiveSpecialDay(date);
    return day && day->kind == calendar::DayKind::Holiday;
}

// The days of an absence that does not count towards the working year, up to the date.
QList<QDate> stopDates(const LeaveRules &rules, const LeaveHistory &history, const QDate &upTo)
{
    QList<QDate> dates;
    for (const auto &[date, code] : history.days)
        if (date <= upTo && rules.stopCodes.contains(code) && (dates.isEmpty() || dates.back() != date))
            dates << date;
    return dates;
}

qsizetype countWithin(const QList<QDate> &sorted, const QDate &first, const QDate &last)
{
    return std::upper_bound(sorted.cbegin(), sorted.cend(), last) - std::lower_bound(sorted.cbegin(), sorted.cend(), first);
}

// Art. 6: the working year is counted from the hire date; each day that does
// not count (art. 9) moves its end a day later, days that fall into the moved
// part included.
QList<LeaveYear> workingYears(const QDate &hired, const QDate &limit, const QList<QDate> &notCounted)
{
    QList<LeaveYear> years;
    for (QDate first = hired; first.isValid() && first <= limit;) {
        const QDate nominalLast = first.addYears(1).addDays(-1);
        QDate last = nominalLast;
        for (qsizetype moved = 0;;) {
            const qsizetype inside = countWithin(notCounted, first, last);
            if (inside == moved)
                break;
            moved = inside;
            last = nominalLast.addDays(moved);
        }
        years.push_back({first, last});
        first = last.addDays(1);
    }
    return years;
}

QList<LeaveYear> calendarYears(const QDate &hired, const QDate &limit)
{
    QList<LeaveYear> years;
    if (!hired.isValid())
        return years;
    for (int year = hired.year(); year <= limit.year(); ++year)
        years.push_back({std::max(hired, QDate(year, 1, 1)), QDate(year, 12, 31)});
    return years;
}

const Placement *placementOn(const LeaveHistory &history, const QDate &day)
{
    const Placement *found = nullptr;
    for (const Placement &p : history.placements)
        if (p.from <= day)
            found = &p;
    return found;
}

bool rightCovers(const LeaveRules &rules, const LeaveRight &right, const LeaveHistory &history, const QDate &day)
{
    if (right.tabN)
        return *right.tabN == history.tabN;
    const Placement *placement = placementOn(history, day);
    if (!placement)
        return false;
    if (!right.unit.isEmpty() && !rules.unitWithin(placement->unit, right.unit))
        return false;
    if (!right.position.isEmpty() && right.position.compare(placement->position.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return !right.unit.isEmpty() || !right.position.isEmpty();
}

// The days a year of the kind the employee has over [first, last]: the most
// any right in force on the last of those days gives, the kind's own for
// everyone; none where the employee has no right to it.
std::optional<int> daysOfYear(const LeaveRules &rules, const QList<const LeaveRight *> &rights, const LeaveKind &kind,
                              const LeaveHistory &history, const QDate &first, const QDate &last)
{
    std::optional<int> given;
    for (const LeaveRight *each : rights) {
        const LeaveRight &right = *each;
        if (right.kind != kind.id)
            continue;
        const QDate day = right.to.isValid() ? std::min(last, right.to) : last;
        if (day < first || day < right.from || !rightCovers(rules, right, history, day))
            continue;
        given = std::max(given.value_or(0), right.days.value_or(kind.days));
    }
    // A right to a kind everyone has gives its own days (a longer basic leave, art. 6's "at least").
    if (kind.everyone && !given)
        given = kind.days;
    return given;
}

KindBalance kindBalance(const LeaveRules &rules, const QList<const LeaveRight *> &rights, const LeaveKind &kind, const LeaveHistory &history,
                        const QDate &on, const QDate &limit, bool dismissedByDate, const QList<QDate> &notCounted)
{
    KindBalance balance{kind.id, kind.name, kind.article};
    QList<QDate> leaveDates;
    for (const auto &[date, code] : history.days)
        if (date <= limit && kind.codes.contains(code) && (leaveDates.isEmpty() || leaveDates.back() != date))
            leaveDates << date;
    const QList<LeaveYear> years = kind.calendarYear ? calendarYears(history.hired, limit) : workingYears(history.hired, limit, notCounted);
    std::optional<LeaveOpening> opening;
    for (const auto &[openedKind, opened] : history.openings)
        if (openedKind == kind.id && opened.date <= limit)
            opening = opened;
    int carried = 0;
    bool openingUsed = false;
    for (qsizetype i = 0; i < years.size(); ++i) {
        LeaveYear year = years[i];
        if (opening && year.last < opening->date)
            continue;
        if (opening && !openingUsed) {
            // The books' days left on the date stand for everything before it.
            openingUsed = true;
            year.owed = opening->left;
            QList<QDate> fromOpening;
            for (const QDate &date : leaveDates)
                if (date >= opening->date && date <= year.last)
                    fromOpening << date;
            year.taken = leaveDayCount(rules.calendar, fromOpening);
            year.left = year.owed - year.taken;
            carried = year.left;
            balance.owed += year.owed;
            balance.taken += year.taken;
            balance.years << year;
            continue;
        }
        const QDate lastSoFar = std::min(year.last, limit);
        const std::optional<int> days = daysOfYear(rules, rights, kind, history, year.first, lastSoFar);
        const bool unfinishedAtDismissal = dismissedByDate && history.dismissed <= year.last;
        if (!days) {
            year.owed = 0;
        } else if (unfinishedAtDismissal && !kind.calendarYear) {
            // Art. 24: the days of the last working year in proportion to its days that counted.
            const qint64 worked = year.first.daysTo(history.dismissed) + 1 - countWithin(notCounted, year.first, history.dismissed);
            const qint64 length = year.first.daysTo(year.first.addYears(1));
            year.owed = int(std::ceil(double(*days) * double(worked) / double(length) - 1e-9));
        } else if (i == 0 && !kind.calendarYear && on < history.hired.addMonths(6)) {
            year.owed = 0; // art. 10: after six months of continuous work
        } else {
            year.owed = *days;
        }
        // Days recorded before the hire date are the first year's, so that every recorded day is counted once.
        const QDate from = i == 0 && !opening ? QDate(1, 1, 1) : year.first;
        QList<QDate> inYear;
        for (const QDate &date : leaveDates)
            if (date >= from && date <= year.last)
                inYear << date;
        year.taken = leaveDayCount(rules.calendar, inYear);
        year.left = carried + year.owed - year.taken;
        carried = year.left;
        balance.owed += year.owed;
        balance.taken += year.taken;
        balance.years << year;
    }
    balance.left = balance.owed - balance.taken;
    if (dismissedByDate)
        balance.compensation = std::max(0, balance.left);
    return balance;
}

} // namespace

const LeaveKind *LeaveRules::kind(int id) const
{
    for (const LeaveKind &k : kinds)
        if (k.id == id)
            return &k;
    return nullptr;
}

QList<const LeaveRight *> LeaveRules::rightsFor(int tabN) const
{
    QList<const LeaveRight *> found;
    for (qsizetype index : m_employeeRights.value(tabN))
        found << &rights[index];
    for (qsizetype index : m_sharedRights)
        found << &rights[index];
    return found;
}

const LeaveKind *LeaveRules::kindOfCode(const QString &code) const
{
    for (const LeaveKind &k : kinds)
        if (k.codes.contains(code))
            return &k;
    return nullptr;
}

QStringList LeaveRules::codesRead() const
{
    QStringList codes(stopCodes.cbegin(), stopCodes.cend());
    for (const LeaveKind &k : kinds)
        codes << k.codes;
    codes.removeDuplicates();
    codes.sort();
    return codes;
}

bool LeaveRules::unitWithin(const QString &unit, const QString &ancestor) const
{
    QString at = unit;
    for (int depth = 0; !at.isEmpty() && depth < 1000; ++depth) {
        if (at == ancestor)
            return true;
        at = unitParents.value(at);
    }
    return false;
}

LeaveRules LeaveRules::read(data::Database &database)
{
    LeaveRules rules;
    QSqlQuery kinds = database.exec(QStringLiteral("SELECT lk_id, lk_name, lk_days, lk_codes, lk_everyone, lk_calendar_year, lk_article "
                                                   "FROM leave_kind ORDER BY lk_id"));
    while (kinds.next())
        rules.kinds.push_back({kinds.value(0).toInt(), kinds.value(1).toString(), kinds.value(2).toInt(), codesOf(kinds.value(3).toString()),
                               kinds.value(4).toInt() != 0, kinds.value(5).toInt() != 0, kinds.value(6).toString()});
    const data::Dialect &dialect = database.dialect();
    QSqlQuery rights = database.exec(QStringLiteral("SELECT lr_kind, lr_tab_N, lr_unit, lr_position, %1, %2, lr_days FROM leave_right")
                                         .arg(dialect.selectColumn(QStringLiteral("lr_from"), data::FieldType::DateTime),
                                              dialect.selectColumn(QStringLiteral("lr_to"), data::FieldType::DateTime)));
    while (rights.next()) {
        LeaveRight right{rights.value(0).toInt()};
        if (!rights.value(1).isNull())
            right.tabN = rights.value(1).toInt();
        right.unit = rights.value(2).toString().trimmed();
        right.position = rights.value(3).toString().trimmed();
        right.from = storedDate(rights.value(4));
        right.to = storedDate(rights.value(5));
        if (!rights.value(6).isNull())
            right.days = rights.value(6).toInt();
        if (right.tabN)
            rules.m_employeeRights[*right.tabN] << rules.rights.size();
        else
            rules.m_sharedRights << rules.rights.size();
        rules.rights << right;
    }
    QSqlQuery stops = database.exec(QStringLiteral("SELECT ls_code FROM leave_stop"));
    while (stops.next())
        rules.stopCodes.insert(stops.value(0).toString().trimmed());
    QSqlQuery units = database.exec(QStringLiteral("SELECT unit_code, unit_parent FROM units WHERE unit_parent IS NOT NULL"));
    while (units.next())
        rules.unitParents.insert(units.value(0).toString(), units.value(1).toString());
    rules.calendar = data::loadWorkCalendar(database);
    return rules;
}

const KindBalance *LeaveBalance::of(int kind) const
{
    for (const KindBalance &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

const KindBalance *LeaveBalance::basic() const { return kinds.isEmpty() ? nullptr : &kinds.front(); }

int LeaveBalance::compensationDays() const
{
    int days = 0;
    for (const KindBalance &k : kinds)
        days += k.compensation;
    return days;
}

int leaveDayCount(const calendar::WorkCalendar &calendar, const QList<QDate> &dates)
{
    QList<QDate> distinct = dates;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return int(std::count_if(distinct.cbegin(), distinct.cend(), [&](const QDate &date) { return !isHoliday(calendar, date); }));
}

LeaveBalance leaveBalance(const LeaveRules &rules, const LeaveHistory &history, const QDate &on)
{
    LeaveBalance balance;
    balance.tabN = history.tabN;
    balance.on = on;
    balance.dismissed = history.dismissed.isValid() && history.dismissed <= on;
    const QDate limit = balance.dismissed ? history.dismissed : on;
    const QList<QDate> notCounted = stopDates(rules, history, limit);
    if (history.hired.isValid())
        balance.daysNotCounted = int(countWithin(notCounted, history.hired, limit));
    const QList<LeaveYear> years = workingYears(history.hired, limit, notCounted);
    if (!years.isEmpty())
        balance.workingYear = years.back();
    // The kinds everyone has come first, so that the basic leave is the first kind.
    QList<const LeaveKind *> kinds;
    for (const LeaveKind &kind : rules.kinds)
        if (kind.everyone)
            kinds << &kind;
    for (const LeaveKind &kind : rules.kinds)
        if (!kind.everyone)
            kinds << &kind;
    const QList<const LeaveRight *> rights = rules.rightsFor(history.tabN);
    for (const LeaveKind *kind : kinds) {
        KindBalance k = kindBalance(rules, rights, *kind, history, on, limit, balance.dismissed, notCounted);
        if (kind->everyone || k.owed != 0 || k.taken != 0)
            balance.kinds << k;
    }
    return balance;
}

// Employees are read a block at a time, and each block's records and days
// whole before the next statement: a server connection runs one statement
// at a time, and a block keeps the memory flat however many there are.
struct LeaveHistories::Cursors
{
    data::Database *database = nullptr;
    QString condition;
    QVariantList values;
    QStringList codes;
    QList<LeaveHistory> block;
    qsizetype next = 0;
    std::optional<int> lastRead;
    bool done = false;

    static constexpr int blockSize = 2000;

    QString where(const QString &column) const { return condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition.arg(column)); }
    void readBlock();
};

void LeaveHistories::Cursors::readBlock()
{
    block.clear();
    next = 0;
    const data::Dialect &dialect = database->dialect();
    auto date = [&](const char *column) { return dialect.selectColumn(QString::fromLatin1(column), data::FieldType::DateTime); };
    QSqlQuery works = database->exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab, %1, %2 FROM works WHERE tab_N > ?%3 ORDER BY tab_N LIMIT %4")
                                         .arg(date("data_begin"), date("data_end"), where(QStringLiteral("tab_N")))
                                         .arg(blockSize),
                                     QVariantList{lastRead.value_or(std::numeric_limits<int>::min())} + values);
    QHash<int, qsizetype> row;
    while (works.next()) {
        LeaveHistory history;
        history.tabN = works.value(0).toInt();
        history.surname = works.value(1).toString();
        history.name = works.value(2).toString();
        history.patronymic = works.value(3).toString();
        history.hired = storedDate(works.value(4));
        history.dismissed = storedDate(works.value(5));
        row.insert(history.tabN, block.size());
        block << history;
    }
    works = QSqlQuery();
    if (block.size() < blockSize)
        done = true;
    if (block.isEmpty())
        return;
    lastRead = block.back().tabN;
    const QVariantList span{block.front().tabN, block.back().tabN};
    QSqlQuery records = database->exec(QStringLiteral("SELECT rec_tab_N, %1, rec_unit, rec_position FROM employee_record "
                                                      "WHERE rec_tab_N BETWEEN ? AND ?%2 ORDER BY rec_tab_N, rec_from")
                                           .arg(date("rec_from"), where(QStringLiteral("rec_tab_N"))),
                                       span + values);
    while (records.next())
        if (const auto found = row.constFind(records.value(0).toInt()); found != row.cend())
            block[*found].placements.push_back({storedDate(records.value(1)), records.value(2).toString(), records.value(3).toString()});
    records = QSqlQuery();
    QSqlQuery openings = database->exec(QStringLiteral("SELECT lo_tab_N, lo_kind, %1, lo_left FROM leave_opening WHERE lo_tab_N BETWEEN ? AND ?%2")
                                            .arg(date("lo_date"), where(QStringLiteral("lo_tab_N"))),
                                        span + values);
    while (openings.next())
        if (const auto found = row.constFind(openings.value(0).toInt()); found != row.cend())
            block[*found].openings.push_back({openings.value(1).toInt(), {storedDate(openings.value(2)), openings.value(3).toInt()}});
    openings = QSqlQuery();
    if (codes.isEmpty())
        return;
    const QString marks = data::valueMarks(codes.size());
    QVariantList dayValues;
    for (const QString &code : std::as_const(codes))
        dayValues << code;
    QSqlQuery days = database->exec(QStringLiteral("SELECT t.tabel_tab_N, %1, rc.rc_code FROM tabel t "
                                                   "JOIN reason_code rc ON rc.rc_id_nevih = t.tabel_id_nevih "
                                                   "WHERE rc.rc_code IN (%2) AND t.tabel_tab_N BETWEEN ? AND ?%3 ORDER BY t.tabel_tab_N, t.tabel_data")
                                        .arg(dialect.dayOf(QStringLiteral("t.tabel_data")), marks, where(QStringLiteral("t.tabel_tab_N"))),
                                    dayValues + span + values);
    while (days.next())
        if (const auto found = row.constFind(days.value(0).toInt()); found != row.cend())
            block[*found].days.push_back({storedDate(days.value(1)), days.value(2).toString().trimmed()});
}

LeaveHistories::LeaveHistories(data::Database &database, const LeaveRules &rules, const QString &condition, const QVariantList &values)
    : m_cursors(std::make_unique<Cursors>())
{
    m_cursors->database = &database;
    m_cursors->condition = condition;
    m_cursors->values = values;
    m_cursors->codes = rules.codesRead();
}

LeaveHistories::~LeaveHistories() = default;

std::optional<LeaveHistory> LeaveHistories::next()
{
    Cursors &c = *m_cursors;
    if (c.next == c.block.size()) {
        if (c.done)
            return std::nullopt;
        c.readBlock();
        if (c.block.isEmpty())
            return std::nullopt;
    }
    return std::move(c.block[c.next++]);
}

LeaveBalance leaveBalance(data::Database &database, int tabN, const QDate &on)
{
    const LeaveRules rules = LeaveRules::read(database);
    LeaveHistories histories(database, rules, QStringLiteral("%1 = ?"), {tabN});
    const std::optional<LeaveHistory> history = histories.next();
    if (!history)
        throw Error(QStringLiteral("Працівника з табельним номером %1 немає в базі даних.").arg(tabN));
    return leaveBalance(rules, *history, on);
}

QString leaveLongerWarning(data::Database &database, const AbsenceRange &range)
{
    if (!range.first.isValid() || !range.last.isValid() || range.first > range.last || range.employees.isEmpty())
        return {};
    QSqlQuery code = database.exec(QStringLiteral("SELECT rc_code FROM reason_code WHERE rc_id_nevih = ?"), {range.reason});
    if (!code.next())
        return {};
    const LeaveRules rules = LeaveRules::read(database);
    const LeaveKind *kind = rules.kindOfCode(code.value(0).toString().trimmed());
    if (!kind)
        return {};
    QList<QDate> entered;
    for (const calendar::AbsenceDay &day : calendar::absenceDays(rules.calendar, range.first, range.last, range.workingDaysOnly, range.hours))
        entered << day.date;
    QStringList lines;
    for (const int tabN : range.employees) {
        LeaveHistories histories(database, rules, QStringLiteral("%1 = ?"), {tabN});
        const std::optional<LeaveHistory> history = histories.next();
        if (!history)
            continue;
        const KindBalance *balance = leaveBalance(rules, *history, range.last).of(kind->id);
        const int daysLeft = balance ? balance->left : 0;
        QSet<QDate> recorded;
        for (const auto &[date, dayCode] : history->days)
            if (kind->codes.contains(dayCode))
                recorded.insert(date);
        QList<QDate> added;
        for (const QDate &day : std::as_const(entered))
            if (!recorded.contains(day))
                added << day;
        const int days = leaveDayCount(rules.calendar, added);
        if (days > daysLeft)
            lines << QStringLiteral("%1 %2: %3 дн. відпустки, а залишок на %4 — %5 дн.")
                         .arg(tabN)
                         .arg(history->surname.trimmed())
                         .arg(days)
                         .arg(dates::shortDate(range.last))
                         .arg(daysLeft);
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Відпустка «%1» довша, ніж лишилося днів (%2):\n%3\n\nЗаписати все одно?")
        .arg(kind->name, kind->article, lines.join(u'\n'));
}

} // namespace zevra::app
