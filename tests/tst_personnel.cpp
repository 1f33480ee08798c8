// zevra-test: both-engines
// The structural units and the employees' HR record, without a window: the
// tree's rules, a unit that stays while anyone's record names it, where an
// employee was on a day and whom a unit covers, sub-units and closed units included.
#include "TestDatabase.h"

#include "app/EmployeeRecord.h"
#include "app/Units.h"
#include "app/DemoData.h"
#include "app/ReportCatalogue.h"
#include "data/Transaction.h"
#include "app/WorkingUnit.h"
#include "reports/P5Report.h"
#include "base/Errors.h"
#include "data/Database.h"
#include "data/TableObject.h"

#include <QtTest>

using namespace zevra;
using zevra::app::EmployeeRecordRow;
using zevra::test::TestDatabase;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy")); }

} // namespace

class TestPersonnel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    void addUnit(const QString &code, const QString &name, const QString &parent = {}, const QDate &closed = {})
    {
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent, unit_closed) VALUES (?, ?, ?, ?)"),
                {code, name, parent.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(parent),
                 closed.isValid() ? QVariant(closed.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString))});
    }
    void addRecord(int tabN, const QDate &from, const QString &unit)
    {
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (?, ?, ?)"),
                {tabN, from.toString(Qt::ISODate), unit});
    }
    QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const Error &error) {
            return error.message();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        // A works — its shop — its section; an office apart.
        addUnit(QStringLiteral("З"), QStringLiteral("Завод"));
        addUnit(QStringLiteral("Ц1"), QStringLiteral("Цех №1"), QStringLiteral("З"));
        addUnit(QStringLiteral("Д1"), QStringLiteral("Дільниця складання"), QStringLiteral("Ц1"));
        addUnit(QStringLiteral("ОФ"), QStringLiteral("Офіс"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addEmployee(3, QStringLiteral("Бондар"), QStringLiteral("Ірина"), QStringLiteral("Олексіївна"), QDate(2020, 1, 15), QDate(2026, 2, 27));
        // Employee 1 moves from the office to the section on the 10th of March.
        addRecord(1, d("01.01.2026"), QStringLiteral("ОФ"));
        addRecord(1, d("10.03.2026"), QStringLiteral("Д1"));
        addRecord(2, d("01.01.2026"), QStringLiteral("Ц1"));
        addRecord(3, d("01.01.2026"), QStringLiteral("Ц1"));
    }
    void cleanup() { t.reset(); }

    void unitPostChecked_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::newRow("a new shop") << "Ц2" << "Цех №2" << "З" << "";
        QTest::newRow("a new root") << "Ф" << "Філія" << "" << "";
        QTest::newRow("no code") << " " << "Цех" << "" << "Не вказано код підрозділу.";
        QTest::newRow("no name") << "Ц2" << "" << "З" << "Не вказано назву підрозділу «Ц2».";
        QTest::newRow("itself") << "Ц1" << "Цех №1" << "Ц1" << "Підрозділ «Ц1» не може входити до «Ц1»: «Ц1» сам входить до нього.";
        QTest::newRow("under its own section") << "З" << "Завод" << "Д1" << "Підрозділ «З» не може входити до «Д1»: «Д1» сам входить до нього.";
        QTest::newRow("an unknown unit") << "Ц2" << "Цех №2" << "Х"
                                         << "Немає підрозділу з кодом «Х»: оберіть наявний у довіднику підрозділів.";
    }
    void unitPostChecked()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, refusal);
        QCOMPARE(this->refusal([&] { app::checkUnitPost(t->db(), code, name, parent); }), refusal);
    }

    // Every path refuses: the rule first, and the database itself for a program that skips it.
    void unitInUseIsClosedNotDeleted_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("employees in it") << "ОФ" << true;
        QTest::newRow("units under it") << "З" << true;
        QTest::newRow("a closed unit with its past") << "Д1" << true;
        QTest::newRow("an empty unit") << "Ц2" << false;
    }
    void unitInUseIsClosedNotDeleted()
    {
        QFETCH(QString, unit);
        QFETCH(bool, inUse);
        addUnit(QStringLiteral("Ц2"), QStringLiteral("Цех №2"), QStringLiteral("З"));
        t->exec(QStringLiteral("UPDATE units SET unit_closed = '2026-04-01' WHERE unit_code = 'Д1'"));
        const QString inUseText = QStringLiteral("Підрозділ не можна вилучити: у ньому є працівники або до нього входять інші підрозділи. "
                                                 "Підрозділ, який більше не діє, закривають: укажіть дату в стовпці «Закрито з».");
        QCOMPARE(refusal([&] { app::checkUnitDeletion(t->db(), unit); }), inUse ? inUseText : QString());

        data::TableObject units(&t->db());
        units.setTableName(QStringLiteral("units"));
        units.open();
        const int row = units.locate(QStringLiteral("unit_code"), unit);
        QVERIFY(row >= 0);
        units.moveTo(row);
        QCOMPARE(refusal([&] { units.remove(); }), inUse ? inUseText : QString());
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM units WHERE unit_code = ?"), {unit}).toInt(), inUse ? 1 : 0);
    }

    void unitAndBelowWalksTheTree()
    {
        QCOMPARE(app::unitAndBelow(t->db(), QStringLiteral("З")), (QStringList{"З", "Д1", "Ц1"}));
        QCOMPARE(app::unitAndBelow(t->db(), QStringLiteral("Д1")), QStringList{"Д1"});
        QCOMPARE(app::unitAndBelow(t->db(), QString()), QStringList());
        // A loop another program made ends the walk.
        t->exec(QStringLiteral("UPDATE units SET unit_parent = 'Д1' WHERE unit_code = 'З'"));
        QCOMPARE(app::unitAndBelow(t->db(), QStringLiteral("Ц1")), (QStringList{"Ц1", "Д1", "З"}));
    }

    // The transfer on the 10th: the old unit for days 1–9, the new one from the 10th.
    void historyByDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("unitOfOne");
        QTest::addColumn<QList<int>>("office");
        QTest::addColumn<QList<int>>("works");   // the works with its shop and section
        QTest::addColumn<QList<int>>("section");
        QTest::newRow("before the first row") << d("31.12.2025") << "" << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("the first day") << d("01.03.2026") << "ОФ" << QList<int>{1} << QList<int>{2} << QList<int>{};
        QTest::newRow("the 9th") << d("09.03.2026") << "ОФ" << QList<int>{1} << QList<int>{2} << QList<int>{};
        QTest::newRow("the 10th") << d("10.03.2026") << "Д1" << QList<int>{} << QList<int>{1, 2} << QList<int>{1};
        QTest::newRow("the month's end") << d("31.03.2026") << "Д1" << QList<int>{} << QList<int>{1, 2} << QList<int>{1};
        QTest::newRow("the dismissed one's last day") << d("27.02.2026") << "ОФ" << QList<int>{1} << QList<int>{2, 3} << QList<int>{};
    }
    void historyByDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, unitOfOne);
        QFETCH(QList<int>, office);
        QFETCH(QList<int>, works);
        QFETCH(QList<int>, section);
        QCOMPARE(app::unitOn(t->db(), 1, day), unitOfOne);
        QCOMPARE(app::employeesCovered(t->db(), QStringLiteral("ОФ"), day), office);
        QCOMPARE(app::employeesCovered(t->db(), QStringLiteral("З"), day), works);
        QCOMPARE(app::employeesCovered(t->db(), QStringLiteral("Д1"), day), section);
    }

    // A month's report of a unit lists everyone in it for part of the month;
    // a unit closed since keeps its months gone by.
    void monthCoversPartOfIt()
    {
        QCOMPARE(app::employeesCoveredDuring(t->db(), QStringLiteral("ОФ"), d("01.03.2026"), d("31.03.2026")), QList<int>{1});
        QCOMPARE(app::employeesCoveredDuring(t->db(), QStringLiteral("Д1"), d("01.03.2026"), d("31.03.2026")), QList<int>{1});
        QCOMPARE(app::employeesCoveredDuring(t->db(), QStringLiteral("ОФ"), d("01.04.2026"), d("30.04.2026")), QList<int>{});
        t->exec(QStringLiteral("UPDATE units SET unit_closed = '2026-04-01' WHERE unit_code = 'ОФ'"));
        QCOMPARE(app::employeesCoveredDuring(t->db(), QStringLiteral("ОФ"), d("01.02.2026"), d("28.02.2026")), QList<int>{1});
    }

    void recordPostChecked_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("days");
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("full time") << d("01.05.2026") << "Ц1" << 8.0 << "12345" << 1.0 << "";
        QTest::newRow("half-time, four days") << d("01.05.2026") << "Ц1" << 6.0 << "1234" << 0.5 << "";
        QTest::newRow("no unit yet") << d("01.05.2026") << "" << 8.0 << "12345" << 1.0 << "";
        QTest::newRow("no date") << QDate() << "Ц1" << 8.0 << "12345" << 1.0 << "Не вказано дату, з якої діє запис.";
        QTest::newRow("unknown unit") << d("01.05.2026") << "Х" << 8.0 << "12345" << 1.0
                                      << "Немає підрозділу з кодом «Х»: оберіть наявний у довіднику підрозділів.";
        QTest::newRow("closed unit") << d("01.05.2026") << "ОФ" << 8.0 << "12345" << 1.0
                                     << "Підрозділ «Офіс» закрито з 01.04.2026: працівника не можна записати до нього з 01.05.2026.";
        QTest::newRow("a day of 25 hours") << d("01.05.2026") << "Ц1" << 25.0 << "12345" << 1.0
                                           << "Тривалість робочого дня має бути більше 0 і не більше 24 годин.";
        QTest::newRow("Monday twice") << d("01.05.2026") << "Ц1" << 8.0 << "11" << 1.0
                                      << "Робочі дні тижня записують цифрами від 1 (понеділок) до 7 (неділя), кожну один раз: «11» так не записано.";
        QTest::newRow("day 8") << d("01.05.2026") << "Ц1" << 8.0 << "18" << 1.0
                               << "Робочі дні тижня записують цифрами від 1 (понеділок) до 7 (неділя), кожну один раз: «18» так не записано.";
        QTest::newRow("no days") << d("01.05.2026") << "Ц1" << 8.0 << "" << 1.0
                                 << "Не вказано робочих днів тижня: цифри від 1 (понеділок) до 7 (неділя), як-от 12345.";
        QTest::newRow("a share above the rate") << d("01.05.2026") << "Ц1" << 8.0 << "12345" << 1.5
                                                << "Частка ставки має бути більше 0 і не більше 1 (0,5 — пів ставки).";
    }
    void recordPostChecked()
    {
        QFETCH(QDate, from);
        QFETCH(QString, unit);
        QFETCH(double, hours);
        QFETCH(QString, days);
        QFETCH(double, share);
        QFETCH(QString, refusal);
        t->exec(QStringLiteral("UPDATE units SET unit_closed = '2026-04-01' WHERE unit_code = 'ОФ'"));
        EmployeeRecordRow row{1, from, unit, QStringLiteral("Слюсар"), {hours, days, share}};
        QCOMPARE(this->refusal([&] { app::checkRecordPost(t->db(), row); }), refusal);
    }

    void scheduleReadsEmptyAsFullWeek()
    {
        const auto row = app::recordOn(t->db(), 1, d("15.03.2026"));
        QVERIFY(row);
        QCOMPARE(row->from, d("10.03.2026"));
        QCOMPARE(row->schedule.dayHours, 8.0);
        QCOMPARE(row->schedule.weekDays, QStringLiteral("12345"));
        QCOMPARE(row->schedule.share, 1.0);
        QVERIFY(row->schedule.worksOn(d("13.03.2026")));  // a Friday
        QVERIFY(!row->schedule.worksOn(d("14.03.2026"))); // a Saturday
        t->exec(QStringLiteral("UPDATE employee_record SET rec_day_hours = 8, rec_week_days = '135', rec_share = 0.5 WHERE rec_tab_N = 1"));
        QCOMPARE(app::recordOn(t->db(), 1, d("15.03.2026"))->schedule.hoursOfDay(), 4.0);
        QVERIFY(!app::recordOn(t->db(), 1, d("15.03.2026"))->schedule.worksOn(d("10.03.2026"))); // a Tuesday
    }

    // Every report of a unit covers its sub-units and whoever was in it on any
    // day of the period; a unit closed since keeps its months gone by.
    void reportsCoverTheUnit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QList<qint64>>("employees");
        for (const char *kind : {"timesheet", "totals", "p5"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: every unit", kind) << k << "" << d("01.03.2026") << QList<qint64>{1, 2};
            QTest::addRow("%s: the works and its shop and section", kind) << k << "З" << d("01.03.2026") << QList<qint64>{1, 2};
            QTest::addRow("%s: the section from the 10th", kind) << k << "Д1" << d("01.03.2026") << QList<qint64>{1};
            QTest::addRow("%s: the office until the 9th", kind) << k << "ОФ" << d("01.03.2026") << QList<qint64>{1};
            QTest::addRow("%s: the office, closed since, in February", kind) << k << "ОФ" << d("01.02.2026") << QList<qint64>{1};
            QTest::addRow("%s: the office in April", kind) << k << "ОФ" << d("01.04.2026") << QList<qint64>{};
        }
    }
    void reportsCoverTheUnit()
    {
        QFETCH(QString, kind);
        QFETCH(QString, unit);
        QFETCH(QDate, month);
        QFETCH(QList<qint64>, employees);
        t->exec(QStringLiteral("UPDATE units SET unit_closed = '2026-04-01' WHERE unit_code = 'ОФ'"));
        // The timesheet and the totals list the dismissed too (employee 3, in
        // the shop until February); the form, only those employed in the month.
        if (kind != u"p5" && (unit.isEmpty() || unit == u"З"))
            employees = {1, 2, 3};
        app::ReportRequest request{month, month.addMonths(1).addDays(-1), {}, unit};
        app::PreparedReport report = app::prepareReport(app::reportKind(kind), t->db(), request);
        QList<qint64> listed;
        if (kind == u"p5") {
            for (const auto &form : static_cast<reports::P5Report &>(*report.printable).timesheets())
                for (const auto &employee : form.employees)
                    listed << employee.tabN;
        } else {
            for (const auto &sheet : report.book().held().sheets)
                for (const auto &row : sheet.rows)
                    if (row.cells.value(0).toLongLong() > 0)
                        listed << row.cells.value(0).toLongLong();
        }
        // A row per absence, a row per employee: each employee once.
        QList<qint64> once;
        for (qint64 n : listed)
            if (!once.contains(n))
                once << n;
        QCOMPARE(once, employees);
    }

    // A unit's form П-5: its name and head over the form, and a transfer on the
    // 10th splits the month: the old unit's form shows days 1–9, the new one's
    // the 10th on. The form of a unit with units under it is a form per unit,
    // each with its own name and head: employee 1 is on the section's.
    void unitsFormSplitsATransfer_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("formUnit"); // whose form shows employee 1
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firstDay"); // of employee 1's days on the form; 0: not on it
        QTest::addColumn<int>("lastDay");
        QTest::newRow("the office") << "ОФ" << "ОФ" << "Офіс" << 1 << 9;
        QTest::newRow("the section") << "Д1" << "Д1" << "Дільниця складання" << 10 << 31;
        QTest::newRow("the works: the section's form of its forms") << "З" << "Д1" << "Дільниця складання" << 10 << 31;
        QTest::newRow("the enterprise: the office's form") << "" << "ОФ" << "Офіс" << 1 << 9;
        QTest::newRow("the enterprise: the section's form") << "" << "Д1" << "Дільниця складання" << 10 << 31;
    }
    void unitsFormSplitsATransfer()
    {
        QFETCH(QString, unit);
        QFETCH(QString, formUnit);
        QFETCH(QString, name);
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        t->exec(QStringLiteral("UPDATE units SET unit_head = 'Голова Г. Г.' WHERE unit_code = ?"), {formUnit});
        app::ReportRequest request{d("01.03.2026"), d("31.03.2026"), {}, unit};
        app::PreparedReport report = app::prepareReport(app::reportKind(u"p5"), t->db(), request);
        const QList<reports::P5Timesheet> &forms = static_cast<reports::P5Report &>(*report.printable).timesheets();
        const auto found = std::find_if(forms.begin(), forms.end(), [&](const reports::P5Timesheet &f) { return f.details.unit == name; });
        QVERIFY(found != forms.end());
        const reports::P5Timesheet &form = *found;
        QCOMPARE(form.details.unit, name);
        QCOMPARE(form.details.unitHead, QStringLiteral("Голова Г. Г."));
        const reports::P5Timesheet::Employee *one = nullptr;
        for (const auto &employee : form.employees)
            if (employee.tabN == 1)
                one = &employee;
        QVERIFY(one);
        QVERIFY(!one->wholeMonth);
        // Outside its days the row is blank; inside, every working day is worked (no absences are recorded).
        for (int day = 1; day <= 31; ++day) {
            const bool shown = !one->days[size_t(day - 1)].codeText().isEmpty();
            const bool within = day >= firstDay && day <= lastDay;
            const bool weekday = QDate(2026, 3, day).dayOfWeek() <= 5 && day != 9; // whether the 8th's day off moves to the 9th is the calendar's to say
            if (!within || weekday)
                QVERIFY2(shown == within, qPrintable(QStringLiteral("day %1").arg(day)));
        }
    }

    // The enterprise's form П-5 in March: a form per unit with anyone in it,
    // by code (the works and the shop's own employees apart from the
    // section's), and those in no unit on the last one, under the
    // enterprise's own unit line; each employee on a unit's form once.
    void enterprisesFormIsAFormPerUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("forms");    // their units' names
        QTest::addColumn<QList<QList<qint64>>>("employees");
        QTest::newRow("the enterprise") << "" << QStringList{"Дільниця складання", "Офіс", "Цех №1", "Цех 9"}
                                        << QList<QList<qint64>>{{1}, {1}, {2}, {4}};
        QTest::newRow("the works") << "З" << QStringList{"Дільниця складання", "Цех №1"} << QList<QList<qint64>>{{1}, {2}};
        QTest::newRow("the shop alone? no: with its section") << "Ц1" << QStringList{"Цех №1", "Дільниця складання"}
                                                              << QList<QList<qint64>>{{2}, {1}};
        QTest::newRow("the office, no units under it: one form") << "ОФ" << QStringList{"Офіс"} << QList<QList<qint64>>{{1}};
    }
    void enterprisesFormIsAFormPerUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, forms);
        QFETCH(QList<QList<qint64>>, employees);
        t->addEmployee(4, QStringLiteral("Мороз")); // no HR record: in no unit
        t->exec(QStringLiteral("UPDATE enterprise SET ent_unit = 'Цех 9'"));
        app::ReportRequest request{d("01.03.2026"), d("31.03.2026"), {}, unit};
        app::PreparedReport report = app::prepareReport(app::reportKind(u"p5"), t->db(), request);
        auto &p5 = static_cast<reports::P5Report &>(*report.printable);
        QStringList names;
        QList<QList<qint64>> listed;
        for (const reports::P5Timesheet &form : p5.timesheets()) {
            names << form.details.unit;
            listed << QList<qint64>{};
            for (const auto &employee : form.employees)
                listed.back() << employee.tabN;
        }
        QCOMPARE(names, forms);
        QCOMPARE(listed, employees);
        // Each form from a page of its own.
        const reports::ReportLayout layout = p5.layout();
        const auto headers = layout.bands(QStringLiteral("formHeader"));
        QCOMPARE(headers.size(), forms.size());
        for (qsizetype i = 1; i < headers.size(); ++i)
            QVERIFY(headers[i].page > headers[i - 1].page);
    }

    void reportOfAnUnknownUnitRefused()
    {
        const app::ReportRequest request{d("01.03.2026"), d("31.03.2026"), {}, QStringLiteral("Х")};
        QCOMPARE(refusal([&] { app::prepareReport(app::reportKind(u"timesheet"), t->db(), request); }),
                 QStringLiteral("Немає підрозділу з кодом «Х»: оберіть наявний у довіднику підрозділів."));
    }

    void workingUnitPerLogin()
    {
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QString());
        app::setWorkingUnit(t->db(), QStringLiteral("anna"), QStringLiteral("Ц1"));
        app::setWorkingUnit(t->db(), QStringLiteral("bob"), QStringLiteral("ОФ"));
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QStringLiteral("Ц1"));
        QCOMPARE(refusal([&] { app::setWorkingUnit(t->db(), QStringLiteral("anna"), QStringLiteral("Х")); }),
                 QStringLiteral("Немає підрозділу з кодом «Х»: оберіть наявний у довіднику підрозділів."));
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QStringLiteral("Ц1"));
        app::setWorkingUnit(t->db(), QStringLiteral("anna"), QString());
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("anna")), QString());
        QCOMPARE(app::workingUnit(t->db(), QStringLiteral("bob")), QStringLiteral("ОФ"));
        QCOMPARE(app::workingUnitCaption(t->db(), QStringLiteral("ОФ")), QStringLiteral("Підрозділ: Офіс"));
    }

    // The demo's structure: units two levels deep, each employee placed from
    // the day hired with a sex, some part-time, a transfer on the 10th of last month.
    void demoHasAStructure()
    {
        TestDatabase demo;
        const QDate today(2026, 12, 22);
        {
            data::Transaction writing(demo.db());
            app::writeDemoData(demo.db(), {200, 0}, today);
            writing.commit();
        }
        QCOMPARE(app::unitAndBelow(demo.db(), QStringLiteral("ВИР")), (QStringList{"ВИР", "МЦ", "СЦ"}));
        QCOMPARE(demo.scalar(QStringLiteral("SELECT count(*) FROM units WHERE unit_parent IS NOT NULL")).toInt(), 4);
        QCOMPARE(demo.scalar(QStringLiteral("SELECT count(DISTINCT rec_tab_N) FROM employee_record")).toInt(), 200);
        QCOMPARE(demo.scalar(QStringLiteral("SELECT count(*) FROM employee_person WHERE person_sex IN ('ч', 'ж')")).toInt(), 200);
        QVERIFY(demo.scalar(QStringLiteral("SELECT count(*) FROM employee_record WHERE rec_share = 0.5")).toInt() > 0);
        const int moved = demo.scalar(QStringLiteral("SELECT count(*) FROM employee_record WHERE rec_from = '2026-11-10'")).toInt();
        QVERIFY(moved > 0);
        QCOMPARE(demo.scalar(QStringLiteral("SELECT count(*) FROM employee_record")).toInt(), 200 + moved);
        // The whole enterprise covers everyone employed on a day, the two divisions between them.
        const QDate day(2026, 12, 1);
        const int everyone = int(app::employeesCovered(demo.db(), QStringLiteral("ВИР"), day).size()
                                 + app::employeesCovered(demo.db(), QStringLiteral("УПР"), day).size());
        QCOMPARE(everyone, demo.scalar(QStringLiteral("SELECT count(*) FROM works WHERE data_begin < '2026-12-02' "
                                                      "AND (data_end IS NULL OR data_end >= '2026-12-01')")).toInt());
    }

    void sexOncePerEmployee()
    {
        QCOMPARE(app::sexOf(t->db(), 1), QString());
        app::setSex(t->db(), 1, QStringLiteral("Ч"));
        QCOMPARE(app::sexOf(t->db(), 1), QStringLiteral("ч"));
        app::setSex(t->db(), 1, QStringLiteral("ж"));
        QCOMPARE(app::sexOf(t->db(), 1), QStringLiteral("ж"));
        QCOMPARE(refusal([&] { app::setSex(t->db(), 1, QStringLiteral("m")); }), QStringLiteral("Стать записують літерою «ч» або «ж», а не «m»."));
        QCOMPARE(app::sexOf(t->db(), 1), QStringLiteral("ж"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM employee_person")).toInt(), 1);
        // The record goes with the employee.
        t->exec(QStringLiteral("DELETE FROM works WHERE tab_N = 1"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM employee_person")).toInt(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM employee_record WHERE rec_tab_N = 1")).toInt(), 0);
    }
};

QTEST_MAIN(TestPersonnel)
#include "tst_personnel.moc"
