// zevra-test: both-engines
// Bad and unusual input typed into every kind of grid cell, with real key
// events: impossible dates, numbers that are none, texts too long or holding
// NUL are refused with a message, the cell stays in edit and nothing is
// written; emoji, right-to-left text, quotes and SQL are stored and shown as
// typed.
#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using namespace zevra::data;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::test::typeText;
using zevra::widgets::DataGrid;

namespace {

// The employee book's grid: every text column and both dates.
struct WorksGrid
{
    explicit WorksGrid(Database &db) : works(&db), ds(&works)
    {
        works.setObjectName(QStringLiteral("tWorks"));
        works.setTableName(QStringLiteral("works"));
        works.addField(QStringLiteral("tab_N"), FieldType::Integer);
        works.addField(QStringLiteral("f_rab"), FieldType::Text, 15);
        works.addField(QStringLiteral("name_rab"), FieldType::Text, 15);
        works.addField(QStringLiteral("o_rab"), FieldType::Text, 15);
        works.addField(QStringLiteral("data_begin"), FieldType::DateTime);
        works.addField(QStringLiteral("data_end"), FieldType::DateTime);
        grid.addColumn(QStringLiteral("tab_N"), QStringLiteral("Таб №"), 62);
        grid.addColumn(QStringLiteral("f_rab"), QStringLiteral("Прізвище"), 108);
        grid.addColumn(QStringLiteral("name_rab"), QStringLiteral("Ім'я"), 109);
        grid.addColumn(QStringLiteral("o_rab"), QStringLiteral("По батькові"), 122);
        grid.addColumn(QStringLiteral("data_begin"), QStringLiteral("Дата прийому"), 115);
        grid.addColumn(QStringLiteral("data_end"), QStringLiteral("Дата звільнення"), 130);
        grid.setDataSource(&ds);
        grid.resize(700, 300);
        works.open();
    }
    TableObject works;
    DataSource ds;
    DataGrid grid;
};

} // namespace

