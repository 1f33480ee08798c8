#include "import/ImportWriter.h"

#include "data/Access.h"

#include "data/AbsenceRules.h"
#include "data/ClosedMonths.h"

#include "auth/PasswordHash.h"
#include "data/Database.h"
#include "data/PreparedStatement.h"
#include "data/Transaction.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"
#include "data/WorkCalendarData.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <optional>

namespace zevra::import {

using data::Database;

namespace {

enum class Want { Integer, Hours, DateTime, Text };

struct TargetColumn
{
    QString name;
    Want want;
    const data::SchemaColumn *schema; // its size (characters, 0: no limit) and range
};

struct TargetTable
{
    QString name;
    QList<TargetColumn> columns;
};

Want wantOf(const data::SchemaColumn &column)
{
    switch (column.type) {
    case data::FieldType::Integer:
    case data::FieldType::SmallInt:
        // The one whole number the schema bounds is an absence's hours.
        return column.hasRange() ? Want::Hours : Want::Integer;
    case data::FieldType::DateTime: return Want::DateTime;
    case data::FieldType::Text: return Want::Text;
    case data::FieldType::Float: break; // no column of ours holds a fraction
    }
    Q_UNREACHABLE();
    return Want::Text;
}

// Every table of the schema, with every column in the schema's order.
const QList<TargetTable> &targetTables()
{
    static const QList<TargetTable> tables = [] {
        QList<TargetTable> list;
        for (const data::SchemaTable &table : data::Schema::all()) {
            // The old program's tables are the first version's; later ones are ours alone.
            if (table.isView || table.sinceVersion > data::firstSchemaVersion)
                continue;
            TargetTable target{table.nameText(), {}};
            for (const data::SchemaColumn &column : table.columns)
                target.columns << TargetColumn{column.nameText(), wantOf(column), &column};
            list << target;
        }
        return list;
    }();
    return tables;
}

const TargetTable &targetTable(const QString &name)
{
    for (const TargetTable &table : targetTables())
        if (table.name == name)
            return table;
    Q_UNREACHABLE();
}

bool kindFits(const QString &kind, Want want)
{
    switch (want) {
    case Want::Integer:
    case Want::Hours:
        return kind == u"byte" || kind == u"int16" || kind == u"int32" || kind == u"money" || kind == u"float"
            || kind == u"double";
    case Want::DateTime:
        return kind == u"datetime";
    case Want::Text:
        return kind == u"text" || kind == u"memo";
    }
    return false;
}

QString wantText(Want want)
{
    switch (want) {
    case Want::Integer: return QStringLiteral("ціле число");
    case Want::Hours: return QStringLiteral("число годин");
    case Want::DateTime: return QStringLiteral("дата");
    case Want::Text: return QStringLiteral("текст");
    }
    return {};
}

const QString unknownSurname = QStringLiteral("Невідомий");
const QString unknownName = QStringLiteral("працівник");
const QString unknownEmployee = unknownSurname + u' ' + unknownName;
const QString unknownReason = QStringLiteral("Невідома причина");

QString shownNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return QString::number(value, 'g', 15);
}

QString quoted(const QString &text, int limit = 40)
{
    return u'«' + (text.size() > limit ? text.left(limit) + u'…' : text) + u'»';
}

qsizetype characters(const QString &text)
{
    // The engines count characters, not UTF-16 units.
    return text.toUcs4().size();
}

QString rowCount(qint64 n)
{
    return ImportReport::counted(n, QStringLiteral("рядок"), QStringLiteral("рядки"), QStringLiteral("рядків"));
}

const QDate dayZero(1899, 12, 30);

// Access keeps a date-time as days since 30 December 1899; the fraction is the
// time of day, also for dates before day zero (-1.25 is 29 December, 6:00).
std::optional<QDateTime> fromDays(double days)
{
    static const double first = double(QDate(1, 1, 1).toJulianDay() - dayZero.toJulianDay());
    static const double last = double(QDate(9999, 12, 31).toJulianDay() - dayZero.toJulianDay()) + 1.0;
    if (!std::isfinite(days) || days <= first - 1.0 || days >= last)
        return std::nullopt;
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    QDate date = dayZero.addDays(qint64(whole));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// The converted cells of one legacy row, or why it cannot be.
struct Converter
{
    ImportReport &report;
    QString table;

    std::optional<QVariant> cell(const QVariant &raw, const TargetColumn &col, qint64 row)
    {
        if (raw.isNull())
            return QVariant();
        const auto stop = [&](const QString &text) {
            report.stop(table, {row}, col.name + QStringLiteral(": ") + text);
            return std::nullopt;
        };
        switch (col.want) {
        case Want::Integer:
        case Want::Hours: {
            double value = 0;
            qint64 whole = 0;
            if (raw.typeId() == QMetaType::LongLong) {
                whole = raw.toLongLong();
                value = double(whole);
            } else {
                value = raw.toDouble();
                if (!std::isfinite(value) || std::trunc(value) != value)
                    return stop(QStringLiteral("%1 — не ціле число%2.")
                                    .arg(shownNumber(value), col.want == Want::Hours ? QStringLiteral(" годин") : QString()));
                if (std::fabs(value) > 1e15)
                    return stop(QStringLiteral("%1 — завелике число.").arg(shownNumber(value)));
                whole = qint64(value);
            }
            if (col.want == Want::Hours) {
                if (whole < col.schema->minimum || whole > col.schema->maximum)
                    return stop(QStringLiteral("%1 год. — кількість годин має бути від %2 до %3.")
                                    .arg(whole)
                                    .arg(col.schema->minimum)
                                    .arg(col.schema->maximum));
            } else if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max()) {
                return stop(QStringLiteral("%1 — не вміщується в ціле число (від %2 до %3).")
                                .arg(whole)
                                .arg(std::numeric_limits<qint32>::min())
                                .arg(std::numeric_limits<qint32>::max()));
            }
            return QVariant(int(whole));
        }
        case Want::DateTime: {
            const auto value = fromDays(raw.toDouble());
            if (!value)
                return stop(QStringLiteral("%1 — не дата між роками 1 і 9999.").arg(shownNumber(raw.toDouble())));
            return QVariant(*value);
        }
        case Want::Text: {
            const QString text = raw.toString();
            const int size = col.schema->size;
            if (size > 0 && characters(text) > size)
                return stop(QStringLiteral("%1 має %2, а поле вміщує щонайбільше %3.")
                                .arg(quoted(text))
                                .arg(ImportReport::counted(characters(text), QStringLiteral("знак"),
                                                           QStringLiteral("знаки"), QStringLiteral("знаків")))
                                .arg(size));
            return QVariant(text);
        }
        }
        return QVariant();
    }
};

// Numbers that are free for new employees or reasons: after the largest one in
// use, or, should that be the largest integer, the smallest unused positive one.
class FreeNumbers
{
public:
    explicit FreeNumbers(const QSet<int> &used) : m_used(used) {}
    int take()
    {
        int candidate = 1;
        if (!m_used.isEmpty()) {
            const int largest = *std::max_element(m_used.begin(), m_used.end());
            if (largest < std::numeric_limits<int>::max())
                candidate = qMax(1, largest + 1);
        }
        while (m_used.contains(candidate))
            ++candidate;
        m_used.insert(candidate);
        return candidate;
    }

private:
    QSet<int> m_used;
};

QVariant typedNull(Want want)
{
    switch (want) {
    case Want::Integer:
    case Want::Hours: return QVariant(QMetaType(QMetaType::Int));
    case Want::DateTime:
    case Want::Text: return QVariant(QMetaType(QMetaType::QString));
    }
    return {};
}

// A row of one table as the plan takes it: its cells in the target's column
// order, read and written by column name, and its row number in the file (0
// for a row the plan adds).
class NamedRow
{
public:
    NamedRow(const TargetTable &target, QVariantList cells, qint64 source = 0)
        : m_target(&target), m_cells(std::move(cells)), m_source(source)
    {
    }

