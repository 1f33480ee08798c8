#pragma once

#include <QByteArray>
#include <QPaintEngine>
#include <set>

namespace zevra::reports {

class PdfFile;
class PdfFonts;

// What a box draws for itself with QPainter (the chart), written as PDF
// content in the page's device space: paths filled and stroked, linear
// gradients as shadings, texts as glyphs of the file's embedded faces, each
// under the painter's transform and clip. Pixmaps are not drawn.
class PdfPaintEngine : public QPaintEngine
{
public:
    struct Target
    {
        QByteArray *content = nullptr;
        PdfFile *file = nullptr;
        PdfFonts *fonts = nullptr;
        std::set<int> *usedFonts = nullptr;
        QByteArray *shadings = nullptr; // "/Sh0 12 0 R" entries of the page's resources
    };

    PdfPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    void setTarget(const Target &target) { m_target = target; }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawTextItem(const QPointF &origin, const QTextItem &item) override;
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    void paintPath(const QPainterPath &path, bool closed);
    void openState();
    QByteArray shading(const QGradient &gradient);

    Target m_target;
    int m_shadings = 0;
};

} // namespace zevra::reports
