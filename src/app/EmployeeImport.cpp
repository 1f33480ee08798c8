#include "app/EmployeeImport.h"

#include "data/Access.h"

#include "app/EmployeeRecord.h"
#include "app/Units.h"
#include "app/XlsxRows.h"
#include "base/Errors.h"
#include "data/Database.h"
#include "data/PreparedStatement.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "dates/DateFormat.h"
#include "export/ReportFile.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

namespace zevra::app {

namespace {

enum Column { TabN, Surname, Name, Patronymic, Hired, Dismissed, Unit, Position, Sex, DayHours, ColumnCount };

// Each column's heading is the title its table gives it, written in one place.
QString headingOf(Column column)
{
    using data::Schema;
    switch (column) {
    case TabN: return Schema::column(u"works", u"tab_N").titleText();
    case Surname: return Schema::column(u"works", u"f_rab").titleText();
    case Name: return Schema::column(u"works", u"name_rab").titleText();
    case Patronymic: return Schema::column(u"works", u"o_rab").titleText();
    case Hired: return Schema::column(u"works", u"data_begin").titleText();
    case Dismissed: return Schema::column(u"works", u"data_end").titleText();
    case Unit: return Schema::column(u"employee_record", u"rec_unit").titleText();
    case Position: return Schema::column(u"employee_record", u"rec_position").titleText();
    case Sex: return Schema::column(u"employee_person", u"person_sex").titleText();
    case DayHours: return Schema::column(u"employee_record", u"rec_day_hours").titleText();
    case ColumnCount: break;
    }
    return {};
}

QString normalHeading(const QString &text) { return text.trimmed().toLower().replace(u'’', u'\'').replace(u'ʼ', u'\''); }

std::optional<Column> columnOfHeading(const QString &heading)
{
    const QString wanted = normalHeading(heading);
    if (wanted == u"табельний номер" || wanted == u"таб. №" || wanted == u"таб №")
        return TabN;
    for (int c = 0; c < ColumnCount; ++c)
        if (normalHeading(headingOf(Column(c))) == wanted)
            return Column(c);
    return std::nullopt;
}

// The field a clerk chose by its heading; none for an empty choice.
std::optional<Column> columnOfField(const QString &field)
{
    if (field.isEmpty())
        return std::nullopt;
    for (int c = 0; c < ColumnCount; ++c)
        if (headingOf(Column(c)) == field)
            return Column(c);
    throw ValidationError(QStringLiteral("Поля «%1» немає серед полів працівника: %2.").arg(shownInput(field), employeeFileHeadings().join(QStringLiteral(", "))));
}

// A file's records one at a time, the first the headings.
class RecordSource
{
public:
    virtual ~RecordSource() = default;
    // The next record's fields; false at the end.
    virtual bool next(QStringList &fields) = 0;
    // The line of the record last given.
    virtual int line() const = 0;
};

// A workbook's first sheet, unpacked and read first (within its limits), then given a row at a time.
class XlsxRecords : public RecordSource
{
public:
    explicit XlsxRecords(const QString &fileName) : m_rows(fileName, EmployeeFileLimits::columns, EmployeeFileLimits::rows) {}
    bool next(QStringList &fields) override
    {
        if (m_next >= m_rows.rows().size())
            return false;
        const XlsxRows::Row &row = m_rows.rows()[m_next++];
        m_line = row.line;
        fields = row.cells.isEmpty() ? QStringList{QString()} : row.cells;
        return true;
    }
    int line() const override { return m_line; }

private:
    XlsxRows m_rows;
    qsizetype m_next = 0;
    int m_line = 0;
};

// A CSV file's records, read as they come, each within the limits.
class CsvRecords : public RecordSource
{
public:
    explicit CsvRecords(const QString &fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Не вдалося відкрити файл «%1»: %2.").arg(fileName, m_file.errorString()));
        // A spreadsheet program writes UTF-8 with a byte-order mark.
        if (m_file.peek(3) == QByteArray("\xEF\xBB\xBF"))
            m_file.read(3);
    }

    int line() const override { return m_firstLine; }