    QVariant &operator[](QStringView column) { return m_cells[index(column)]; }
    const QVariant &operator[](QStringView column) const { return m_cells[index(column)]; }
    const QVariantList &cells() const { return m_cells; }
    qint64 source() const { return m_source; }

private:
    qsizetype index(QStringView column) const
    {
        for (qsizetype i = 0; i < m_target->columns.size(); ++i)
            if (m_target->columns[i].name == column)
                return i;
        Q_UNREACHABLE();
        return 0;
    }

    const TargetTable *m_target;
    QVariantList m_cells;
    qint64 m_source;
};

QString employeeName(const NamedRow &row)
{
    QStringList parts;
    for (QStringView column : {u"f_rab", u"name_rab", u"o_rab"})
        if (!row[column].toString().isEmpty())
            parts << row[column].toString();
    return parts.isEmpty() ? QStringLiteral("без імені") : parts.join(u' ');
}

// Absences that point nowhere, grouped by the number they point to, and every
// number in use, which the numbers handed out must avoid.
struct References
{
    QMap<int, QList<qint64>> missing; // numbers not in their table, and the absences naming each
    QList<qint64> none;               // absences naming none
    QSet<int> used;
};

// How the rows of the file become the rows written, phase by phase: each
// phase's choices go to the report as it makes them.
class ImportPlan
{
public:
    explicit ImportPlan(ImportReport &report) : m_report(report) {}

