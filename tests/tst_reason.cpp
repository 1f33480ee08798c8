// zevra-test: both-engines
// The reason book driven by key and mouse events: adding, renaming and
// deleting reasons, how the timesheet follows, the database's refusals, and
// closing with a row still in edit.
#include "MessageLog.h"
#include "BookWindowDriver.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace zevra;
using zevra::test::focus;
using zevra::test::key;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;
using zevra::widgets::DataGrid;

class TestReason : public QObject, private zevra::test::BookWindowDriver<TfReason>
{
    Q_OBJECT

private:
    int reasons(const QString &where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("SELECT count(*) FROM reason WHERE ") + where).toInt();
    }
    QStringList snapshot()
    {
        QStringList list;
        QSqlQuery q = t->db().exec(QStringLiteral("SELECT id_nevih, name_nevih FROM reason ORDER BY id_nevih"));
        while (q.next())
            list << q.value(0).toString() + u'=' + q.value(1).toString();
        return list;
    }
    void newRowAtEnd()
    {
        BookWindowDriver::newRowAtEnd();
        QCOMPARE(w->tReason.state(), data::Dataset::State::Insert);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        messages = std::make_unique<MessageLog>();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Прогул"));
        t->addAbsence(1, QDate(2026, 12, 1), 2, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 8);
        open();
    }
    void cleanup()
    {
        w.reset();
        t.reset();
        messages.reset();
    }

    void windowAsLaidOut()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Довідник причин невиходів"));
        QCOMPARE(w->size(), QSize(339, 282));
        QCOMPARE(w->property("helpKeyword").toString(), QStringLiteral("довідник невиходів"));
        QCOMPARE(fReason(), w.get());
        QCOMPARE(grid()->geometry(), QRect(8, 24, 320, 209));
        QCOMPARE(closeButton()->geometry(), QRect(120, 248, 75, 25));
        QCOMPARE(closeButton()->text(), QStringLiteral("Закрити"));
        QVERIFY(!closeButton()->isDefault());
        // Centred on the desktop.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1);

        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Номер"));
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Назва причини"));
        QCOMPARE(grid()->columnWidth(1), 210);
        QVERIFY(grid()->columnWidth(0) >= QFontMetrics(grid()->horizontalHeader()->font()).horizontalAdvance(QStringLiteral("Номер")));
        QCOMPARE(grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), DataGrid::infoBackground());
        QVERIFY(!grid()->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grid()->font().family(), QStringLiteral("Arial"));
        QCOMPARE(grid()->font().pixelSize(), 11);
        QCOMPARE(grid()->horizontalHeader()->font().family(), QStringLiteral("Book Antiqua"));
        QCOMPARE(rows(), 3);
        QCOMPARE(cell(1, 0), QStringLiteral("2"));
        QCOMPARE(cell(1, 1), QStringLiteral("Лікарняний"));
        QTest::keyClick(grid(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(focus(), closeButton());
        QTest::keyClick(closeButton(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::mouseClick(closeButton(), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(messages->count(), 0);
    }

    void addRenameAndDeleteAReason()
    {
        newRowAtEnd();
        type(QStringLiteral("4"));
        key(Qt::Key_Tab);
        type(QStringLiteral("Відрядження"));
        key(Qt::Key_Up);
        QCOMPARE(snapshot(), (QStringList{QStringLiteral("1=Відпустка"), QStringLiteral("2=Лікарняний"),
                                          QStringLiteral("3=Прогул"), QStringLiteral("4=Відрядження")}));
        // Renaming a used reason: the timesheet shows the new name, as absences keep only the number.
        key(Qt::Key_Up);
        key(Qt::Key_Right);
        QCOMPARE(cell(w->tReason.currentRow(), 0), QStringLiteral("2"));
        type(QStringLiteral("Хвороба"));
        key(Qt::Key_Down);
        QCOMPARE(reasons(QStringLiteral("id_nevih = 2 AND name_nevih = 'Хвороба'")), 1);
        // Deleting an unused reason.
        QCOMPARE(cell(w->tReason.currentRow(), 0), QStringLiteral("3"));
        key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Delete record?")});
        QCOMPARE(reasons(QStringLiteral("id_nevih = 3")), 0);
        QCOMPARE(rows(), 3);
        w->close();
        QVERIFY(!w->isVisible());

        TfTabel timesheet(t->db(), QDate(2026, 12, 1));
        auto *absences = timesheet.findChild<DataGrid *>(QStringLiteral("DBGrid2"));
        QCOMPARE(absences->model()->rowCount(), 2);
        QCOMPARE(absences->model()->index(0, 1).data().toString(), QStringLiteral("Хвороба"));
        QCOMPARE(messages->count(), 1);
    }

    void renamingShowsAtOnceInAnOpenList()
    {
        // Another grid over the same reasons follows the change as soon as it is posted.
        data::TableObject tabel(&t->db());
        tabel.setTableName(QStringLiteral("tabel"));
        tabel.addField(QStringLiteral("tabel_id_nevih"), data::FieldType::Integer);
        tabel.addLookupField(QStringLiteral("Name_reason"), 30,
                             {QStringLiteral("tabel_id_nevih"), &w->tReason, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
        data::DataSource ds(&tabel);
        DataGrid other;
        other.addColumn(QStringLiteral("Name_reason"), QStringLiteral("Назва невиходу"));
        other.setDataSource(&ds);
        tabel.open();
        QCOMPARE(other.model()->index(0, 0).data().toString(), QStringLiteral("Лікарняний"));
        QSignalSpy changed(other.model(), &QAbstractItemModel::dataChanged);
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        type(QStringLiteral("Хвороба"));
        key(Qt::Key_Up);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(other.model()->index(0, 0).data().toString(), QStringLiteral("Хвороба"));
        QCOMPARE(other.model()->index(1, 0).data().toString(), QStringLiteral("Хвороба"));
    }

    void changedNumberIsCarriedToTheAbsences()
    {
        key(Qt::Key_Down);
        QTest::keyClick(focus(), Qt::Key_F2);
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("20"));
        key(Qt::Key_Down);
        QCOMPARE(messages->count(), 0);
        QCOMPARE(reasons(QStringLiteral("id_nevih = 20 AND name_nevih = 'Лікарняний'")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_id_nevih = 20")).toInt(), 2);
    }

    void refusalsAreShownAndChangeNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate number") << QStringLiteral("duplicate")
                                          << QStringLiteral("Причина невиходу з таким номером уже є: номер має бути єдиним.");
        QTest::newRow("used reason deleted") << QStringLiteral("delete")
                                             << QStringLiteral("Причину невиходу не можна вилучити: вона використовується в табелі невиходів.");
        QTest::newRow("number that is no number") << QStringLiteral("letters") << QStringLiteral("потрібне ціле число.");
    }
    void refusalsAreShownAndChangeNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        const QStringList table = snapshot();
        bool staysInEdit = true;
        int shownCount = 1;
        if (action == u"duplicate") {
            newRowAtEnd();
            type(QStringLiteral("3"));
            key(Qt::Key_Tab);
            type(QStringLiteral("Ще прогул"));
            key(Qt::Key_Up);
        } else if (action == u"delete") {
            key(Qt::Key_Down);
            key(Qt::Key_Delete, Qt::ControlModifier);
            staysInEdit = false;
            shownCount = 2; // the question first
        } else {
            type(QStringLiteral("x1.5"));
            key(Qt::Key_Down);
        }
        QCOMPARE(messages->count(), shownCount);
        const QString shown = messages->last().text;
        QVERIFY2(shown.startsWith(message) || shown.contains(message), qPrintable(shown));
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        QCOMPARE(messages->last().title, QStringLiteral("Зевра та аналіз невиходів"));
        if (action != u"letters") {
            // The sentence is the box's text; the engine's words wait behind its details.
            const QString fault = zevra::test::engineRefusalFault(messages->last(), message);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(snapshot(), table);
        QCOMPARE(w->tReason.isEditing(), staysInEdit);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_id_nevih = 2")).toInt(), 2);
    }

    void missingTableIsSaidOnce()
    {
        w.reset();
        t->dropTable(QStringLiteral("reason"));
        open();
        // The table opens once, so its refusal is shown once (the engine's words
        // may follow beneath); the window opens all the same.
        QCOMPARE(messages->count(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("У базі даних немає таблиці «reason».")),
                 qPrintable(messages->last().text));
        QCOMPARE(messages->last().icon, QMessageBox::Critical);
        QVERIFY(w->isVisible());
        QCOMPARE(rows(), 0);
    }

    void nameIsCutAtTheColumnSize()
    {
        key(Qt::Key_Right);
        type(QStringLiteral("Відпустка без збереження заробітної плати"));
        auto *editor = qobject_cast<QLineEdit *>(grid()->cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("Відпустка без збереження "));
        key(Qt::Key_Down);
        QCOMPARE(scalar(QStringLiteral("SELECT name_nevih FROM reason WHERE id_nevih = 1")).toString(),
                 QStringLiteral("Відпустка без збереження "));
        QCOMPARE(messages->count(), 0);
    }

    void closingWithAnUnpostedRowAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("written");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("no") << int(QMessageBox::No) << true << 0;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << 0;
    }
    void closingWithAnUnpostedRowAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, written);
        messages->answer(QMessageBox::StandardButton(answer));
        newRowAtEnd();
        type(QStringLiteral("9"));
        key(Qt::Key_Tab);
        type(QStringLiteral("Простій"));
        QTest::mouseClick(closeButton(), Qt::LeftButton);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Зберегти зміни?")});
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(reasons(QStringLiteral("id_nevih = 9 AND name_nevih = 'Простій'")), written);
    }
};

QTEST_MAIN(TestReason)
#include "tst_reason.moc"
