// zevra-test: both-engines
// Employees brought in from a spreadsheet's CSV file and written back out:
// every row checked first and the rows in error listed by line with nothing
// written, the good file imported, an update recording a transfer, the export
// read back as it was imported, and hostile files refused in bounded memory.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "app/EmployeeImport.h"
#include "app/EmployeeRecord.h"
#include "base/Errors.h"
#include "dates/DateFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

using namespace zevra;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

const QByteArray bom("\xEF\xBB\xBF");

// A table of rows, as a spreadsheet program writes it with that separator.
QByteArray csv(const QList<QStringList> &rows, QChar separator, bool withBom)
{
    QByteArray text = withBom ? bom : QByteArray();
    for (const QStringList &row : rows)
        text += row.join(separator).toUtf8() + "\r\n";
    return text;
}

const QStringList headings{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("Дата прийому"),
                           QStringLiteral("Підрозділ"), QStringLiteral("Посада"), QStringLiteral("Стать"), QStringLiteral("Годин на день")};

// Four faults, one per row, among good rows.
const QList<QStringList> faulty{
    headings,
    {"1", "Шевченко", "Тарас", "01.02.2020", "Ц1", "Токар", "ч", "8"},
    {"2", "Коваленко", "Олена", "31.02.2020", "Ц1", "Майстер", "ж", ""},
    {"1", "Бойко", "Іван", "01.03.2021", "Ц1", "Токар", "ч", ""},
    {"3", "Мельник", "Петро", "01.03.2021", "Склад", "Комірник", "ч", ""},
    {"4", "", "Ганна", "01.03.2021", "Ц1", "Табельник", "ж", ""},
};
const QStringList faultyErrors{
    QStringLiteral("Рядок 3: «31.02.2020» не є датою (Дата прийому: дд.мм.рррр)."),
    QStringLiteral("Рядок 4: табельний номер 1 уже є в рядку 2."),
    QStringLiteral("Рядок 5: немає підрозділу «Склад» у довіднику підрозділів."),
    QStringLiteral("Рядок 6: не вказано прізвище."),
};

const QList<QStringList> good{
    headings,
    {"1", "Шевченко", "Тарас", "01.02.2020", "Ц1", "Токар", "ч", "8"},
    {"2", "Коваленко", "Олена", "2020-02-03", "Цех №1", "Майстер", "ж", "6,5"},
    {"3", "Мельник", "Петро", "01.03.2021", "Ц2", "Слюсар", "ч", ""},
};

// A workbook as a spreadsheet program saves one (openpyxl, Debian's): the
// rows given, a date cell as a date where the text is one (dd.mm.yyyy).
const char *const makeWorkbook = R"(
import datetime, json, sys, openpyxl
rows = json.loads(sys.argv[2])
book = openpyxl.Workbook()
sheet = book.active
for row in rows:
    cells = []
    for text in row:
        try:
            cells.append(datetime.datetime.strptime(text, '%d.%m.%Y'))
        except ValueError:
            cells.append(int(text) if text.isdigit() else (text if text != '' else None))
    sheet.append(cells)
book.save(sys.argv[1])
)";

// A zip container holding the sheet's XML as given (a hostile one).
const char *const makeContainer = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    if sys.argv[2] == 'bomb':
        with z.open('xl/worksheets/sheet1.xml', 'w') as f:
            f.write(b'<?xml version="1.0"?><worksheet><sheetData>')
            block = b' ' * (1024 * 1024)
            for _ in range(300):
                f.write(block)
            f.write(b'</sheetData></worksheet>')
    else:
        z.writestr('xl/worksheets/sheet1.xml', sys.argv[2])
)";

void runPython(const char *script, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
}