    void leaveOutWhatIsUnused(const LegacyFile &file)
    {
        for (const QString &name : file.tableNames)
            if (!ImportReport::tables().contains(name, Qt::CaseInsensitive))
                m_report.leaveOut(QStringLiteral("таблиця «%1»: Зевра її не використовує").arg(name));
        for (const QString &name : file.queryNames) {
            if (name.compare(u"Now_works", Qt::CaseInsensitive) == 0)
                m_report.leaveOut(QStringLiteral("запит «%1»: у базі Зеври він свій (працівники, не звільнені на сьогодні)").arg(name));
            else
                m_report.leaveOut(QStringLiteral("запит «%1»: Зевра його не використовує").arg(name));
        }
    }

    // Every table's rows converted cell by cell; a row with a cell that cannot be is left out (and stops).
    void convert(const LegacyFile &file)
    {
        for (const TargetTable &target : targetTables()) {
            const LegacyTable &table = *file.table(target.name);
            leaveOutUnusedColumns(table, target);
            checkRowCount(table, target);
            convertRows(table, target);
        }
    }

    void noteReplacedCharacters(const LegacyFile &file)
    {
        for (const LegacyFile::TextWarning &warning : file.textWarnings)
            m_report.keep(warning.table, {warning.row},
                          QStringLiteral("%1: у тексті були знаки, яких немає в кодуванні файлу; їх замінено знаком «\uFFFD».")
                              .arg(warning.column));
    }

