// zevra-test: both-engines
// What the calendar's, the codes' and the enterprise's tables refuse whatever
// window or path writes them: a day's hours out of 0..24, martial law ending
// before it began, a special day or a period entered twice (named by its
// date), a code with a letter of another alphabet (a Latin look-alike is
// stored as its Cyrillic letter), a code of ЄДРПОУ or РНОКПП whose check
// digit is wrong. Every refusal leaves the row as it was.
#include "TestDatabase.h"

#include "base/Errors.h"
#include "data/Schema.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

class TestRowRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        t = std::make_unique<TestDatabase>();
    }
    void cleanup() { t.reset(); }

    // Each row: a table, the row to change (column=value as stored, or empty
    // for a new row), the values the clerk types, the refusal (empty: taken),
    // and a query whose single value shows what the table then holds.
    void refusesWhatTheTablesCannotHold_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("locate");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("holds");

        const QString monday = QStringLiteral("SELECT week_hours FROM work_week WHERE week_day = 1");
        QTest::newRow("weekday: 25 hours") << "work_week" << "week_day=1" << QStringList{"week_hours=25"}
                                           << "«25» не підходить для поля «Години»: у дні від 0 до 24 годин." << monday << "8";
        QTest::newRow("weekday: -1 hours") << "work_week" << "week_day=1" << QStringList{"week_hours=-1"}
                                           << "«-1» не підходить для поля «Години»: у дні від 0 до 24 годин." << monday << "8";
        QTest::newRow("weekday: 7,5 hours") << "work_week" << "week_day=1" << QStringList{"week_hours=7,5"} << "" << monday << "7.5";
        QTest::newRow("weekday: 24 hours") << "work_week" << "week_day=1" << QStringList{"week_hours=24"} << "" << monday << "24";

        const QString july = QStringLiteral("SELECT count(*) FROM special_day WHERE special_date >= '2021-07-19' AND special_date < '2021-07-20'");
        QTest::newRow("special day: 30 hours")
            << "special_day" << "" << QStringList{"special_date=19.07.2021", "special_kind=4", "special_hours=30"}
            << "«30» не підходить для поля «Години»: у дні від 0 до 24 годин." << july << "0";
        QTest::newRow("special day: 7 hours")
            << "special_day" << "" << QStringList{"special_date=19.07.2021", "special_kind=4", "special_hours=7"} << "" << july << "1";
        const QString newYear = QStringLiteral("SELECT count(*) FROM special_day WHERE special_date >= '2021-01-01' AND special_date < '2021-01-02'");
        QTest::newRow("special day entered twice")
            << "special_day" << "" << QStringList{"special_date=01.01.2021", "special_kind=1", "special_hours=0"}
            << "День 01.01.2021 уже є в календарі: змініть його рядок, а не додавайте ще один." << newYear << "1";
        QTest::newRow("special day's own row changed")
            << "special_day" << "special_date=01.01.2021" << QStringList{"special_date=01.01.2021", "special_note=Новий рік"} << ""
            << "SELECT special_note FROM special_day WHERE special_date >= '2021-01-01' AND special_date < '2021-01-02'" << "Новий рік";

        const QString martialEnd = QStringLiteral("SELECT count(*) FROM martial_law WHERE martial_end IS NOT NULL");
        QTest::newRow("martial law ends before it began")
            << "martial_law" << "martial_begin=24.02.2022" << QStringList{"martial_end=01.01.2022"}
            << "Воєнний стан не може закінчитися раніше, ніж почався: початок 24.02.2022, кінець 01.01.2022." << martialEnd << "0";
        QTest::newRow("martial law ends on its first day")
            << "martial_law" << "martial_begin=24.02.2022" << QStringList{"martial_end=24.02.2022"} << "" << martialEnd << "1";
        QTest::newRow("martial law entered twice")
            << "martial_law" << "" << QStringList{"martial_begin=24.02.2022"}
            << "Період воєнного стану з 24.02.2022 уже є: змініть його рядок." << "SELECT count(*) FROM martial_law" << "1";

        const QString codes = QStringLiteral("SELECT count(*) FROM timesheet_code");
        const QString newCode = QStringLiteral("SELECT code_letter FROM timesheet_code WHERE code_digit = '31'");
        QTest::newRow("Latin B beside Cyrillic В")
            << "timesheet_code" << "" << QStringList{"code_letter=B", "code_digit=31", "code_group=21"}
            << "Код «В» уже є в довіднику: код має бути єдиним." << codes << "30";
        QTest::newRow("Latin look-alikes stored as Cyrillic")
            << "timesheet_code" << "" << QStringList{"code_letter=BX", "code_digit=31", "code_group=21"} << "" << newCode << "ВХ";
        QTest::newRow("small letters stored as capitals")
            << "timesheet_code" << "" << QStringList{"code_letter=вх", "code_digit=31", "code_group=21"} << "" << newCode << "ВХ";
        QTest::newRow("a Latin letter with no Cyrillic twin")
            << "timesheet_code" << "" << QStringList{"code_letter=ВQ", "code_digit=31", "code_group=21"}
            << "Літерний код «ВQ» не підходить: лише великі літери української абетки, без цифр і пробілів, наприклад ТН." << codes << "30";
        QTest::newRow("a space inside")
            << "timesheet_code" << "" << QStringList{"code_letter=В Х", "code_digit=31", "code_group=21"}
            << "Літерний код «В Х» не підходить: лише великі літери української абетки, без цифр і пробілів, наприклад ТН." << codes << "30";
        QTest::newRow("no letter") << "timesheet_code" << "" << QStringList{"code_digit=31", "code_group=21"}
                                   << "Вкажіть літерний код." << codes << "30";
        QTest::newRow("one digit") << "timesheet_code" << "" << QStringList{"code_letter=ВХ", "code_digit=8", "code_group=21"}
                                   << "Цифровий код має складатися з двох цифр, наприклад 08." << codes << "30";
        QTest::newRow("digit code taken") << "timesheet_code" << "" << QStringList{"code_letter=ВХ", "code_digit=08", "code_group=21"}
                                          << "Цифровий код 08 уже є в довіднику: код має бути єдиним." << codes << "30";
        QTest::newRow("no group") << "timesheet_code" << "" << QStringList{"code_letter=ВХ", "code_digit=31"}
                                  << "Оберіть графу табеля, у якій враховується код." << codes << "30";
        QTest::newRow("a code's own letter typed again")
            << "timesheet_code" << "code_letter=ТН" << QStringList{"code_letter=TH", "code_name=Лікарняний"} << ""
            << "SELECT code_name FROM timesheet_code WHERE code_letter = 'ТН'" << "Лікарняний";

        const QString code = QStringLiteral("SELECT ent_edrpou FROM enterprise");
        const QString codeRefusal = QStringLiteral("Код «%1» не підходить: потрібен код ЄДРПОУ з восьми цифр або РНОКПП фізичної особи — "
                                                   "підприємця з десяти цифр.");
        const auto details = [](const char *typed) { return QStringList{QStringLiteral("ent_edrpou=") + QString::fromUtf8(typed)}; };
        QTest::newRow("ЄДРПОУ") << "enterprise" << "ent_id=1" << details("14360570") << "" << code << "14360570";
        QTest::newRow("ЄДРПОУ with a leading zero") << "enterprise" << "ent_id=1" << details("00032129") << "" << code << "00032129";
        QTest::newRow("ЄДРПОУ from 30000000") << "enterprise" << "ent_id=1" << details("32185003") << "" << code << "32185003";
        QTest::newRow("ЄДРПОУ weighed twice") << "enterprise" << "ent_id=1" << details("30000005") << "" << code << "30000005";
        QTest::newRow("ЄДРПОУ with a wrong check digit")
            << "enterprise" << "ent_id=1" << details("12345670")
            << "У коді ЄДРПОУ «12345670» помилка: остання, контрольна цифра не сходиться з іншими. Звірте код із випискою з ЄДР."
            << code << "";
        QTest::newRow("a sole trader's РНОКПП") << "enterprise" << "ent_id=1" << details("3218500007") << "" << code << "3218500007";
        QTest::newRow("РНОКПП with a wrong check digit")
            << "enterprise" << "ent_id=1" << details("3218500001")
            << "У РНОКПП «3218500001» помилка: остання, контрольна цифра не сходиться з іншими. Звірте номер із карткою платника податків."
            << code << "";
        QTest::newRow("nine digits") << "enterprise" << "ent_id=1" << details("143605701") << codeRefusal.arg("143605701") << code << "";
        QTest::newRow("a letter") << "enterprise" << "ent_id=1" << details("1436057О") << codeRefusal.arg("1436057О") << code << "";
    }
    void refusesWhatTheTablesCannotHold()
    {
        QFETCH(QString, table);
        QFETCH(QString, locate);
        QFETCH(QStringList, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, check);
        QFETCH(QString, holds);

        data::TableObject rows(&t->db());
        rows.setTableName(table);
        for (const data::SchemaColumn &column : data::Schema::table(table).columns)
            rows.addField(column);
        rows.open();
        if (locate.isEmpty())
            rows.append();
        else {
            const QString column = locate.section(u'=', 0, 0);
            const QString value = locate.section(u'=', 1);
            const data::Field *field = rows.fieldByName(column);
            const int row = [&] {
                for (int r = 0; r < rows.rowCount(); ++r) {
                    rows.moveTo(r);
                    if (field->asString() == value)
                        return r;
                }
                return -1;
            }();
            QVERIFY2(row >= 0, qPrintable(locate));
            rows.edit();
        }
        for (const QString &assignment : typed)
            rows.fieldByName(assignment.section(u'=', 0, 0))->setAsString(assignment.section(u'=', 1));
        QString refused;
        try {
            rows.post();
        } catch (const ValidationError &e) {
            refused = e.message();
        }
        QCOMPARE(refused, refusal);
        QCOMPARE(rows.isEditing(), !refusal.isEmpty());
        QCOMPARE(t->scalar(check).toString(), holds);
    }
};

QTEST_MAIN(TestRowRules)
#include "tst_rowrules.moc"