QString rowsJson(const QList<QStringList> &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

class TestEmployeeImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = t->dir() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the test file");
        return path;
    }
    int employees() { return t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(); }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех №1')"));
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц2', 'Цех №2')"));
    }
    void cleanup() { t.reset(); }

    void faultsListedByLineNothingWritten_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a workbook
        QTest::addColumn<QString>("fixture");    // a workbook made beforehand, else one openpyxl makes now
        QTest::newRow("semicolons with a byte-order mark") << csv(faulty, u';', true) << QString();
        QTest::newRow("commas") << csv(faulty, u',', false) << QString();
        QTest::newRow("a workbook by openpyxl") << QByteArray() << QString();
        // LibreOffice Calc 7.4 saved the same rows (as CSV with ';', opened with
        // the Ukrainian locale: its dates date cells, the impossible one text) as
        // Excel 2007-365: soffice --headless --infilter="CSV:59,34,76,1,,1058"
        // --convert-to xlsx:"Calc MS Excel 2007 XML" employees-faulty.csv
        QTest::newRow("a workbook by LibreOffice") << QByteArray() << QStringLiteral(ZEVRA_SOURCE_DIR "/tests/fixtures/employees-faulty-libreoffice.xlsx");
    }
    void faultsListedByLineNothingWritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fixture);
        QString file = fixture;
        if (file.isEmpty() && content.isEmpty()) {
            file = t->dir() + QStringLiteral("/працівники.xlsx");
            runPython(makeWorkbook, {file, rowsJson(faulty)});
        } else if (file.isEmpty()) {
            file = write(QStringLiteral("працівники.csv"), content);
        }
        const app::EmployeeImportPlan plan = app::checkEmployeeFile(t->db(), file, {});
        QCOMPARE(plan.errors, faultyErrors);
        QVERIFY_THROWS_EXCEPTION(Error, app::importEmployees(t->db(), plan, {}));
        QCOMPARE(employees(), 0);
        // The command line lists them too, and writes nothing.
        const zevra::test::ProgramRun run = runZevra({QStringLiteral("--database"), t->location(), QStringLiteral("employees"),
                                                      QStringLiteral("import"), file});
        QVERIFY(run.code != 0);
        for (const QString &error : faultyErrors)
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QCOMPARE(employees(), 0);
    }

    // The clerk's mapping in place of the headings: a column by the field
    // chosen for it, one left unread no error; one field for two columns, or a
    // field that is none, refused.
    void clerksMappingReadsTheColumns()
    {
        const QString file = write(QStringLiteral("свої.csv"), csv({{"Номер", "ПІБ", "Примітка"}, {"5", "Гончар", "х"}}, u';', true));
        QCOMPARE(app::checkEmployeeFile(t->db(), file, {}).errors.size(), 5); // three unknown columns, two required ones missing
        app::EmployeeImportOptions options;
        options.mapping = QStringList{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QString()};
        const app::EmployeeImportPlan plan = app::checkEmployeeFile(t->db(), file, options);
        QCOMPARE(plan.errors, QStringList());
        QCOMPARE(plan.mappedTo, options.mapping);
        QCOMPARE(app::importEmployees(t->db(), plan, options), (std::pair<int, int>{1, 0}));
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = 5")).toString(), QStringLiteral("Гончар"));

        options.mapping = QStringList{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Прізвище")};
        QCOMPARE(app::checkEmployeeFile(t->db(), file, options).errors,
                 QStringList{QStringLiteral("Рядок 1: поле «Прізвище» вибрано для двох стовпців.")});
        options.mapping = QStringList{QStringLiteral("Таб №"), QStringLiteral("Зарплата"), QString()};
        QVERIFY_THROWS_EXCEPTION(ValidationError, app::checkEmployeeFile(t->db(), file, options));
        options.mapping = QStringList{QStringLiteral("Таб №")};
        QVERIFY_THROWS_EXCEPTION(ValidationError, app::checkEmployeeFile(t->db(), file, options));
        QCOMPARE(employees(), 1);
    }

    void goodFileUpdateAndExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("CSV") << "csv";
        QTest::newRow("workbook") << "xlsx";
    }
    void goodFileUpdateAndExport()
    {
        QFETCH(QString, format);
        QString file = t->dir() + QStringLiteral("/добрий.xlsx");
        if (format == u"xlsx")
            runPython(makeWorkbook, {file, rowsJson(good)});
        else
            file = write(QStringLiteral("добрий.csv"), csv(good, u';', true));
        const app::EmployeeImportPlan plan = app::checkEmployeeFile(t->db(), file, {});
        QCOMPARE(plan.errors, QStringList());
        QCOMPARE(app::importEmployees(t->db(), plan, {}), (std::pair<int, int>{3, 0}));
        QCOMPARE(app::unitOn(t->db(), 2, QDate(2020, 2, 3)), QStringLiteral("Ц1"));
        QCOMPARE(app::recordOn(t->db(), 2, QDate(2024, 1, 1))->schedule.dayHours, 6.5);
        QCOMPARE(app::sexOf(t->db(), 2), QStringLiteral("ж"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT data_begin FROM works WHERE tab_N = 3")).toString().left(10), QStringLiteral("2021-03-01"));

        // The same numbers again are refused without --update.
        QCOMPARE(app::checkEmployeeFile(t->db(), file, {}).errors.size(), 3);

        // A transfer from the 10th of March 2026, by update.
        const QString transfer = write(QStringLiteral("переведення.csv"),
                                       csv({{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Підрозділ")},
                                            {"1", "Шевченко", "Ц2"}},
                                           u',', false));
        const app::EmployeeImportOptions update{true, QDate(2026, 3, 10)};
        const app::EmployeeImportPlan moved = app::checkEmployeeFile(t->db(), transfer, update);
        QCOMPARE(moved.errors, QStringList());
        QCOMPARE(app::importEmployees(t->db(), moved, update), (std::pair<int, int>{0, 1}));
        QCOMPARE(app::unitOn(t->db(), 1, QDate(2026, 3, 9)), QStringLiteral("Ц1"));
        QCOMPARE(app::unitOn(t->db(), 1, QDate(2026, 3, 10)), QStringLiteral("Ц2"));
        QCOMPARE(app::recordOn(t->db(), 1, QDate(2026, 3, 10))->position, QStringLiteral("Токар"));
        QCOMPARE(t->scalar(QStringLiteral("SELECT name_rab FROM works WHERE tab_N = 1")).toString(), QStringLiteral("Тарас"));

        // Exported on a day before the transfer, and read into a new database: the same employees.
        const QString exported = t->dir() + QStringLiteral("/вивантаження.") + format;
        QCOMPARE(app::exportEmployees(t->db(), exported, QDate(2026, 1, 1)), 3);
        TestDatabase other;
        other.exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех №1')"));
        other.exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц2', 'Цех №2')"));
        const app::EmployeeImportPlan back = app::checkEmployeeFile(other.db(), exported, {});
        QCOMPARE(back.errors, QStringList());
        QCOMPARE(back.rows.size(), 3);
        for (const app::EmployeeImportRow &row : back.rows) {
            const app::EmployeeImportRow &first = plan.rows[row.tabN - 1];
            QCOMPARE(row.surname, first.surname);
            QCOMPARE(row.name, first.name);
            QCOMPARE(row.hired, first.hired);
            QCOMPARE(row.unit, first.unit);
            QCOMPARE(row.position, first.position);
            QCOMPARE(row.sex, first.sex);
            QCOMPARE(row.dayHours.value_or(8), first.dayHours.value_or(8));
        }
    }

    // A unit the book lacks: an error, or added as the clerk chooses, with only the rows written.
    void unknownUnitRefusedOrAdded()
    {
        const QString file = write(QStringLiteral("склад.csv"), csv({{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Підрозділ")},
                                                                     {"5", "Мельник", "Склад"},
                                                                     {"6", "Бойко", "склад"},
                                                                     {"7", "", "Гараж"}},
                                                                    u';', false));
        QCOMPARE(app::checkEmployeeFile(t->db(), file, {}).errors.size(), 3);
        app::EmployeeImportOptions options;
        options.createUnits = true;
        options.withoutRowsInError = true;
        const app::EmployeeImportPlan plan = app::checkEmployeeFile(t->db(), file, options);
        QCOMPARE(plan.errors, QStringList{QStringLiteral("Рядок 4: не вказано прізвище.")});
        QCOMPARE(plan.newUnits, (QStringList{"Склад", "Гараж"}));
        QCOMPARE(app::importEmployees(t->db(), plan, options), (std::pair<int, int>{2, 0}));
        // The unit of the row left out is not added.
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM units WHERE unit_code IN ('Склад', 'Гараж')")).toInt(), 1);
        QCOMPARE(app::unitOn(t->db(), 6, QDate::currentDate()), QStringLiteral("Склад"));
    }

    // Files no spreadsheet of employees is: refused with a clear message
    // after reading no more than a record's limit, nothing written.
    void hostileFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        QByteArray hugeLine = "Таб №;Прізвище\n1;";
        hugeLine += QByteArray(100 * 1024 * 1024, 'x');
        QTest::newRow("a line of 100 MB") << hugeLine << "Рядок 2 файлу довший за 64 КБ: це не таблиця працівників.";
        QTest::newRow("NUL bytes") << QByteArray("Таб №;Прізвище\n1;Ш") + QByteArray(3, '\0') + QByteArray("евченко\n") << "Рядок 2 файлу містить нульові байти: це не текстовий файл CSV.";
        QTest::newRow("a million columns") << "Таб №;Прізвище\n" + QByteArray(1000000, ';') << "Рядок 2 файлу довший за 64 КБ: це не таблиця працівників.";
        QTest::newRow("a hundred columns") << "Таб №;Прізвище\n" + QByteArray(100, ';') << "Рядок 2 файлу має понад 64 стовпців: це не таблиця працівників.";
        QTest::newRow("a quote never closed") << "Таб №;Прізвище\n1;\"" + QByteArray(200 * 1024, '\n') << "Рядок 2 файлу довший за 64 КБ: це не таблиця працівників.";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void hostileFilesRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        const QString file = write(QStringLiteral("ворожий.csv"), content);
        QString message;
        try {
            app::checkEmployeeFile(t->db(), file, {});
        } catch (const Error &error) {
            message = error.message();
        }
        if (refusal.isEmpty())
            QVERIFY2(message.contains(QStringLiteral("порожній")), qPrintable(message));
        else
            QCOMPARE(message, refusal);
        QCOMPARE(employees(), 0);
    }

    void hostileWorkbooksRefused_data()
    {
        QTest::addColumn<QString>("sheet"); // the sheet's XML, or "bomb"
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a zip bomb") << "bomb" << "розпакований вміст більший за 200 МБ";
        QTest::newRow("an entity bomb")
            << R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c></row></sheetData></worksheet>)"
            << "його XML оголошує сутності, яких книга Excel не має";
        QTest::newRow("a cell in a far column")
            << R"(<?xml version="1.0"?><worksheet><sheetData><row r="1"><c r="XFD1" t="inlineStr"><is><t>x</t></is></c></row></sheetData></worksheet>)"
            << "Рядок 1 файлу має понад 64 стовпців: це не таблиця працівників.";
        QTest::newRow("a row past the limit")
            << R"(<?xml version="1.0"?><worksheet><sheetData><row r="2000000"><c r="A2000000"><v>1</v></c></row></sheetData></worksheet>)"
            << "більше 1000000 рядків";
        QTest::newRow("not a zip at all") << "" << "";
    }
    void hostileWorkbooksRefused()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, refusal);
        const QString file = t->dir() + QStringLiteral("/ворожа.xlsx");
        if (sheet.isEmpty())
            write(QStringLiteral("ворожа.xlsx"), "not a zip");
        else
            runPython(makeContainer, {file, sheet});
        QString message;
        try {
            app::checkEmployeeFile(t->db(), file, {});
        } catch (const Error &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(refusal.isEmpty() ? QStringLiteral("це не архів zip") : refusal), qPrintable(message));
        QCOMPARE(employees(), 0);
    }
};

QTEST_GUILESS_MAIN(TestEmployeeImport)
#include "tst_employee_import.moc"