    // Employees and reasons: one row per number. Rows that repeat another
    // entirely are written once; different rows under one number stop.
    void keepOnePerNumber(const QString &table, QStringView key, const QString &what)
    {
        QList<NamedRow> &rows = m_tables[table];
        QMap<int, QList<qsizetype>> byNumber;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!rows[i][key].isNull())
                byNumber[rows[i][key].toInt()] << i;
        QSet<qsizetype> dropped;
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
            const QList<qsizetype> &same = it.value();
            if (same.size() < 2)
                continue;
            bool identical = true;
            QList<qint64> where;
            for (qsizetype i : same) {
                identical = identical && rows[i].cells() == rows[same.first()].cells();
                where << rows[i].source();
            }
            if (identical) {
                m_report.keep(table, where.mid(1),
                              QStringLiteral("повністю повторює рядок %1 (%2 %3) — перенесено один раз.")
                                  .arg(where.first())
                                  .arg(what)
                                  .arg(it.key()));
                for (qsizetype i : same.mid(1))
                    dropped.insert(i);
            } else {
                m_report.stop(table, where,
                              QStringLiteral("той самий %1 %2 у різних записах; він має бути єдиним — змініть номер "
                                             "зайвих записів (і їхніх невиходів) у файлі Access.")
                                  .arg(what)
                                  .arg(it.key()));
            }
        }
        QList<NamedRow> kept;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!dropped.contains(i))
                kept << rows[i];
        rows = kept;
    }

    // Every absence names an employee and a reason that are there: the
    // missing ones are added, numbers given to rows without one.
    void completeReferences()
    {
        const References employees = references(QStringLiteral("works"), u"tab_N", u"tabel_tab_N");
        const References reasons = references(QStringLiteral("reason"), u"id_nevih", u"tabel_id_nevih");
        FreeNumbers freeEmployees(employees.used), freeReasons(reasons.used);
        for (NamedRow &row : m_tables[QStringLiteral("works")])
            if (row[u"tab_N"].isNull()) {
                row[u"tab_N"] = freeEmployees.take();
                m_report.keep(QStringLiteral("works"), {row.source()},
                              QStringLiteral("немає табельного номера — працівникові «%1» надано вільний номер %2.")
                                  .arg(employeeName(row))
                                  .arg(row[u"tab_N"].toInt()));
            }
        for (NamedRow &row : m_tables[QStringLiteral("reason")])
            if (row[u"id_nevih"].isNull()) {
                row[u"id_nevih"] = freeReasons.take();
                m_report.keep(QStringLiteral("reason"), {row.source()},
                              QStringLiteral("немає номера причини — причині «%1» надано вільний номер %2.")
                                  .arg(row[u"name_nevih"].toString())
                                  .arg(row[u"id_nevih"].toInt()));
            }
        addMissingEmployees(employees, freeEmployees);
        addMissingReasons(reasons, freeReasons);
    }

    // Kept as they are, but no month and no report period takes them in: the clerk should know.
    void noteUndated()
    {
        QList<qint64> undated;
        for (const NamedRow &row : m_tables[QStringLiteral("tabel")])
            if (row[u"tabel_data"].isNull())
                undated << row.source();
        if (!undated.isEmpty())
            m_report.keep(QStringLiteral("tabel"), undated,
                          QStringLiteral("невихід без дати — збережено без дати, тож ні табель за місяць, ні звіти його не "
                                         "показують."));
    }

    void notePeriods()
    {
        const qsizetype periods = m_tables[QStringLiteral("data_per")].size();
        if (periods > 1)
            m_report.keep(QStringLiteral("data_per"), {},
                          QStringLiteral("%1; перенесено всі, робочим періодом, як і досі, буде перший.").arg(rowCount(periods)));
    }

    void hashPasswords()
    {
        QList<NamedRow> &users = m_tables[QStringLiteral("users")];
        if (m_report.isStopped()) {
            // Hashing is slow on purpose; a stopped import need not pay for it.
            for (NamedRow &row : users)
                row[u"user_pasw"] = QVariant();
            return;
        }
        for (NamedRow &row : users) {
            const QString password = row[u"user_pasw"].toString();
            if (password.isEmpty())
                m_report.keep(QStringLiteral("users"), {row.source()},
                              QStringLiteral("у користувача «%1» порожній пароль; він так і діє. Задайте пароль: "
                                             "zevra user passwd %1")
                                  .arg(row[u"user_name"].toString()));
            row[u"user_pasw"] = auth::hashPassword(password);
        }
    }

    QMap<QString, QList<QVariantList>> rows() const
    {
        QMap<QString, QList<QVariantList>> rows;
        for (const TargetTable &target : targetTables()) {
            QList<QVariantList> &cells = rows[target.name];
            for (const NamedRow &row : m_tables.value(target.name))
                cells << row.cells();
        }
        return rows;
    }

