// zevra-test: both-engines
// Input as it enters through the fields of the data layer, which every grid
// cell writes through, through the login check and through the command line:
// impossible dates, hours out of range, texts too long or holding NUL are
// refused with a message and write nothing; emoji, right-to-left text, quotes
// and SQL are stored and shown exactly as typed, and matched literally.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "auth/LoginCheck.h"
#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

namespace {

const QString ukMask = QStringLiteral("Введіть дату у вигляді ДД.ММ.РРРР.");
const QString hoursRule = QStringLiteral("Кількість годин має бути цілим числом від 0 до 24.");

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;

    int count(const QString &sql, const QVariantList &values = {}) { return t->scalar(sql, values).toInt(); }

    // The timesheet's absences of employee 1, with the fields it declares.
    std::unique_ptr<TableObject> openTabel()
    {
        auto tabel = std::make_unique<TableObject>(&t->db());
        tabel->setTableName(QStringLiteral("tabel"));
        tabel->addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
        tabel->addField(QStringLiteral("tabel_data"), FieldType::DateTime)->setEditMask(QStringLiteral("!99/99/9999;1;_"));
        tabel->addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
        tabel->addField(QStringLiteral("tabel_hour"), FieldType::SmallInt);
        tabel->open();
        return tabel;
    }

    void typeValidAbsence(TableObject &tabel)
    {
        tabel.append();
        tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_data"))->setAsString(QStringLiteral("02.03.2026"));
        tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(1);
        tabel.fieldByName(QStringLiteral("tabel_hour"))->setAsString(QStringLiteral("8"));
    }

    static QString validationMessage(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const ValidationError &e) {
            return e.message();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
    }
    void cleanup() { t.reset(); }

