// Period text, short dates and the date mask under different locales.
#include "base/Errors.h"
#include "dates/DateFormat.h"
#include "dates/Plural.h"

#include <QtTest>

using namespace zevra;

class TestDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uk december") << "uk_UA" << QDate(2026, 12, 22) << QStringLiteral("грудень 2026");
        QTest::newRow("en december") << "en_US" << QDate(2026, 12, 22) << QStringLiteral("December 2026");
        QTest::newRow("uk zero date") << "uk_UA" << QDate() << QStringLiteral("грудень 1899");
        QTest::newRow("uk march") << "uk_UA" << QDate(2026, 3, 1) << QStringLiteral("березень 2026");
        QTest::newRow("uk year 5") << "uk_UA" << QDate(5, 1, 1) << QStringLiteral("січень 0005");
    }
    void periodText()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(dates::periodText(date, QLocale(locale)), expected);
    }

    void shortFormatHasFourDigitYear()
    {
        QCOMPARE(dates::shortDateFormat(QLocale(QStringLiteral("uk_UA"))), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(dates::shortDateFormat(QLocale(QStringLiteral("en_US"))), QStringLiteral("MM/dd/yyyy"));
        QCOMPARE(dates::shortDate(QDate(2026, 3, 5), QLocale(QStringLiteral("uk_UA"))), QStringLiteral("05.03.2026"));
        QCOMPARE(dates::inputMask(QLocale(QStringLiteral("uk_UA"))), QStringLiteral("99.99.9999;_"));
        QCOMPARE(dates::dateTimeText(QDateTime(QDate(2026, 3, 5), QTime(9, 30)), QLocale(QStringLiteral("uk_UA"))),
                 QStringLiteral("05.03.2026 09:30:00"));
    }

    void localeFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<int>("language");
        QTest::newRow("C falls back to Ukrainian") << QByteArray("C") << QByteArray() << int(QLocale::Ukrainian);
        QTest::newRow("POSIX falls back") << QByteArray("POSIX") << QByteArray() << int(QLocale::Ukrainian);
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << int(QLocale::Ukrainian);
        QTest::newRow("English") << QByteArray("en_US.UTF-8") << QByteArray() << int(QLocale::English);
        QTest::newRow("LANG when LC_ALL unset") << QByteArray() << QByteArray("de_DE.UTF-8") << int(QLocale::German);
    }
    void localeFromEnvironment()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lang);
        QFETCH(int, language);
        const QByteArray savedAll = qgetenv("LC_ALL"), savedTime = qgetenv("LC_TIME"), savedLang = qgetenv("LANG");
        auto set = [](const char *name, const QByteArray &value) { value.isEmpty() ? qunsetenv(name) : qputenv(name, value); };
        set("LC_ALL", lcAll);
        qunsetenv("LC_TIME");
        set("LANG", lang);
        const int found = dates::localeFromEnvironment().language();
        set("LC_ALL", savedAll);
        set("LC_TIME", savedTime);
        set("LANG", savedLang);
        QCOMPARE(found, language);
    }

    void parseMasked_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected"); // invalid: refused; see `empty`
        QTest::addColumn<bool>("empty");
        QTest::newRow("good") << "uk_UA" << "22.12.2026" << QDate(2026, 12, 22) << false;
        QTest::newRow("leap day") << "uk_UA" << "29.02.2028" << QDate(2028, 2, 29) << false;
        QTest::newRow("31 February") << "uk_UA" << "31.02.2026" << QDate() << false;
        QTest::newRow("29 February, no leap") << "uk_UA" << "29.02.2027" << QDate() << false;
        QTest::newRow("all zeros") << "uk_UA" << "00.00.0000" << QDate() << false;
        QTest::newRow("month 13") << "uk_UA" << "12.13.2026" << QDate() << false;
        QTest::newRow("nines") << "uk_UA" << "99.99.9999" << QDate() << false;
        QTest::newRow("half typed") << "uk_UA" << "12.0_.____" << QDate() << false;
        QTest::newRow("blank mask") << "uk_UA" << "__.__.____" << QDate() << true;
        QTest::newRow("nothing") << "uk_UA" << "" << QDate() << true;
        QTest::newRow("US order") << "en_US" << "12/22/2026" << QDate(2026, 12, 22) << false;
        QTest::newRow("US 12.13 swapped") << "en_US" << "12/13/2026" << QDate(2026, 12, 13) << false;
        QTest::newRow("wrong separator") << "uk_UA" << "22/12/2026" << QDate() << false;
    }
    void parseMasked()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QFETCH(bool, empty);
        if (expected.isValid() || empty) {
            QCOMPARE(dates::parseMasked(text, QLocale(locale)), expected);
        } else {
            try {
                dates::parseMasked(text, QLocale(locale));
                QFAIL("an impossible date was accepted");
            } catch (const ValidationError &e) {
                QVERIFY2(e.message().contains(text), qPrintable(e.message()));
            }
        }
    }

    // The noun after a count, as Ukrainian has it.
    void countsTakeTheirNounsForm_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::newRow("1") << qint64(1) << "1 робочий день" << "1 година";
        QTest::newRow("3") << qint64(3) << "3 робочі дні" << "3 години";
        QTest::newRow("5") << qint64(5) << "5 робочих днів" << "5 годин";
        QTest::newRow("11") << qint64(11) << "11 робочих днів" << "11 годин";
        QTest::newRow("12") << qint64(12) << "12 робочих днів" << "12 годин";
        QTest::newRow("21") << qint64(21) << "21 робочий день" << "21 година";
        QTest::newRow("261") << qint64(261) << "261 робочий день" << "261 година";
        QTest::newRow("1994") << qint64(1994) << "1994 робочі дні" << "1994 години";
        QTest::newRow("0") << qint64(0) << "0 робочих днів" << "0 годин";
    }
    void countsTakeTheirNounsForm()
    {
        QFETCH(qint64, number);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QCOMPARE(dates::countOf(number, QStringLiteral("робочий день"), QStringLiteral("робочі дні"), QStringLiteral("робочих днів")), days);
        QCOMPARE(dates::hoursCount(QString::number(number)), hours);
    }
    void aFractionOfAnHourReadsAsHours() { QCOMPARE(dates::hoursCount(QStringLiteral("1792,8")), QStringLiteral("1792,8 години")); }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