private:
    void leaveOutUnusedColumns(const LegacyTable &table, const TargetTable &target)
    {
        for (const LegacyColumn &col : table.columns) {
            const bool used = std::any_of(target.columns.begin(), target.columns.end(), [&](const TargetColumn &t) {
                return t.name.compare(col.name, Qt::CaseInsensitive) == 0;
            });
            if (!used)
                m_report.leaveOut(QStringLiteral("стовпець «%1.%2»: Зевра його не використовує").arg(table.name, col.name));
        }
    }

    // A table that lost rows stops the import; one with more than it declares is taken whole.
    void checkRowCount(const LegacyTable &table, const TargetTable &target)
    {
        m_report.setRead(target.name, table.rows.size());
        if (table.declaredRows >= 0 && table.rows.size() < table.declaredRows)
            m_report.stop(target.name, {},
                          QStringLiteral("файл оголошує %1, а прочитати вдалося лише %2: файл пошкоджений.")
                              .arg(rowCount(table.declaredRows))
                              .arg(table.rows.size()));
        else if (table.declaredRows >= 0 && table.rows.size() > table.declaredRows)
            m_report.keep(target.name, {},
                          QStringLiteral("файл оголошує %1, а прочитано %2; перенесено всі прочитані.")
                              .arg(rowCount(table.declaredRows))
                              .arg(table.rows.size()));
    }

    void convertRows(const LegacyTable &table, const TargetTable &target)
    {
        QList<int> indexes;
        for (const TargetColumn &col : target.columns)
            indexes << table.columnIndex(col.name);
        Converter converter{m_report, target.name};
        QList<NamedRow> &converted = m_tables[target.name];
        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            QVariantList cells;
            bool ok = true;
            for (qsizetype c = 0; c < target.columns.size(); ++c) {
                const auto value = converter.cell(table.rows[r].value(indexes[c]), target.columns[c], r + 1);
                ok = ok && value.has_value();
                cells << value.value_or(QVariant());
            }
            if (ok)
                converted << NamedRow(target, cells, r + 1);
        }
    }

    // What the absences' `reference` column names of `table`, keyed by `key`.
    References references(const QString &table, QStringView key, QStringView reference)
    {
        References found;
        QSet<int> present;
        for (const NamedRow &row : m_tables[table])
            if (!row[key].isNull())
                present.insert(row[key].toInt());
        found.used = present;
        for (const NamedRow &absence : m_tables[QStringLiteral("tabel")]) {
            const QVariant &number = absence[reference];
            if (number.isNull()) {
                found.none << absence.source();
                continue;
            }
            if (!present.contains(number.toInt()))
                found.missing[number.toInt()] << absence.source();
            found.used.insert(number.toInt());
        }
        return found;
    }

    // Sets every absence without a `reference` to `number`.
    void referAbsencesWithoutOne(QStringView reference, int number)
    {
        for (NamedRow &absence : m_tables[QStringLiteral("tabel")])
            if (absence[reference].isNull())
                absence[reference] = number;
    }

    void addMissingEmployees(const References &employees, FreeNumbers &free)
    {
        QList<NamedRow> &works = m_tables[QStringLiteral("works")];
        const TargetTable &target = targetTable(QStringLiteral("works"));
        const auto add = [&](int number) {
            NamedRow row(target, QVariantList(target.columns.size()));
            row[u"tab_N"] = number;
            row[u"f_rab"] = unknownSurname;
            row[u"name_rab"] = unknownName;
            works << row;
        };
        for (auto it = employees.missing.cbegin(); it != employees.missing.cend(); ++it) {
            add(it.key());
            m_report.keep(QStringLiteral("tabel"), it.value(),
                          QStringLiteral("працівника з табельним номером %1 немає в works — невиходи збережено за доданим "
                                         "працівником «%2» з цим номером.")
                              .arg(it.key())
                              .arg(unknownEmployee));
        }
        if (employees.none.isEmpty())
            return;
        const int number = free.take();
        add(number);
        referAbsencesWithoutOne(u"tabel_tab_N", number);
        m_report.keep(QStringLiteral("tabel"), employees.none,
                      QStringLiteral("не вказано працівника — невиходи збережено за доданим працівником «%1» з "
                                     "вільним номером %2.")
                          .arg(unknownEmployee)
                          .arg(number));
    }

    void addMissingReasons(const References &reasons, FreeNumbers &free)
    {
        QList<NamedRow> &rows = m_tables[QStringLiteral("reason")];
        const TargetTable &target = targetTable(QStringLiteral("reason"));
        const auto add = [&](int number, const QString &name) {
            NamedRow row(target, QVariantList(target.columns.size()));
            row[u"id_nevih"] = number;
            row[u"name_nevih"] = name;
            rows << row;
        };
        const auto reasonName = [](int number) {
            const QString numbered = unknownReason + u' ' + QString::number(number);
            return characters(numbered) <= data::Schema::column(u"reason", u"name_nevih").size ? numbered : unknownReason;
        };
        for (auto it = reasons.missing.cbegin(); it != reasons.missing.cend(); ++it) {
            add(it.key(), reasonName(it.key()));
            m_report.keep(QStringLiteral("tabel"), it.value(),
                          QStringLiteral("причини з номером %1 немає в reason — додано причину «%2» з цим номером.")
                              .arg(it.key())
                              .arg(reasonName(it.key())));
        }
        if (reasons.none.isEmpty())
            return;
        const int number = free.take();
        add(number, unknownReason);
        referAbsencesWithoutOne(u"tabel_id_nevih", number);
        m_report.keep(QStringLiteral("tabel"), reasons.none,
                      QStringLiteral("не вказано причину — додано причину «%1» з вільним номером %2.")
                          .arg(unknownReason)
                          .arg(number));
    }

    ImportReport &m_report;
    QMap<QString, QList<NamedRow>> m_tables;
};

} // namespace

