// The print preview's page counter against the page in view, after every way
// of turning the pages: buttons, keys, the wheel, the scroll bar, a typed
// number; and the whole-page view without a scroll bar.
#include "TestDatabase.h"
#include "Typing.h"

#include "dates/DateFormat.h"
#include "reportwindows/ReportPreview.h"
#include "reports/repWorks1.h"
#include "reportwindows/vibRep.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

// The page of which the view shows the most, found from the view itself.
int pageInView(QGraphicsView *view)
{
    const QRect viewport = view->viewport()->rect();
    QList<QGraphicsItem *> pages;
    for (QGraphicsItem *item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(), [](QGraphicsItem *a, QGraphicsItem *b) { return a->pos().y() < b->pos().y(); });
    int best = 0;
    int bestArea = -1;
    for (int i = 0; i < pages.size(); ++i) {
        const QRect shown = view->mapFromScene(pages[i]->sceneBoundingRect()).boundingRect() & viewport;
        const int area = shown.isEmpty() ? 0 : shown.width() * shown.height();
        if (area > bestArea) {
            bestArea = area;
            best = i + 1;
        }
    }
    return best;
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TqrWorks1> report;
    std::unique_ptr<reports::ReportPreview> preview;

    QGraphicsView *view() const { return preview->findChild<QGraphicsView *>(); }
    QSpinBox *counter() const { return preview->findChild<QSpinBox *>(QStringLiteral("pageNumber")); }
    void trigger(const char *action) { preview->findChild<QAction *>(QString::fromLatin1(action))->trigger(); }

    // The counter names the page the clerk sees, of all the pages.
    void expectCounter(int page)
    {
        QCOMPARE(preview->currentPage(), page);
        QCOMPARE(pageInView(view()), page);
        QCOMPARE(counter()->text(), QString::number(page));
        QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("pageTotal"))->text().trimmed(),
                 QStringLiteral("з %1").arg(preview->pageCount()));
    }

    void wheel(int notches)
    {
        QWidget *viewport = view()->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        for (int n = 1; n <= 40; ++n)
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
        report = std::make_unique<TqrWorks1>(t->db(), nullptr);
        report->openFor(QDateTime(QDate(2026, 11, 1), QTime(0, 0)), QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
        preview = std::make_unique<reports::ReportPreview>(*report);
        preview->show();
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QVERIFY(preview->pageCount() >= 5);
        expectCounter(1);
    }
    void cleanup()
    {
        preview.reset();
        report.reset();
        t.reset();
    }

    void buttons()
    {
        const int last = preview->pageCount();
        trigger("actionLastPage");
        expectCounter(last);
        trigger("actionPreviousPage");
        expectCounter(last - 1);
        trigger("actionPreviousPage");
        expectCounter(last - 2);
        trigger("actionFirstPage");
        expectCounter(1);
        trigger("actionNextPage");
        expectCounter(2);
        trigger("actionPreviousPage");
        trigger("actionPreviousPage"); // nothing before the first page
        expectCounter(1);
        trigger("actionLastPage");
        trigger("actionNextPage"); // nor after the last
        expectCounter(last);
    }

    void keys()
    {
        const int last = preview->pageCount();
        QTest::keyClick(preview.get(), Qt::Key_End, Qt::ControlModifier);
        expectCounter(last);
        QTest::keyClick(preview.get(), Qt::Key_PageUp);
        expectCounter(last - 1);
        QTest::keyClick(preview.get(), Qt::Key_Home, Qt::ControlModifier);
        expectCounter(1);
        QTest::keyClick(preview.get(), Qt::Key_PageDown);
        QTest::keyClick(preview.get(), Qt::Key_PageDown);
        expectCounter(3);
        // The view's own keys scroll it: the counter follows.
        view()->setFocus();
        for (int i = 0; i < 400 && preview->currentPage() < 4; ++i)
            QTest::keyClick(view()->viewport(), Qt::Key_Down);
        expectCounter(4);
    }

    void wheel()
    {
        for (int i = 0; i < 200 && preview->currentPage() < 3; ++i)
            wheel(1);
        expectCounter(3);
        for (int i = 0; i < 200 && preview->currentPage() > 2; ++i)
            wheel(-1);
        expectCounter(2);
    }

    void scrollBar()
    {
        QScrollBar *bar = view()->verticalScrollBar();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        expectCounter(preview->pageCount());
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        expectCounter(1);
        bar->setValue(bar->maximum() / 2);
        QVERIFY(preview->currentPage() > 1 && preview->currentPage() < preview->pageCount());
        expectCounter(preview->currentPage());
    }

    void typedNumber()
    {
        counter()->setFocus();
        counter()->selectAll();
        test::typeText(QStringLiteral("4"));
        QTest::keyClick(counter(), Qt::Key_Return);
        expectCounter(4);
        counter()->selectAll();
        test::typeText(QString::number(preview->pageCount()));
        QTest::keyClick(counter(), Qt::Key_Return);
        expectCounter(preview->pageCount());
        // With the focus still in the counter, the keys of the first and last page work.
        QCOMPARE(QApplication::focusWidget(), counter());
        QTest::keyClick(counter(), Qt::Key_Home, Qt::ControlModifier);
        expectCounter(1);
        QTest::keyClick(counter(), Qt::Key_End, Qt::ControlModifier);
        expectCounter(preview->pageCount());
        QTest::keyClick(counter(), Qt::Key_PageUp);
        expectCounter(preview->pageCount() - 1);
    }

    void wholePageHasNoScrollBar()
    {
        trigger("actionFitPage");
        QCOMPARE(preview->previewWidget()->zoomMode(), reports::PageView::Zoom::FitPage);
        QVERIFY(!view()->verticalScrollBar()->isVisible());
        trigger("actionLastPage");
        expectCounter(preview->pageCount());
        wheel(-3);
        QVERIFY(preview->currentPage() < preview->pageCount());
        expectCounter(preview->currentPage());
        trigger("actionFitWidth");
        QVERIFY(view()->verticalScrollBar()->isVisible());
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