class TestGridInput : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<WorksGrid> w;

    QLineEdit *editor() const { return qobject_cast<QLineEdit *>(w->grid.cellEditor()); }
    QString stored(const QString &column, int tabN = 1)
    {
        return t->scalar(QStringLiteral("SELECT %1 FROM works WHERE tab_N = ?").arg(column), {tabN}).toString();
    }
    // The current cell's text, as the grid shows it.
    QString shown(int column) const
    {
        return w->grid.model()->index(w->works.currentRow(), column).data().toString();
    }
    void typeInto(int column, const QString &text)
    {
        w->grid.setCurrentColumn(column);
        typeText(text);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"), QDate(2020, 1, 15));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        w = std::make_unique<WorksGrid>(t->db());
        zevra::test::checkModelContracts(&w->grid);
        w->grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&w->grid));
        w->grid.setFocus();
        QTRY_VERIFY(w->grid.hasFocus());
    }
    void cleanup()
    {
        w.reset();
        t.reset();
    }

    // A whole-number cell takes no letters at the keyboard, nor pasted text
    // that holds them; it is typed at the right, where numbers show.
    void numbersTakeNoLetters()
    {
        MessageLog messages;
        typeInto(0, QStringLiteral("1a2бі3"));
        QVERIFY(editor());
        QCOMPARE(editor()->text(), QStringLiteral("123"));
        QCOMPARE(editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        editor()->insert(QStringLiteral("4x"));
        QCOMPARE(editor()->text(), QStringLiteral("123"));
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works WHERE tab_N = 123")).toInt(), 1);
    }

    void refusedCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");   // keys; a date's digits, the mask brings the dots
        QTest::addColumn<QString>("message"); // a part of the refusal shown
        const QString noSuchDay = QStringLiteral("такого дня немає");
        const QString years = QStringLiteral("рік має бути від 1900 до 2099");
        for (int column : {4, 5}) {
            const QByteArray c = column == 4 ? "hired " : "dismissed ";
            QTest::newRow(c + "31.02.2026") << column << QStringLiteral("31022026") << noSuchDay;
            QTest::newRow(c + "29.02.2027") << column << QStringLiteral("29022027") << noSuchDay;
            QTest::newRow(c + "00.00.0000") << column << QStringLiteral("00000000") << noSuchDay;
            QTest::newRow(c + "99.99.9999") << column << QStringLiteral("99999999") << noSuchDay;
            QTest::newRow(c + "year 0001") << column << QStringLiteral("01010001") << years;
            QTest::newRow(c + "year 9999") << column << QStringLiteral("31129999") << years;
            QTest::newRow(c + "half-typed") << column << QStringLiteral("1203") << QStringLiteral("неповна дата");
        }
        const QString notANumber = QStringLiteral("потрібне ціле число");
        QTest::newRow("number: letters among the digits") << 0 << QStringLiteral("1аб,5") << notANumber;
        QTest::newRow("number: fraction") << 0 << QStringLiteral("1.5") << notANumber;
        QTest::newRow("number: beyond 32 bits") << 0 << QStringLiteral("99999999999") << notANumber;
        QTest::newRow("number: 80,000 digits") << 0 << QString(80000, u'9') << notANumber;
    }
    void refusedCells()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MessageLog messages;
        const QString before = shown(column);
        if (typed.size() > 1000) {
            // Pasted, not typed key by key.
            typeInto(column, QString(typed.front()));
            editor()->insert(typed.mid(1));
        } else {
            typeInto(column, typed);
        }
        QVERIFY(editor());
        const QString inEditor = editor()->displayText();
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.size() < 400, "the message quotes the input whole");
        // The cell stays in edit with what was typed, the row where it was, nothing written.
        QVERIFY(editor());
        QCOMPARE(editor()->displayText(), inEditor);
        QCOMPARE(w->works.currentRow(), 0);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), 2);
        QCOMPARE(stored(QStringLiteral("data_begin")).left(10), QStringLiteral("2020-01-15"));
        QVERIFY(stored(QStringLiteral("data_end")).isEmpty());
        // Esc takes the typing back; the cell shows what it showed.
        messages.clear();
        QTest::keyClick(focus(), Qt::Key_Escape);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(shown(column), before);
    }

    void textsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // what the cell takes: at most 15 characters
        QTest::newRow("emoji") << QStringLiteral("Коваль 😀🙂") << QStringLiteral("Коваль 😀🙂");
        QTest::newRow("15 emoji") << QString(QStringLiteral("😀")).repeated(15) << QString(QStringLiteral("😀")).repeated(15);
        QTest::newRow("16 emoji, cut at 15") << QString(QStringLiteral("😀")).repeated(16) << QString(QStringLiteral("😀")).repeated(15);
        QTest::newRow("16 letters, cut at 15") << QStringLiteral("Абвгґдеєжзиіїйкл") << QStringLiteral("Абвгґдеєжзиіїйк");
        QTest::newRow("Hebrew") << QStringLiteral("שָׁלוֹם") << QStringLiteral("שָׁלוֹם");
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم") << QStringLiteral("مرحبا بالعالم");
        QTest::newRow("apostrophes") << QStringLiteral("O'Neil Дем’ян") << QStringLiteral("O'Neil Дем’ян");
        QTest::newRow("quotes") << QStringLiteral("\"Лапки\" «ці»") << QStringLiteral("\"Лапки\" «ці»");
        QTest::newRow("SQL") << QStringLiteral("'; DROP TABLE") << QStringLiteral("'; DROP TABLE");
        QTest::newRow("wildcards, backslash") << QStringLiteral("100%_ a\\b") << QStringLiteral("100%_ a\\b");
    }
    void textsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const QStringList columns{QStringLiteral("f_rab"), QStringLiteral("name_rab"), QStringLiteral("o_rab")};
        for (int column = 1; column <= 3; ++column) {
            typeInto(column, typed); // the first key replaces what the cell held
            QVERIFY(editor());
            QCOMPARE(editor()->text(), kept);
            QTest::keyClick(focus(), Qt::Key_Return);
            QCOMPARE(shown(column), kept);
        }
        MessageLog messages;
        QTest::keyClick(focus(), Qt::Key_Down); // posts the row
        QCOMPARE(messages.texts(), QStringList());
        for (const QString &c : columns)
            QCOMPARE(stored(c), kept);
        // A grid opened afterwards shows it as typed.
        w = std::make_unique<WorksGrid>(t->db());
        zevra::test::checkModelContracts(&w->grid);
        const int row = w->works.locate(QStringLiteral("tab_N"), 1);
        for (int column = 1; column <= 3; ++column)
            QCOMPARE(w->grid.model()->index(row, column).data().toString(), kept);
    }

    void pasteIsCutToTheField()
    {
        typeInto(1, QStringLiteral("Ш"));
        editor()->insert(QString(80000, u'ж'));
        QCOMPARE(editor()->text(), QStringLiteral("Ш") + QString(14, u'ж'));
        // Pasted in the middle, the pasted text is cut, not the text around it.
        editor()->setText(QStringLiteral("Шевченко"));
        editor()->setCursorPosition(3);
        editor()->insert(QStringLiteral("😀😀😀😀😀😀😀😀😀😀"));
        QCOMPARE(editor()->text(), QStringLiteral("Шев😀😀😀😀😀😀😀ченко"));
        QCOMPARE(editor()->cursorPosition(), 3 + 14);
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(stored(QStringLiteral("f_rab")), QStringLiteral("Шев😀😀😀😀😀😀😀ченко"));
    }

    void nulIsRefused()
    {
        MessageLog messages;
        w->grid.setCurrentColumn(1);
        typeText(QStringLiteral("Ш"));
        editor()->insert(QStringLiteral("ев") + QChar(0) + QStringLiteral("ченко")); // pasted
        QTest::keyClick(focus(), Qt::Key_Down);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("недопустимий символ NUL")), qPrintable(messages.last().text));
        QVERIFY(editor());
        QCOMPARE(stored(QStringLiteral("f_rab")), QStringLiteral("Шевченко"));
    }
};

QTEST_MAIN(TestGridInput)
#include "tst_gridinput.moc"