const QStringList &ImportWriter::columns(const QString &table)
{
    static const QMap<QString, QStringList> names = [] {
        QMap<QString, QStringList> map;
        for (const TargetTable &t : targetTables())
            for (const TargetColumn &c : t.columns)
                map[t.name] << c.name;
        return map;
    }();
    static const QStringList none;
    const auto it = names.find(table);
    return it == names.end() ? none : *it;
}

const QList<QVariantList> &ImportWriter::rows(const QString &table) const
{
    static const QList<QVariantList> none;
    const auto it = m_rows.find(table);
    return it == m_rows.end() ? none : *it;
}

ImportWriter::ImportWriter(const LegacyFile &file)
{
    // What is missing or unfit is told all at once, so one look at the file fixes it.
    QStringList problems;
    QStringList missingTables;
    for (const TargetTable &target : targetTables()) {
        const LegacyTable *table = file.table(target.name);
        if (!table) {
            missingTables << target.name;
            continue;
        }
        QStringList missingColumns;
        for (const TargetColumn &col : target.columns) {
            const int index = table->columnIndex(col.name);
            if (index < 0)
                missingColumns << col.name;
            else if (!kindFits(table->columns[index].kind, col.want))
                problems << QStringLiteral("стовпець «%1.%2» має тип «%3», а потрібен такий: %4")
                                .arg(table->name, table->columns[index].name, table->columns[index].kind, wantText(col.want));
        }
        if (!missingColumns.isEmpty())
            problems.prepend(QStringLiteral("у таблиці «%1» немає стовпців: %2").arg(table->name, missingColumns.join(QStringLiteral(", "))));
    }
    if (!missingTables.isEmpty()) {
        QString line = QStringLiteral("немає таблиць: %1").arg(missingTables.join(QStringLiteral(", ")));
        line += file.tableNames.isEmpty() ? QStringLiteral(" (у файлі немає жодної таблиці)")
                                          : QStringLiteral(" (у файлі є: %1)").arg(file.tableNames.join(QStringLiteral(", ")));
        problems.prepend(line);
    }
    if (!problems.isEmpty())
        throw Error(QStringLiteral("Файл Access «%1» не має того, що потрібно для перенесення в Зевру:\n  %2.")
                        .arg(file.path, problems.join(QStringLiteral(";\n  "))));
    plan(file);
}

void ImportWriter::plan(const LegacyFile &file)
{
    ImportPlan plan(m_report);
    plan.leaveOutWhatIsUnused(file);
    plan.convert(file);
    plan.noteReplacedCharacters(file);
    plan.keepOnePerNumber(QStringLiteral("works"), u"tab_N", QStringLiteral("табельний номер"));
    plan.keepOnePerNumber(QStringLiteral("reason"), u"id_nevih", QStringLiteral("номер причини"));
    plan.completeReferences();
    plan.noteUndated();
    plan.notePeriods();
    plan.hashPasswords();
    m_rows = plan.rows();
}

