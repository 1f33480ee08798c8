#include "reportwindows/PageView.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>
#include <algorithm>

namespace zevra::reports {

namespace {

constexpr double gapMm = 6;

// One sheet of paper in the scene; its content is drawn when it is exposed.
class PageItem : public QGraphicsItem
{
public:
    PageItem(const QSizeF &paper, int index, const PageView::PagePainter &painter)
        : m_paper(paper), m_index(index), m_painter(painter)
    {
    }
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_paper); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->fillRect(boundingRect(), Qt::white);
        painter->save();
        painter->setClipRect(boundingRect());
        m_painter(*painter, m_index);
        painter->restore();
        painter->setPen(QPen(Qt::darkGray, 0));
        painter->drawRect(boundingRect());
    }

private:
    QSizeF m_paper;
    int m_index;
    const PageView::PagePainter &m_painter;
};

} // namespace

PageView::PageView(const QSizeF &paperMm, PagePainter painter, QWidget *parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)), m_paper(paperMm), m_painter(std::move(painter))
{
    setScene(m_scene);
    setBackgroundBrush(Qt::gray);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::currentPageChanged);
}

QRectF PageView::pageRect(int index) const
{
    return QRectF(QPointF(0, index * (m_paper.height() + gapMm)), m_paper);
}

void PageView::addPage()
{
    auto *item = new PageItem(m_paper, m_count, m_painter);
    item->setPos(pageRect(m_count).topLeft());
    m_scene->addItem(item);
    ++m_count;
    m_scene->setSceneRect(QRectF(-gapMm, -gapMm, m_paper.width() + 2 * gapMm, m_count * (m_paper.height() + gapMm) + gapMm));
    if (m_count == 1)
        applyZoom(1);
}

int PageView::currentPage() const
{
    if (m_count == 0)
        return 0;
    const QRectF shown = mapToScene(viewport()->rect()).boundingRect();
    const double pitch = m_paper.height() + gapMm;
    const int first = std::clamp(int(shown.top() / pitch), 0, m_count - 1);
    int best = first;
    double bestHeight = -1;
    for (int i = first; i < m_count && pageRect(i).top() < shown.bottom(); ++i) {
        const double height = (pageRect(i) & shown).height();
        if (height > bestHeight + 1e-6) {
            bestHeight = height;
            best = i;
        }
    }
    return best + 1;
}

void PageView::setCurrentPage(int page)
{
    if (m_count == 0)
        return;
    const QRectF target = pageRect(std::clamp(page, 1, m_count) - 1);
    const double shownHeight = viewport()->height() / m_scale;
    if (m_zoom == Zoom::FitPage || shownHeight >= target.height())
        centerOn(target.center());
    else
        centerOn(target.center().x(), target.top() - gapMm / 2 + shownHeight / 2);
    Q_EMIT currentPageChanged();
}

void PageView::applyZoom(int keepPage)
{
    const QSizeF room = QSizeF(viewport()->size()) - QSizeF(2, 2);
    const QSizeF sheet = m_paper + QSizeF(2 * gapMm, gapMm);
    if (m_zoom == Zoom::FitWidth)
        m_scale = room.width() / sheet.width();
    else if (m_zoom == Zoom::FitPage)
        m_scale = std::min(room.width() / sheet.width(), room.height() / sheet.height());
    m_scale = std::max(m_scale, 0.05);
    // A whole page leaves nothing to scroll to within it; the wheel and the
    // keys still turn the pages.
    setVerticalScrollBarPolicy(m_zoom == Zoom::FitPage ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setTransform(QTransform::fromScale(m_scale, m_scale));
    setCurrentPage(keepPage);
}

void PageView::fitToWidth()
{
    m_zoom = Zoom::FitWidth;
    applyZoom(currentPage());
}

void PageView::fitInView()
{
    m_zoom = Zoom::FitPage;
    applyZoom(currentPage());
}

void PageView::zoomIn()
{
    m_zoom = Zoom::Custom;
    m_scale *= 1.25;
    applyZoom(currentPage());
}

void PageView::zoomOut()
{
    m_zoom = Zoom::Custom;
    m_scale /= 1.25;
    applyZoom(currentPage());
}

void PageView::repaintPages() { viewport()->update(); m_scene->update(); }

void PageView::resizeEvent(QResizeEvent *event)
{
    const int page = currentPage();
    QGraphicsView::resizeEvent(event);
    if (m_zoom != Zoom::Custom)
        applyZoom(page);
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (m_zoom != Zoom::FitPage) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0)
        setCurrentPage(currentPage() - notches);
    event->accept();
}

} // namespace zevra::reports
