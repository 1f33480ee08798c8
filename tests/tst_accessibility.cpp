// Every window as a screen reader or a keyboard-only clerk meets it: no
// widget that takes the focus is without a name (walked through Qt's
// QAccessible interfaces); Ctrl+Tab leaves every grid; the report preview's
// buttons are reached by Tab, and its commands have keys.
#include "MessageLog.h"
#include "ProgramWindows.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "export/ExportTable.h"
#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"
#include "reports/repWorks1.h"
#include "reportwindows/ReportPreview.h"
#include "widgets/DataGrid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace zevra;
using zevra::test::MessageLog;
using zevra::test::TestDatabase;

namespace {

// "QLineEdit eFile": the focusable widgets of the window that a screen reader cannot name.
QStringList unnamedFocusable(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    QStringList unnamed;
    for (QWidget *widget : std::as_const(widgets)) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // A spin box's own line of text: Qt's accessibility shows it as the spin
        // box, checked itself; a widget that hands its focus on never holds it.
        if (widget->objectName() == u"qt_spinbox_lineedit" || widget->focusProxy())
            continue;
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(widget);
        if (!shown || shown->text(QAccessible::Name).trimmed().isEmpty() || shown->role() == QAccessible::NoRole)
            unnamed << QStringLiteral("%1 %2 in %3")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                widget->parentWidget() ? QString::fromLatin1(widget->parentWidget()->metaObject()->className()) : QString());
    }
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<MessageLog> messages;

    std::unique_ptr<TqrWorks1> report;

    std::unique_ptr<reports::ReportPreview> openPreview()
    {
        report = std::make_unique<TqrWorks1>(t->db(), nullptr);
        report->openFor(QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
        auto preview = std::make_unique<reports::ReportPreview>(*report, nullptr, [] { return exports::ExportBook{}; });
        preview->show();
        preview->activateWindow();
        if (!QTest::qWaitForWindowActive(preview.get()))
            qWarning("the preview did not become active");
        return preview;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        help::setHelpDirectories({QStringLiteral(ZEVRA_BINARY_DIR)});
        help::installHelp(*qApp);
    }
    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 12, 2), 1, 8);
        t->setPeriod(QDate(2026, 12, 1));
        messages = std::make_unique<MessageLog>();
    }
    void cleanup()
    {
        messages.reset();
        report.reset();
        t.reset();
    }
    void cleanupTestCase() { help::HelpViewer::dispose(); }

    void everyFocusableWidgetHasAName_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : zevra::test::programWindowNames())
            QTest::newRow(qPrintable(name)) << name;
        QTest::newRow("report preview") << "preview";
        QTest::newRow("help viewer") << "help";
    }
    void everyFocusableWidgetHasAName()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> made;
        QWidget *shown = nullptr;
        if (window == u"preview") {
            made = openPreview();
            shown = made.get();
        } else if (window == u"help") {
            help::HelpRequests::instance().submit({help::HelpRequest::Kind::Contents, QStringLiteral("Zevra.hlp"), {}});
            shown = help::HelpViewer::current();
        } else {
            made = zevra::test::makeProgramWindow(window, *t);
            shown = made.get();
        }
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QStringList unnamed = unnamedFocusable(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
    }

    // Ctrl+Tab and Ctrl+Shift+Tab move the focus out of each grid, even from a
    // cell being typed in; Tab alone keeps moving between its cells.
    void ctrlTabLeavesEveryGrid_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"fTabel", "fWorks", "fReason", "fCodes", "fWorkCalendar", "fJournal", "fEnterprise", "fReport", "fRangeWorks"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void ctrlTabLeavesEveryGrid()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> w = zevra::test::makeProgramWindow(window, *t);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QList<widgets::DataGrid *> grids = w->findChildren<widgets::DataGrid *>();
        QVERIFY(!grids.isEmpty());
        for (widgets::DataGrid *grid : grids) {
            if (!grid->isVisibleTo(w.get()))
                continue;
            for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier})
                for (const bool typing : {false, true}) {
                grid->setFocus();
                QTRY_VERIFY(grid->hasFocus());
                if (typing && (grid->isReadOnly() || !grid->openCellEditor()))
                    continue;
                QTest::keyClick(QApplication::focusWidget(), modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now && now != grid && !grid->isAncestorOf(now), qPrintable(grid->objectName()));
                grid->cancelRow();
            }
        }
        QVERIFY2(messages->texts().isEmpty(), qPrintable(messages->last().text));
    }

    // Tab walks every button of the preview's bar and the pages; the commands
    // that had no key have one now.
    void previewReachedByTheKeyboard()
    {
        auto preview = openPreview();
        // Wide enough that no button waits in the bar's overflow.
        const auto *bar = preview->findChild<QToolBar *>(QStringLiteral("previewToolBar"));
        preview->resize(bar->sizeHint().width() + 40, preview->height());
        QTRY_VERIFY(bar->width() >= bar->sizeHint().width());
        QSet<QString> reached;
        for (int press = 0; press < 40; ++press) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (auto *button = qobject_cast<QToolButton *>(focused); button && button->defaultAction())
                reached << button->defaultAction()->objectName();
            else
                reached << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        for (const QAction *action : bar->actions())
            if (!action->isSeparator() && !action->objectName().isEmpty())
                QVERIFY2(reached.contains(action->objectName()), qPrintable(action->objectName()));
        QVERIFY(reached.contains(QStringLiteral("pageNumber")));
        QVERIFY(reached.contains(QStringLiteral("previewPages")));
        for (const char *name : {"actionSaveExcel", "actionSaveCsv", "actionFitPage", "actionFitWidth", "actionClose"}) {
            const QAction *action = preview->findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(action && !action->shortcut().isEmpty(), name);
            QVERIFY2(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)), name);
        }
        // Its own key closes it.
        QTest::keySequence(preview.get(), preview->findChild<QAction *>(QStringLiteral("actionClose"))->shortcut());
        QVERIFY(!preview->isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
