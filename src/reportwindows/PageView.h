#pragma once

#include <QGraphicsView>
#include <QSizeF>
#include <functional>

class QGraphicsScene;

namespace zevra::reports {

// The preview's pages, one under another, each drawn only when it comes into
// view; pages are added while the report is still being laid out.
class PageView : public QGraphicsView
{
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitPage, Custom };
    // Draws page `index` (from 0) with millimetres as the painter's units.
    using PagePainter = std::function<void(QPainter &painter, int index)>;

    PageView(const QSizeF &paperMm, PagePainter painter, QWidget *parent = nullptr);

    void addPage();
    int pageCount() const { return m_count; }
    // From 1: the page of which the view shows the most.
    int currentPage() const;
    void setCurrentPage(int page);
    Zoom zoomMode() const { return m_zoom; }
    void fitToWidth();
    void fitInView();
    void zoomIn();
    void zoomOut();
    // Draws every page again (their numbers became final).
    void repaintPages();

Q_SIGNALS:
    void currentPageChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRectF pageRect(int index) const;
    void applyZoom(int keepPage);

    QGraphicsScene *m_scene;
    QSizeF m_paper;
    PagePainter m_painter;
    int m_count = 0;
    Zoom m_zoom = Zoom::FitWidth;
    double m_scale = 1;
};

} // namespace zevra::reports