    bool next(QStringList &fields) override
    {
        QByteArray record;
        m_firstLine = m_lines + 1;
        while (true) {
            if (m_file.atEnd()) {
                if (record.isEmpty())
                    return false;
                break;
            }
            const QByteArray part = m_file.readLine(EmployeeFileLimits::recordBytes + 1 - record.size());
            ++m_lines;
            record += part;
            if (record.contains('\0'))
                throw Error(QStringLiteral("Рядок %1 файлу містить нульові байти: це не текстовий файл CSV.").arg(m_lines));
            if (!part.endsWith('\n') && !m_file.atEnd())
                throw Error(QStringLiteral("Рядок %1 файлу довший за %2 КБ: це не таблиця працівників.")
                                .arg(m_firstLine)
                                .arg(EmployeeFileLimits::recordBytes / 1024));
            if (record.count('"') % 2 == 0)
                break; // a quoted field may hold a line break: the record goes on until its quotes close
        }
        while (record.endsWith('\n') || record.endsWith('\r'))
            record.chop(1);
        const QString text = QString::fromUtf8(record);
        if (m_separator.isNull())
            m_separator = text.count(u';') >= text.count(u',') ? (text.count(u';') > 0 ? u';' : (text.count(u'\t') > 0 ? u'\t' : u',')) : u',';
        fields = split(text);
        if (fields.size() > EmployeeFileLimits::columns)
            throw Error(QStringLiteral("Рядок %1 файлу має понад %2 стовпців: це не таблиця працівників.")
                            .arg(m_firstLine)
                            .arg(EmployeeFileLimits::columns));
        return true;
    }

private:
    QStringList split(const QString &text) const
    {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == m_separator) {
                fields << field;
                field.clear();
                if (fields.size() > EmployeeFileLimits::columns)
                    return fields;
            } else {
                field += c;
            }
        }
        fields << field;
        return fields;
    }

    QFile m_file;
    QChar m_separator;
    int m_lines = 0;
    int m_firstLine = 0;
};

QDate dateOf(const QString &text)
{
    const QString t = text.trimmed();
    // A workbook keeps a date as its serial number of days from 30.12.1899.
    bool serial = false;
    const double days = t.toDouble(&serial);
    if (serial && days >= 1 && days < 2958466)
        return QDate(1899, 12, 30).addDays(qint64(days));
    QDate date = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        date = QDate::fromString(t.left(10), Qt::ISODate);
    return date;
}

// The units by code and by name (any letter case), for a cell that names one either way.
QHash<QString, QString> unitsByCodeOrName(data::Database &database)
{
    QHash<QString, QString> units;
    QSqlQuery q = database.exec(QStringLiteral("SELECT unit_code, unit_name FROM units"));
    while (q.next()) {
        units.insert(q.value(0).toString().trimmed().toLower(), q.value(0).toString());
        units.insert(q.value(1).toString().trimmed().toLower(), q.value(0).toString());
    }
    return units;
}

QString sizedText(const QString &text, const char16_t *table, const char16_t *column, QStringList &reasons)
{
    const data::SchemaColumn &c = data::Schema::column(table, column);
    const QString value = text.trimmed();
    if (c.size > 0 && value.size() > c.size)
        reasons << QStringLiteral("«%1» довше за %2 знаків (%3)").arg(shownInput(value)).arg(c.size).arg(c.titleText());
    return value;
}

} // namespace

QStringList employeeFileHeadings()
{
    QStringList headings;
    for (int c = 0; c < ColumnCount; ++c)
        headings << headingOf(Column(c));
    return headings;
}

