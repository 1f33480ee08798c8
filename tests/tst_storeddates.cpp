// How a date-time field reads the texts the engines hand back: the stored forms
// through the quick path, everything else as before, and no impossible date.
#include "data/Field.h"

#include <QtTest>

using namespace zevra::data;

class TestStoredDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsStoredText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date") << "2026-12-01" << QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        QTest::newRow("date and time") << "2026-12-01 09:30:15" << QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15));
        QTest::newRow("ISO T") << "2026-12-01T23:59:59" << QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59));
        QTest::newRow("milliseconds") << "2026-12-01 09:30:15.250" << QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 250));
        // PostgreSQL's own text of a timestamp: the fraction without its trailing zeros.
        QTest::newRow("tenths") << "2026-12-01 09:30:15.5" << QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 500));
        QTest::newRow("hundredths") << "2026-12-01 09:30:15.25" << QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 250));
        QTest::newRow("microseconds") << "2026-12-01 09:30:15.123456" << QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15, 123));
        QTest::newRow("a fraction at midnight") << "2026-12-01 00:00:00.000001" << QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        QTest::newRow("a point without digits") << "2026-12-01 09:30:15." << QDateTime();
        QTest::newRow("letters in the fraction") << "2026-12-01 09:30:15.12x4" << QDateTime();
        QTest::newRow("zero date") << "1899-12-30" << QDateTime(QDate(1899, 12, 30), QTime(0, 0));
        QTest::newRow("leap day") << "2028-02-29" << QDateTime(QDate(2028, 2, 29), QTime(0, 0));
        QTest::newRow("no such day") << "2026-02-29" << QDateTime();
        QTest::newRow("month 13") << "2026-13-01" << QDateTime();
        QTest::newRow("hour 24") << "2026-12-01 24:00:00" << QDateTime();
        QTest::newRow("wrong separator") << "2026/12/01" << QDateTime();
        QTest::newRow("letters") << "2026-1a-01" << QDateTime();
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٦-١٢-٠١") << QDateTime();
        QTest::newRow("short date text") << "01.12.2026" << QDateTime();
    }
    void readsStoredText()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        const Field field(nullptr, 0, QStringLiteral("tabel_data"), FieldType::DateTime, 0, Field::Kind::Data);
        const QVariant value = field.fromDatabase(stored);
        if (!expected.isValid()) {
            QVERIFY2(value.isNull() || !value.toDateTime().isValid(), qPrintable(value.toString()));
            return;
        }
        QCOMPARE(value.toDateTime(), expected);
        QCOMPARE(value.toDateTime().timeSpec(), Qt::LocalTime);
    }
};

QTEST_MAIN(TestStoredDates)
#include "tst_storeddates.moc"