    void typedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");      // valid: accepted as this date
        QTest::addColumn<QString>("message"); // otherwise refused so
        const QString noSuchDay = QStringLiteral("«%1» не є правильною датою: такого дня немає. ") + ukMask;
        const QString notADate = QStringLiteral("«%1» не є правильною датою. ") + ukMask;
        const QString incomplete = QStringLiteral("«%1» — неповна дата. ") + ukMask;
        const QString years = QStringLiteral("«%1» — рік має бути від 1900 до 2099. ") + ukMask;
        QTest::newRow("31.02.2026") << QStringLiteral("31.02.2026") << QDate() << noSuchDay;
        QTest::newRow("29.02.2027") << QStringLiteral("29.02.2027") << QDate() << noSuchDay;
        QTest::newRow("00.00.0000") << QStringLiteral("00.00.0000") << QDate() << noSuchDay;
        QTest::newRow("99.99.9999") << QStringLiteral("99.99.9999") << QDate() << noSuchDay;
        QTest::newRow("32.01.2026") << QStringLiteral("32.01.2026") << QDate() << noSuchDay;
        QTest::newRow("15.13.2026") << QStringLiteral("15.13.2026") << QDate() << noSuchDay;
        QTest::newRow("year 0001") << QStringLiteral("01.01.0001") << QDate() << years;
        QTest::newRow("year 9999") << QStringLiteral("31.12.9999") << QDate() << years;
        QTest::newRow("the zero date") << QStringLiteral("30.12.1899") << QDate() << years;
        QTest::newRow("half-typed, shown") << QStringLiteral("12.0_.____") << QDate() << incomplete;
        QTest::newRow("half-typed, as text") << QStringLiteral("12.0.") << QDate() << incomplete;
        QTest::newRow("day typed short") << QStringLiteral("1_.03.2026") << QDate() << incomplete;
        QTest::newRow("year missing") << QStringLiteral("01.03.____") << QDate() << incomplete;
        QTest::newRow("sign") << QStringLiteral("+1.03.2026") << QDate() << notADate;
        QTest::newRow("other separator") << QStringLiteral("01/03/2026") << QDate() << notADate;
        QTest::newRow("letters") << QStringLiteral("abc") << QDate() << notADate;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠١.٠٣.٢٠٢٦") << QDate() << notADate;
        QTest::newRow("too long") << QStringLiteral("01.03.20266") << QDate() << notADate;
        QTest::newRow("NUL") << QStringLiteral("01.03.2026").replace(2, 1, QChar(0)) << QDate()
                             << QStringLiteral("«01\uFFFD03.2026» не є правильною датою. ") + ukMask;
        QTest::newRow("80,000 characters") << QString(80000, u'1') << QDate()
                                           << QStringLiteral("«%1…» не є правильною датою. ").arg(QString(40, u'1')) + ukMask;
        QTest::newRow("29.02.2028") << QStringLiteral("29.02.2028") << QDate(2028, 2, 29) << QString();
        QTest::newRow("first day") << QStringLiteral("01.01.1900") << QDate(1900, 1, 1) << QString();
        QTest::newRow("last day") << QStringLiteral("31.12.2099") << QDate(2099, 12, 31) << QString();
    }
    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        if (date.isValid()) {
            QCOMPARE(dates::parseMasked(typed), date);
        } else {
            message.replace(QStringLiteral("%1"), typed);
            QCOMPARE(validationMessage([&] { dates::parseMasked(typed); }), message);
        }

        // Typed into a row of the timesheet: refused at once; the cell keeps the
        // date it had, and nothing reaches the database.
        auto tabel = openTabel();
        typeValidAbsence(*tabel);
        Field *data = tabel->fieldByName(QStringLiteral("tabel_data"));
        if (date.isValid()) {
            data->setAsString(typed);
            tabel->post();
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_data = ?"), {date.toString(Qt::ISODate)}), 1);
            auto again = openTabel();
            QCOMPARE(again->fieldByName(QStringLiteral("tabel_data"))->asDateTime().date(), date);
            QCOMPARE(again->fieldByName(QStringLiteral("tabel_data"))->displayText(), typed);
        } else {
            QCOMPARE(validationMessage([&] { data->setAsString(typed); }), message);
            QCOMPARE(data->asDateTime().date(), QDate(2026, 3, 2));
            QCOMPARE(tabel->state(), Dataset::State::Insert);
            tabel->cancel();
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 0);
        }
    }

    void blankMaskIsNoDate()
    {
        for (const QString &blank : {QString(), QStringLiteral("__.__.____"), QStringLiteral(".."), QStringLiteral("  .  .    ")})
            QVERIFY2(dates::parseMasked(blank).isNull(), qPrintable(blank));
        auto tabel = openTabel();
        typeValidAbsence(*tabel);
        tabel->fieldByName(QStringLiteral("tabel_data"))->setAsString(QStringLiteral("__.__.____"));
        QVERIFY(tabel->fieldByName(QStringLiteral("tabel_data"))->isNull());
        QCOMPARE(tabel->fieldByName(QStringLiteral("tabel_data"))->asDateTime(), dates::zeroDate());
    }

    void anotherLocalesMask()
    {
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(dates::shortDateFormat(us), QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(dates::parseMasked(QStringLiteral("02/29/2028"), us), QDate(2028, 2, 29));
        QVERIFY_THROWS_EXCEPTION(ValidationError, dates::parseMasked(QStringLiteral("02/30/2028"), us));
        QVERIFY_THROWS_EXCEPTION(ValidationError, dates::parseMasked(QStringLiteral("29.02.2028"), us));
        QVERIFY(dates::parseMasked(QStringLiteral("__/__/____"), us).isNull());
    }

    void commandLineDates_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        const QString how = QStringLiteral(" Дату після --from пишуть у вигляді РРРР-ММ-ДД, наприклад 2026-12-01.");
        const QString noSuchDay = QStringLiteral("«%1» не є правильною датою: такого дня немає.") + how;
        const QString notADate = QStringLiteral("«%1» не є датою.") + how;
        const QString years = QStringLiteral("«%1» — рік має бути від 1900 до 2099.") + how;
        QTest::newRow("2026-02-31") << QStringLiteral("2026-02-31") << QDate() << noSuchDay;
        QTest::newRow("2027-02-29") << QStringLiteral("2027-02-29") << QDate() << noSuchDay;
        QTest::newRow("0000-00-00") << QStringLiteral("0000-00-00") << QDate() << noSuchDay;
        QTest::newRow("9999-99-99") << QStringLiteral("9999-99-99") << QDate() << noSuchDay;
        QTest::newRow("year 0001") << QStringLiteral("0001-01-01") << QDate() << years;
        QTest::newRow("year 9999") << QStringLiteral("9999-12-31") << QDate() << years;
        QTest::newRow("short parts") << QStringLiteral("2026-3-1") << QDate() << notADate;
        QTest::newRow("with a time") << QStringLiteral("2026-03-01T00:00") << QDate() << notADate;
        QTest::newRow("no dashes") << QStringLiteral("20260301") << QDate() << notADate;
        QTest::newRow("local form") << QStringLiteral("01.03.2026") << QDate() << notADate;
        QTest::newRow("space") << QStringLiteral(" 2026-03-01") << QDate() << notADate;
        QTest::newRow("sign") << QStringLiteral("+026-03-01") << QDate() << notADate;
        QTest::newRow("full-width digits") << QStringLiteral("２０２６-03-01") << QDate() << notADate;
        QTest::newRow("empty") << QString() << QDate() << notADate;
        QTest::newRow("80,000 characters") << QString(80000, u'2') << QDate()
                                           << QStringLiteral("«%1…» не є датою.").arg(QString(40, u'2')) + how;
        QTest::newRow("2028-02-29") << QStringLiteral("2028-02-29") << QDate(2028, 2, 29) << QString();
        QTest::newRow("2026-12-01") << QStringLiteral("2026-12-01") << QDate(2026, 12, 1) << QString();
    }
    void commandLineDates()
    {
        QFETCH(QString, argument);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        if (date.isValid())
            QCOMPARE(dates::parseIsoDate(argument, QStringLiteral("--from")), date);
        else
            QCOMPARE(validationMessage([&] { dates::parseIsoDate(argument, QStringLiteral("--from")); }),
                     message.replace(QStringLiteral("%1"), argument));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message"); // the start of what zevra prints after "zevra: "
        QTest::addColumn<int>("code");        // 2: the command line cannot be read; 1: it cannot be done
        const QStringList period{QStringLiteral("--to"), QStringLiteral("2026-03-31"), QStringLiteral("--output"), QStringLiteral("OUT")};
        auto report = [&](const QString &from) {
            return QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from} + period;
        };
        const QString noSuchDay = QStringLiteral("«%1» не є правильною датою: такого дня немає. Дату після --from");
        QTest::newRow("2026-02-31") << report(QStringLiteral("2026-02-31")) << noSuchDay.arg(QStringLiteral("2026-02-31")) << 2;
        QTest::newRow("2027-02-29") << report(QStringLiteral("2027-02-29")) << noSuchDay.arg(QStringLiteral("2027-02-29")) << 2;
        QTest::newRow("0000-00-00") << report(QStringLiteral("0000-00-00")) << noSuchDay.arg(QStringLiteral("0000-00-00")) << 2;
        QTest::newRow("9999-99-99") << report(QStringLiteral("9999-99-99")) << noSuchDay.arg(QStringLiteral("9999-99-99")) << 2;
        QTest::newRow("year 0001") << report(QStringLiteral("0001-01-01")) << QStringLiteral("«0001-01-01» — рік має бути від 1900 до 2099.") << 2;
        QTest::newRow("year 9999 as the end")
            << QStringList{QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"), QStringLiteral("2026-01-01"),
                           QStringLiteral("--to"), QStringLiteral("9999-12-31"), QStringLiteral("--output"), QStringLiteral("OUT")}
            << QStringLiteral("«9999-12-31» — рік має бути від 1900 до 2099. Дату після --to") << 2;
        QTest::newRow("local form") << report(QStringLiteral("01.03.2026")) << QStringLiteral("«01.03.2026» не є датою.") << 2;
        QTest::newRow("empty date") << report(QString()) << QStringLiteral("«» не є датою.") << 2;
        QTest::newRow("80,000-character date") << report(QString(80000, u'7')) << QStringLiteral("«%1…» не є датою.").arg(QString(40, u'7')) << 2;
        QTest::newRow("no value") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from")}
                                  << QStringLiteral("Після --from потрібне значення.") << 2;
        QTest::newRow("employee not a number") << report(QStringLiteral("2026-03-01")) + QStringList{QStringLiteral("--employee"), QStringLiteral("1.5")}
                                               << QStringLiteral("«1.5» після --employee не є табельним номером.") << 2;
        QTest::newRow("80,000-character employee")
            << report(QStringLiteral("2026-03-01")) + QStringList{QStringLiteral("--employee"), QString(80000, u'x')}
            << QStringLiteral("«%1…» після --employee").arg(QString(40, u'x')) << 2;
        QTest::newRow("80,000-character verb") << QStringList{QString(80000, u'v')}
                                               << QStringLiteral("Невідома команда «%1…».").arg(QString(40, u'v')) << 2;
        QTest::newRow("80,000-character option") << QStringList{QStringLiteral("--") + QString(80000, u'o')}
                                                 << QStringLiteral("Невідомий параметр «--%1…».").arg(QString(38, u'o')) << 2;
        QTest::newRow("80,000-character user") << QStringList{QStringLiteral("user"), QStringLiteral("add"), QString(80000, u'u'),
                                                              QStringLiteral("--password-stdin")}
                                               << QStringLiteral("Ім'я користувача задовге: щонайбільше 50 знаків.") << 1;
        QTest::newRow("empty password") << QStringList{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("новий"),
                                                       QStringLiteral("--password-stdin")}
                                        << QStringLiteral("Пароль не може бути порожнім; користувача не додано.") << 1;
        QTest::newRow("employees not a number") << QStringList{QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"),
                                                               QStringLiteral("-5")}
                                                << QStringLiteral("--employees має бути цілим числом від 1 до 100000, а не «-5».") << 2;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(int, code);
        t->addUser(QStringLiteral("admin"), QStringLiteral("пароль"));
        const QString output = t->dir() + QStringLiteral("/out.pdf");
        arguments.replaceInStrings(QStringLiteral("OUT"), output);
        const zevra::test::ProgramRun run = zevra::test::runZevra(QStringList{QStringLiteral("--database"), t->location()} + arguments);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, code);
        QString err;
        for (const QString &line : run.err.split(u'\n'))
            if (line.startsWith(u"zevra: "))
                err += line;
        QVERIFY2(err.startsWith(QStringLiteral("zevra: ") + message), qPrintable(err.left(300)));
        QVERIFY2(err.size() < 400, "the message quotes the input whole");
        QVERIFY(!QFile::exists(output));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works")), 1);
    }

    void hours_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");  // written so (null: no value)
        QTest::addColumn<QString>("message");  // otherwise refused so
        QTest::addColumn<bool>("atPost");      // by the database when posted, not by the field
        const QString notSmall = QStringLiteral("«%1» не підходить для поля «tabel_hour»: потрібне ціле число від -32768 до 32767.");
        const QString notNumber = QStringLiteral("«%1» не підходить для поля «tabel_hour»: потрібне ціле число.");
        QTest::newRow("-1") << QStringLiteral("-1") << QVariant() << hoursRule << true;
        QTest::newRow("25") << QStringLiteral("25") << QVariant() << hoursRule << true;
        QTest::newRow("32767") << QStringLiteral("32767") << QVariant() << hoursRule << true;
        QTest::newRow("32768") << QStringLiteral("32768") << QVariant() << notSmall << false;
        QTest::newRow("-32769") << QStringLiteral("-32769") << QVariant() << notSmall << false;
        QTest::newRow("1.5") << QStringLiteral("1.5") << QVariant() << notNumber << false;
        QTest::newRow("1,5") << QStringLiteral("1,5") << QVariant() << notNumber << false;
        QTest::newRow("abc") << QStringLiteral("abc") << QVariant() << notNumber << false;
        QTest::newRow("hex") << QStringLiteral("0x10") << QVariant() << notNumber << false;
        QTest::newRow("full-width") << QStringLiteral("８") << QVariant() << notNumber << false;
        QTest::newRow("huge") << QStringLiteral("99999999999999999999999") << QVariant() << notNumber << false;
        QTest::newRow("0") << QStringLiteral("0") << QVariant(0) << QString() << false;
        QTest::newRow("24") << QStringLiteral("24") << QVariant(24) << QString() << false;
        QTest::newRow("spaces around") << QStringLiteral(" 8 ") << QVariant(8) << QString() << false;
        // The timesheet asks for no hours: an empty cell is an absence without them.
        QTest::newRow("empty") << QString() << QVariant() << QString() << false;
    }
    void hours()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        QFETCH(bool, atPost);
        message.replace(QStringLiteral("%1"), typed);
        auto tabel = openTabel();
        typeValidAbsence(*tabel);
        Field *hour = tabel->fieldByName(QStringLiteral("tabel_hour"));
        if (message.isEmpty()) {
            hour->setAsString(typed);
            tabel->post();
            const QVariant inDb = t->scalar(QStringLiteral("SELECT tabel_hour FROM tabel"));
            QCOMPARE(inDb.isNull(), stored.isNull());
            if (!stored.isNull())
                QCOMPARE(inDb.toInt(), stored.toInt());
            return;
        }
        if (atPost) {
            hour->setAsString(typed);
            try {
                tabel->post();
                QFAIL("the database took the hours");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), message);
                QCOMPARE(e.kind(), DatabaseError::Kind::Constraint);
            }
            QCOMPARE(hour->asString(), typed); // the row keeps what was typed, to be corrected
        } else {
            QCOMPARE(validationMessage([&] { hour->setAsString(typed); }), message);
            QCOMPARE(hour->asInteger(), 8);
        }
        QCOMPARE(tabel->state(), Dataset::State::Insert);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM tabel")), 0);
    }

    void textsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString tooLong = QStringLiteral("Текст у полі «f_rab» задовгий: щонайбільше 15 знаків, а введено %1.");
        QTest::newRow("16 letters") << QStringLiteral("Абвгґдеєжзиіїйкл") << tooLong.arg(16);
        QTest::newRow("16 emoji") << QString(QStringLiteral("😀")).repeated(16) << tooLong.arg(16);
        QTest::newRow("80,000 characters") << QString(80000, u'Ж') << tooLong.arg(80000);
        QTest::newRow("NUL") << QStringLiteral("Шев") + QChar(0) + QStringLiteral("ченко")
                             << QStringLiteral("Текст у полі «f_rab» містить недопустимий символ NUL.");
    }
    void textsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        QCOMPARE(validationMessage([&] { works.fieldByName(QStringLiteral("f_rab"))->setAsString(typed); }), message);
        QCOMPARE(works.fieldByName(QStringLiteral("f_rab"))->asString(), QStringLiteral("Шевченко"));
        QVERIFY(!works.isModified());
        works.post();
        QCOMPARE(t->scalar(QStringLiteral("SELECT f_rab FROM works")).toString(), QStringLiteral("Шевченко"));
    }

    void storedAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lookalike"); // another row that a loose match would take as well
        QTest::newRow("emoji") << QStringLiteral("Коваль 😀🙂") << QStringLiteral("Коваль");
        QTest::newRow("15 emoji") << QString(QStringLiteral("😀")).repeated(15) << QString(QStringLiteral("😀")).repeated(14);
        QTest::newRow("family emoji") << QStringLiteral("👨‍👩‍👧 сім'я") << QStringLiteral("👨👩👧 сім'я");
        QTest::newRow("Hebrew") << QStringLiteral("שָׁלוֹם") << QStringLiteral("שלום");
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم") << QStringLiteral("مرحبا");
        QTest::newRow("mixed direction") << QStringLiteral("\u202Eабв\u202C 12") << QStringLiteral("абв 12");
        QTest::newRow("combining") << QStringLiteral("Йосип") .replace(0, 1, QStringLiteral("И\u0306")) << QStringLiteral("Йосип");
        QTest::newRow("apostrophe") << QStringLiteral("O'Neil") << QStringLiteral("ONeil");
        QTest::newRow("Ukrainian apostrophe") << QStringLiteral("Дем’ян") << QStringLiteral("Дем'ян");
        QTest::newRow("double quotes") << QStringLiteral("\"Лапки\" «ці»") << QStringLiteral("Лапки ці");
        QTest::newRow("SQL") << QStringLiteral("'; DROP TABLE") << QStringLiteral("DROP TABLE");
        QTest::newRow("SQL always true") << QStringLiteral("' OR '1'='1") << QStringLiteral("x");
        QTest::newRow("wildcards") << QStringLiteral("100%_") << QStringLiteral("100ab");
        QTest::newRow("backslash") << QStringLiteral("a\\b\\'c") << QStringLiteral("ab'c");
        QTest::newRow("parameter mark") << QStringLiteral(":f_rab ?") << QStringLiteral("f_rab");
        QTest::newRow("spaces kept") << QStringLiteral("  Бойко  ") << QStringLiteral("Бойко");
        QTest::newRow("upper case") << QStringLiteral("БОЙКО") << QStringLiteral("бойко");
    }
    void storedAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, lookalike);
        QVERIFY(text.toUcs4().size() <= 15);
        t->addEmployee(2, lookalike);
        {
            TableObject works(&t->db());
            works.setTableName(QStringLiteral("works"));
            works.open();
            works.append();
            works.fieldByName(QStringLiteral("tab_N"))->setValue(3);
            works.fieldByName(QStringLiteral("f_rab"))->setAsString(text);
            works.fieldByName(QStringLiteral("name_rab"))->setAsString(text);
            works.post();
            QCOMPARE(works.fieldByName(QStringLiteral("f_rab"))->asString(), text);
        }
        // Read back by a new object, as a window opened later would show it.
        TableObject works(&t->db());
        works.setTableName(QStringLiteral("works"));
        works.open();
        const int row = works.locate(QStringLiteral("tab_N"), 3);
        QVERIFY(row >= 0);
        works.moveTo(row);
        QCOMPARE(works.fieldByName(QStringLiteral("f_rab"))->asString(), text);
        QCOMPARE(works.fieldByName(QStringLiteral("f_rab"))->displayText(), text);
        QCOMPARE(works.locate(QStringLiteral("f_rab"), text), row);

        // A query's parameter matches the text itself, nothing like it.
        QueryObject q(&t->db());
        q.setSql(QStringLiteral("SELECT tab_N FROM works WHERE f_rab = :surname AND name_rab = :Surname"));
        q.setParameter(QStringLiteral("surname"), text);
        q.open();
        QCOMPARE(q.rowCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("tab_N"))->asInteger(), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM works")), 3);

        // The same text as a reason, chosen by name in the timesheet's lookup.
        t->addReason(2, lookalike);
        t->addReason(3, text);
        TableObject reasons(&t->db());
        reasons.setTableName(QStringLiteral("reason"));
        reasons.setReadOnly(true);
        reasons.open();
        auto tabel = openTabel();
        tabel->addLookupField(QStringLiteral("Name_reason"), 30,
                              Field::Lookup{QStringLiteral("tabel_id_nevih"), &reasons, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
        tabel->close();
        tabel->open();
        typeValidAbsence(*tabel);
        tabel->fieldByName(QStringLiteral("Name_reason"))->setValue(text);
        QCOMPARE(tabel->fieldByName(QStringLiteral("tabel_id_nevih"))->asInteger(), 3);
        tabel->post();
        QCOMPARE(count(QStringLiteral("SELECT tabel_id_nevih FROM tabel")), 3);
        QCOMPARE(tabel->fieldByName(QStringLiteral("Name_reason"))->asString(), text);

        // And as a login: only the very text, with its password, lets one in.
        t->addUser(text, QStringLiteral("пароль"));
        t->addUser(lookalike, QStringLiteral("інший"));
        QueryObject login(&t->db());
        QVERIFY(auth::checkLogin(login, text, QStringLiteral("пароль")));
        QVERIFY(!auth::checkLogin(login, text, QStringLiteral("інший")));
        QVERIFY(!auth::checkLogin(login, lookalike, QStringLiteral("пароль")));
    }

    void hostileLogins_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::newRow("80,000 characters") << QString(80000, u'a') << QStringLiteral("пароль");
        QTest::newRow("80,000-character password") << QStringLiteral("admin") << QString(80000, u'a');
        QTest::newRow("always true") << QStringLiteral("' OR '1'='1") << QStringLiteral("' OR '1'='1");
        QTest::newRow("comment") << QStringLiteral("admin' --") << QString();
        QTest::newRow("NUL") << QStringLiteral("admin") + QChar(0) << QStringLiteral("пароль");
        QTest::newRow("NUL in password") << QStringLiteral("admin") << QStringLiteral("пароль") + QChar(0);
        QTest::newRow("empty") << QString() << QString();
    }
    void hostileLogins()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        t->addUser(QStringLiteral("admin"), QStringLiteral("пароль"));
        QueryObject query(&t->db());
        // No match and no error: the login fails as any wrong one does.
        QVERIFY(!auth::checkLogin(query, login, password));
        QVERIFY(auth::checkLogin(query, QStringLiteral("admin"), QStringLiteral("пароль")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users")), 1);
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