EmployeeImportPlan checkEmployeeFile(data::Database &database, const QString &fileName, const EmployeeImportOptions &options)
{
    EmployeeImportPlan plan;
    std::unique_ptr<RecordSource> source;
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        source = std::make_unique<XlsxRecords>(fileName);
    else
        source = std::make_unique<CsvRecords>(fileName);
    RecordSource &records = *source;
    QStringList fields;
    if (!records.next(fields))
        throw Error(QStringLiteral("Файл «%1» порожній: у ньому немає рядка заголовків.").arg(fileName));
    if (!options.mapping.isEmpty() && options.mapping.size() != fields.size())
        throw ValidationError(QStringLiteral("У файлі «%1» тепер %2 стовпців, а вказано поля для %3: відкрийте файл знову.")
                                  .arg(fileName)
                                  .arg(fields.size())
                                  .arg(options.mapping.size()));
    QList<std::optional<Column>> columnAt;
    QSet<int> seen;
    for (qsizetype at = 0; at < fields.size(); ++at) {
        const QString &heading = fields[at];
        const std::optional<Column> column = options.mapping.isEmpty() ? columnOfHeading(heading) : columnOfField(options.mapping[at]);
        // A column the clerk chose to leave unread is no error.
        if (!column && !heading.trimmed().isEmpty() && options.mapping.isEmpty())
            plan.errors << QStringLiteral("Рядок 1: невідомий стовпець «%1»; відомі: %2.")
                               .arg(shownInput(heading.trimmed()), employeeFileHeadings().join(QStringLiteral(", ")));
        if (column && seen.contains(*column))
            plan.errors << (options.mapping.isEmpty() ? QStringLiteral("Рядок 1: стовпець «%1» двічі.")
                                                      : QStringLiteral("Рядок 1: поле «%1» вибрано для двох стовпців."))
                               .arg(headingOf(*column));
        if (column && !seen.contains(*column))
            plan.columns << headingOf(*column);
        if (column)
            seen.insert(*column);
        columnAt << column;
        plan.headings << heading.trimmed();
        plan.mappedTo << (column ? headingOf(*column) : QString());
    }
    for (Column required : {TabN, Surname})
        if (!seen.contains(required))
            plan.errors << QStringLiteral("Рядок 1: немає стовпця «%1».").arg(headingOf(required));
    if (!plan.errors.isEmpty())
        return plan;

    QSet<qint64> existing;
    {
        QSqlQuery q = database.exec(QStringLiteral("SELECT tab_N FROM works"));
        while (q.next())
            existing.insert(q.value(0).toLongLong());
    }
    QHash<QString, QString> units = unitsByCodeOrName(database);
    QHash<qint64, int> lineOfNumber;
    const QLocale locale;
    while (records.next(fields)) {
        if (fields.size() == 1 && fields.first().trimmed().isEmpty())
            continue; // an empty line
        if (plan.rows.size() + plan.errors.size() >= EmployeeFileLimits::rows)
            throw Error(QStringLiteral("У файлі більше %1 рядків: це не таблиця працівників.").arg(EmployeeFileLimits::rows));
        QString cell[ColumnCount];
        for (qsizetype i = 0; i < fields.size() && i < columnAt.size(); ++i)
            if (columnAt[i])
                cell[*columnAt[i]] = fields[i].trimmed();
        EmployeeImportRow row;
        row.line = records.line();
        QStringList reasons;
        bool numberOk = false;
        row.tabN = cell[TabN].toLongLong(&numberOk);
        if (!numberOk || row.tabN <= 0 || row.tabN > std::numeric_limits<qint32>::max())
            reasons << QStringLiteral("«%1» не є табельним номером").arg(shownInput(cell[TabN]));
        row.surname = sizedText(cell[Surname], u"works", u"f_rab", reasons);
        if (row.surname.isEmpty())
            reasons << QStringLiteral("не вказано прізвище");
        row.name = sizedText(cell[Name], u"works", u"name_rab", reasons);
        row.patronymic = sizedText(cell[Patronymic], u"works", u"o_rab", reasons);
        for (auto [column, date] : {std::pair{Hired, &row.hired}, std::pair{Dismissed, &row.dismissed}}) {
            if (cell[column].isEmpty())
                continue;
            *date = dateOf(cell[column]);
            if (!date->isValid())
                reasons << QStringLiteral("«%1» не є датою (%2: дд.мм.рррр)").arg(shownInput(cell[column]), headingOf(column));
        }
        if (row.hired.isValid() && row.dismissed.isValid() && row.dismissed < row.hired)
            reasons << QStringLiteral("дата звільнення раніша за дату прийому");
        if (!cell[Unit].isEmpty()) {
            row.unit = units.value(cell[Unit].toLower());
            const int codeSize = data::Schema::column(u"units", u"unit_code").size;
            if (row.unit.isEmpty() && options.createUnits && cell[Unit].size() <= codeSize) {
                row.unit = cell[Unit];
                plan.newUnits << row.unit;
                units.insert(row.unit.toLower(), row.unit);
            } else if (row.unit.isEmpty() && options.createUnits) {
                reasons << QStringLiteral("підрозділу «%1» немає в довіднику, а як код він довший за %2 знаків: додайте його в «Підрозділи»")
                               .arg(shownInput(cell[Unit]))
                               .arg(codeSize);
            } else if (row.unit.isEmpty()) {
                reasons << QStringLiteral("немає підрозділу «%1» у довіднику підрозділів").arg(shownInput(cell[Unit]));
            }
        }
        row.position = sizedText(cell[Position], u"employee_record", u"rec_position", reasons);
        try {
            row.sex = checkedSex(cell[Sex]);
        } catch (const ValidationError &error) {
            reasons << error.message().chopped(1);
        }
        if (!cell[DayHours].isEmpty()) {
            bool ok = false;
            double hours = locale.toDouble(cell[DayHours], &ok);
            if (!ok)
                hours = QString(cell[DayHours]).replace(u',', u'.').toDouble(&ok);
            if (!ok || !(hours > 0 && hours <= 24))
                reasons << QStringLiteral("«%1» не є тривалістю робочого дня (більше 0 і не більше 24 годин)").arg(shownInput(cell[DayHours]));
            else
                row.dayHours = hours;
        }
        if (numberOk) {
            if (const auto earlier = lineOfNumber.constFind(row.tabN); earlier != lineOfNumber.cend())
                reasons << QStringLiteral("табельний номер %1 уже є в рядку %2").arg(row.tabN).arg(*earlier);
            else
                lineOfNumber.insert(row.tabN, row.line);
            row.exists = existing.contains(row.tabN);
            if (row.exists && !options.update)
                reasons << QStringLiteral("працівник з табельним номером %1 уже є в базі даних (оновити його: --update)").arg(row.tabN);
        }
        if (reasons.isEmpty())
            plan.rows << row;
        else
            plan.errors << QStringLiteral("Рядок %1: %2.").arg(row.line).arg(reasons.join(QStringLiteral("; ")));
    }
    return plan;
}