void ImportWriter::checkTarget(Database &database, bool replace)
{
    // The import brings every table, the logins among them.
    data::Access::require(database, data::Action::ManageUsers);
    const QStringList tables = database.connection().tables(QSql::Tables) + database.connection().tables(QSql::Views);
    if (tables.isEmpty())
        return; // a new database: the import creates the schema
    QStringList missing;
    for (const QString &table : ImportReport::tables())
        if (!database.hasTable(table))
            missing << table;
    if (missing.size() == ImportReport::tables().size())
        throw Error(QStringLiteral("База даних «%1» не є базою Зеври (у ній інші таблиці), тож дані в неї не "
                                   "переносяться. Вкажіть новий файл: --database ШЛЯХ.")
                        .arg(database.location()));
    if (!missing.isEmpty())
        throw Error(QStringLiteral("У базі даних «%1» бракує таблиць Зеври: %2.").arg(database.location(), missing.join(QStringLiteral(", "))));
    if (replace)
        return;
    QStringList filled;
    for (const QString &table : ImportReport::tables()) {
        QSqlQuery query = database.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        const qint64 count = query.next() ? query.value(0).toLongLong() : 0;
        if (count > 0)
            filled << QStringLiteral("%1: %2").arg(table).arg(count);
    }
    if (!filled.isEmpty())
        throw Error(QStringLiteral("База даних «%1» уже містить дані (%2), тож її не змінено. Щоб замінити їх даними "
                                   "з файлу Access, додайте --replace.")
                        .arg(database.location(), filled.join(QStringLiteral(", "))));
}

void ImportWriter::write(Database &database, bool replace)
{
    if (m_report.isStopped())
        throw Error(QStringLiteral("Перенесення зупинено через рядки, які Зевра не може прийняти (див. звіт); базу "
                                   "даних не змінено."));
    // Declared before the transaction, so that it outlives it: PostgreSQL frees a
    // prepared statement only outside a failed one.
    std::optional<data::PreparedStatement> insert;
    try {
        data::Transaction transaction(database);
        const QStringList tables = database.connection().tables(QSql::Tables) + database.connection().tables(QSql::Views);
        if (tables.isEmpty()) {
            database.createSchema();
        } else {
            checkTarget(database, replace);
            // The data brought in is the enterprise's as it stands: none of its months is closed.
            data::ClosedMonths::openAll(database);
            // Absences first: they refer to employees and reasons.
            for (const QString &table : {QStringLiteral("tabel"), QStringLiteral("works"), QStringLiteral("reason"),
                                         QStringLiteral("data_per"), QStringLiteral("users")})
                database.exec(QStringLiteral("DELETE FROM %1").arg(table), {}, table);
        }
        // The enterprise's absences come as the old program kept them, a day
        // repeated or past 24 hours included; the rules hold for what is entered from now on.
        for (const QString &drop : data::AbsenceRules::dropStatements(database.dialect().isSqlite()))
            database.exec(drop);
        // Referenced rows before the rows that refer to them.
        for (const QString &table : {QStringLiteral("reason"), QStringLiteral("works"), QStringLiteral("tabel"),
                                     QStringLiteral("data_per"), QStringLiteral("users")}) {
            const TargetTable &target = targetTable(table);
            QStringList names, marks;
            for (const TargetColumn &col : target.columns) {
                names << col.name;
                marks << QStringLiteral("?");
            }
            insert.emplace(database, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')),
                           table);
            for (const QVariantList &row : rows(table)) {
                QVariantList values;
                values.reserve(target.columns.size());
                for (qsizetype c = 0; c < target.columns.size(); ++c) {
                    const QVariant &value = row[c];
                    if (value.isNull())
                        values << typedNull(target.columns[c].want);
                    else if (target.columns[c].want == Want::DateTime)
                        values << database.dialect().dateTimeToDb(value.toDateTime());
                    else
                        values << value;
                }
                insert->exec(values);
            }
            m_report.setWritten(table, rows(table).size());
        }
        data::AbsenceRules::create(database);
        // As an older file's upgrade does, so that an imported file holds the same.
        data::mapKnownReasons(database);
        transaction.commit();
    } catch (...) {
        m_report.clearWritten();
        throw;
    }
}

} // namespace zevra::import
