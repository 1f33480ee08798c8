// The About dialog: no title bar or close box, centred on the main window,
// "Ok" focused; Enter or Space closes it and Esc does not; its texts say what
// Zevra is for, its version and who wrote it; F1 there asks for its topic.
#include "MessageLog.h"
#include "TestDatabase.h"

#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"
#include "help/about.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zevra::help;

class TestHelpAbout : public QObject
{
    Q_OBJECT

private:
    QMainWindow *main = nullptr;

    // Runs `check` while the dialog is open modally over the main window;
    // closes it with "Ok" if the check left it open. Returns whether it is
    // gone and freed afterwards.
    template<typename F>
    bool withDialog(F &&check)
    {
        bool ran = false;
        QTimer::singleShot(0, main, [&] {
            ran = true;
            QVERIFY(fAbout());
            // The offscreen platform has no window manager to activate it.
            fAbout()->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), fAbout());
            QCOMPARE(QApplication::activeModalWidget(), fAbout());
            check(*fAbout());
            if (fAbout() && fAbout()->isVisible())
                fAbout()->findChild<QPushButton *>(QStringLiteral("bOk"))->click();
        });
        showAbout(main);
        return ran && fAbout() == nullptr;
    }

private Q_SLOTS:
    void init()
    {
        main = new QMainWindow;
        main->setObjectName(QStringLiteral("fMain"));
        main->setGeometry(140, 90, 435, 303);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
    }
    void cleanup()
    {
        delete main;
        main = nullptr;
    }
    void cleanupTestCase() { HelpViewer::dispose(); }

    void hasNoTitleBarAndNoCloseBox()
    {
        QVERIFY(withDialog([this](TfAbout &dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("fAbout"));
            QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(dialog.windowFlags() & Qt::WindowTitleHint));
            QCOMPARE(dialog.parentWidget(), static_cast<QWidget *>(main));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Про програму"));
            QCOMPARE(dialog.size(), QSize(343, 256));
        }));
    }

    void isCentredOnTheMainWindow()
    {
        QRect placed;
        QVERIFY(withDialog([&](TfAbout &dialog) { placed = dialog.geometry(); }));
        // Centred on the main window as drawn, to the pixel (give or take the halving of odd sizes).
        const QPoint offset = placed.center() - main->frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // Elsewhere on the screen, it follows the main window.
        main->move(300, 200);
        QVERIFY(withDialog([&](TfAbout &dialog) { placed = dialog.geometry(); }));
        const QPoint moved = placed.center() - main->frameGeometry().center();
        QVERIFY2(qAbs(moved.x()) <= 1 && qAbs(moved.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
    }

    // Without the desktop's border, a line of its own keeps it apart from the main window.
    void hasAOnePixelFrame()
    {
        QVERIFY(withDialog([](TfAbout &dialog) {
            const QImage look = dialog.grab().toImage();
            const QColor line = dialog.palette().color(QPalette::Dark);
            const QColor face = dialog.palette().color(QPalette::Window);
            QVERIFY(line != face);
            for (const QPoint &edge : {QPoint(0, 0), QPoint(look.width() - 1, look.height() / 2), QPoint(look.width() / 2, 0),
                                       QPoint(look.width() / 2, look.height() - 1), QPoint(0, look.height() - 1)})
                QCOMPARE(look.pixelColor(edge).rgb(), line.rgb());
            QCOMPARE(look.pixelColor(2, look.height() / 2).rgb(), face.rgb());
        }));
    }

    // "Ok" has the focus; Enter, Return or Space closes, Esc does not.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        bool closed = false;
        int result = -1;
        QVERIFY(withDialog([&](TfAbout &dialog) {
            auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("bOk"));
            QCOMPARE(QApplication::focusWidget(), ok);
            QWidget *target = QApplication::focusWidget();
            QTest::keyClick(target, Qt::Key(key));
            closed = !dialog.isVisible();
            result = dialog.result();
        }));
        QCOMPARE(closed, closes);
        if (closes)
            QCOMPARE(result, int(QDialog::Accepted));
    }

    void textsSayWhatWhoAndWhichVersion()
    {
        QVERIFY(withDialog([](TfAbout &dialog) {
            QStringList texts;
            for (const QLabel *label : dialog.findChildren<QLabel *>())
                texts << label->text();
            const QString all = texts.join(u' ');
            QVERIFY(all.contains(QStringLiteral("Зевра")));
            QVERIFY(all.contains(QStringLiteral("невиходів")));
            QVERIFY(all.contains(QStringLiteral("розробники Зеври")));
            QVERIFY(all.contains(QStringLiteral(ZEVRA_VERSION)));
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("bOk"))->text(), QStringLiteral("Ok"));
        }));
    }

    // Every control where the dialog's layout puts it, each text inside its box.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Label1") << QStringLiteral("Label1") << QRect(88, 56, 158, 24) << 21 << true;
        QTest::newRow("Label3") << QStringLiteral("Label3") << QRect(24, 88, 298, 13) << 12 << true;
        QTest::newRow("StaticText1") << QStringLiteral("StaticText1") << QRect(56, 112, 231, 33) << 11 << false;
        QTest::newRow("Label2") << QStringLiteral("Label2") << QRect(96, 160, 142, 16) << 13 << false;
        QTest::newRow("Label4") << QStringLiteral("Label4") << QRect(136, 184, 47, 16) << 13 << false;
        QTest::newRow("bOk") << QStringLiteral("bOk") << QRect(128, 216, 75, 25) << 11 << false;
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        TfAbout dialog(main);
        dialog.show();
        auto *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), box);
        control->ensurePolished();
        QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(control->font().pixelSize(), pixelSize);
        QCOMPARE(control->font().bold(), bold);
        if (auto *label = qobject_cast<QLabel *>(control); label && !label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= box.width() + 2, qPrintable(label->text()));
    }

    // F1 in the dialog asks for its own topic.
    void f1AsksForTheAboutTopic()
    {
        setHelpDirectories({QStringLiteral(ZEVRA_BINARY_DIR)});
        installHelp(*qApp);
        zevra::test::MessageLog messages;
        HelpRequests::instance().clear();
        QVERIFY(withDialog([](TfAbout &dialog) {
            QTest::keyClick(dialog.findChild<QPushButton *>(QStringLiteral("bOk")), Qt::Key_F1);
            QVERIFY(dialog.isVisible());
        }));
        QCOMPARE(HelpRequests::instance().history().size(), 1);
        QCOMPARE(HelpRequests::instance().last(),
                 (HelpRequest{HelpRequest::Kind::Keyword, QStringLiteral("ZEVRA.HLP"), QStringLiteral("Про програму")}));
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last().text));
    }
};

QTEST_MAIN(TestHelpAbout)
#include "tst_help_about.moc"