std::pair<int, int> importEmployees(data::Database &database, const EmployeeImportPlan &plan, const EmployeeImportOptions &options)
{
    data::Access::require(database, data::Action::EditEmployees);
    if (!plan.errors.isEmpty() && !options.withoutRowsInError)
        throw Error(QStringLiteral("Працівників не імпортовано: у файлі є помилки, нічого не записано."));
    if (plan.rows.isEmpty())
        throw Error(QStringLiteral("У файлі немає жодного рядка без помилок: нічого не записано."));
    const QDate from = options.from.isValid() ? options.from : QDate::currentDate();
    auto dateValue = [](const QDate &date) { return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString)); };
    // Each prepared once for all the rows: preparing a write compiles the change log's triggers.
    data::PreparedStatement insertWork(database,
                                       QStringLiteral("INSERT INTO works (tab_N, f_rab, name_rab, o_rab, data_begin, data_end) VALUES (?, ?, ?, ?, ?, ?)"),
                                       QStringLiteral("works"));
    data::PreparedStatement deleteRecord(database, QStringLiteral("DELETE FROM employee_record WHERE rec_tab_N = ? AND rec_from = ?"),
                                         QStringLiteral("employee_record"));
    data::PreparedStatement insertRecord(database,
                                         QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit, rec_position, rec_day_hours, "
                                                        "rec_week_days, rec_share) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                         QStringLiteral("employee_record"));
    SexWriter sexes(database);
    data::Transaction transaction(database);
    // Each unit read once: the rows name a few units many times, and on a server every read is a round trip.
    QHash<QString, UnitDetails> unitsRead;
    const auto existingUnitOf = [&](const QString &code) {
        auto unit = unitsRead.constFind(code);
        if (unit == unitsRead.constEnd())
            unit = unitsRead.insert(code, existingUnit(database, code));
        return *unit;
    };
    // Only the units the rows written name.
    QSet<QString> named;
    for (const EmployeeImportRow &row : plan.rows)
        named.insert(row.unit);
    for (const QString &unit : plan.newUnits)
        if (named.contains(unit))
            database.exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES (?, ?)"), {unit, unit});
    int added = 0, updated = 0;
    auto has = [&](Column column) { return plan.columns.contains(headingOf(column)); };
    for (const EmployeeImportRow &row : plan.rows) {
        const QVariantList names{row.surname, row.name, row.patronymic, dateValue(row.hired), dateValue(row.dismissed)};
        QDate recordFrom = row.hired.isValid() ? row.hired : from;
        if (row.exists) {
            // Only what the file has: a column it lacks keeps its value.
            static const char *const columns[] = {"f_rab", "name_rab", "o_rab", "data_begin", "data_end"};
            QStringList sets;
            QVariantList values;
            for (int c = Surname; c <= Dismissed; ++c)
                if (has(Column(c))) {
                    sets << QStringLiteral("%1 = ?").arg(QLatin1String(columns[c - Surname]));
                    values << names[c - Surname];
                }
            database.exec(QStringLiteral("UPDATE works SET %1 WHERE tab_N = ?").arg(sets.join(QStringLiteral(", "))), values << row.tabN);
            recordFrom = from;
            ++updated;
        } else {
            insertWork.exec(QVariantList{row.tabN} + names);
            ++added;
        }
        if (!row.sex.isEmpty())
            sexes.set(int(row.tabN), row.sex);
        if (row.unit.isEmpty() && row.position.isEmpty() && !row.dayHours)
            continue;
        // A transfer or a new position is a row from its date; the same as now, nothing.
        const std::optional<EmployeeRecordRow> now = row.exists ? recordOn(database, int(row.tabN), recordFrom) : std::nullopt;
        EmployeeRecordRow next{int(row.tabN), recordFrom, row.unit, row.position, now ? now->schedule : WorkSchedule{}};
        if (now && !has(Unit))
            next.unit = now->unit;
        if (now && !has(Position))
            next.position = now->position;
        if (row.dayHours)
            next.schedule.dayHours = *row.dayHours;
        if (now && now->unit == next.unit && now->position == next.position && now->schedule.dayHours == next.schedule.dayHours)
            continue;
        checkRecordPost(next, existingUnitOf);
        if (row.exists) // a row of that day is replaced; a new employee has none yet
            deleteRecord.exec({row.tabN, recordFrom.toString(Qt::ISODate)});
        insertRecord.exec({row.tabN, recordFrom.toString(Qt::ISODate),
                           next.unit.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(next.unit),
                           next.position.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(next.position),
                           row.dayHours ? QVariant(*row.dayHours) : (now ? QVariant(now->schedule.dayHours) : QVariant(QMetaType(QMetaType::Double))),
                           now ? QVariant(now->schedule.weekDays) : QVariant(QMetaType(QMetaType::QString)),
                           now ? QVariant(now->schedule.share) : QVariant(QMetaType(QMetaType::Double))});
    }
    transaction.commit();
    return {added, updated};
}

int exportEmployees(data::Database &database, const QString &fileName, const QDate &day)
{
    exports::ExportTable table;
    table.name = QStringLiteral("Працівники");
    table.headers = employeeFileHeadings();
    const data::Dialect &dialect = database.dialect();
    QSqlQuery q = database.exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab, %1, %2, person_sex FROM works "
                                               "LEFT JOIN employee_person ON person_tab_N = tab_N ORDER BY tab_N")
                                    .arg(dialect.selectColumn(QStringLiteral("data_begin"), data::FieldType::DateTime),
                                         dialect.selectColumn(QStringLiteral("data_end"), data::FieldType::DateTime)));
    auto date = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(QDate::fromString(v.toString().left(10), Qt::ISODate)); };
    auto text = [](const QVariant &v) { return QVariant(v.toString().trimmed()); };
    // The employees first: a server's statement is read to its end before the next one is sent.
    while (q.next())
        table.addRow({q.value(0).toLongLong(), text(q.value(1)), text(q.value(2)), text(q.value(3)), date(q.value(4)), date(q.value(5)),
                      QVariant(), QVariant(), text(q.value(6)), QVariant()});
    for (exports::ExportRow &row : table.rows)
        if (const std::optional<EmployeeRecordRow> record = recordOn(database, int(row.cells[TabN].toLongLong()), day)) {
            row.cells[Unit] = record->unit;
            row.cells[Position] = record->position;
            row.cells[DayHours] = record->schedule.dayHours;
        }
    const int rows = int(table.rows.size());
    exports::writeTableFile(exports::ExportBook{QStringLiteral("Працівники"), {}, {std::move(table)}}, fileName);
    return rows;
}

} // namespace zevra::app
