#include "reportengine/PdfPaintEngine.h"

#include "reportengine/PdfFile.h"
#include "reportengine/PdfSyntax.h"
#include "reportengine/PdfTextWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextItem>

namespace zevra::reports {

namespace {

void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    pdf::appendNumber(out, color.redF());
    pdf::appendNumber(out, color.greenF());
    pdf::appendNumber(out, color.blueF());
    out += op;
    out += '\n';
}

void appendPath(QByteArray &out, const QPainterPath &path)
{
    QPointF subpathStart;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            subpathStart = e;
            pdf::appendNumber(out, e.x);
            pdf::appendNumber(out, e.y);
            out += "m\n";
            break;
        case QPainterPath::LineToElement:
            pdf::appendNumber(out, e.x);
            pdf::appendNumber(out, e.y);
            out += "l\n";
            break;
        case QPainterPath::CurveToElement:
            for (int k = 0; k < 3; ++k) {
                const QPainterPath::Element c = path.elementAt(i + k);
                pdf::appendNumber(out, c.x);
                pdf::appendNumber(out, c.y);
            }
            i += 2;
            out += "c\n";
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
        const bool subpathEnds = i + 1 >= path.elementCount() || path.elementAt(i + 1).type == QPainterPath::MoveToElement;
        if (subpathEnds && e.type != QPainterPath::MoveToElement && QPointF(path.elementAt(i)) == subpathStart)
            out += "h\n";
    }
}

} // namespace

// Each shape in a state of its own: the painter's transform, then its clip.
void PdfPaintEngine::openState()
{
    QByteArray &out = *m_target.content;
    const QTransform t = state->transform();
    out += "q ";
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        pdf::appendNumber(out, v);
    out += "cm\n";
    if (painter()->hasClipping()) {
        appendPath(out, painter()->clipPath());
        out += "W n\n";
    }
}

QByteArray PdfPaintEngine::shading(const QGradient &gradient)
{
    const auto &linear = static_cast<const QLinearGradient &>(gradient);
    const QGradientStops stops = gradient.stops();
    QByteArray functions, bounds, encode;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QByteArray f("<</FunctionType 2/Domain[0 1]/N 1/C0[");
        appendColor(f, stops[i - 1].second, "]/C1[");
        appendColor(f, stops[i].second, "]>>");
        functions += f;
        if (i + 1 < stops.size())
            pdf::appendNumber(bounds, stops[i].first);
        encode += "0 1 ";
    }
    QByteArray s("<</ShadingType 2/ColorSpace/DeviceRGB/Extend[true true]/Coords[");
    for (double v : {linear.start().x(), linear.start().y(), linear.finalStop().x(), linear.finalStop().y()})
        pdf::appendNumber(s, v);
    s += "]/Function<</FunctionType 3/Domain[0 1]/Functions[" + functions + "]/Bounds[" + bounds + "]/Encode[" + encode + "]>>>>";
    const int number = m_target.file->reserve();
    m_target.file->putObject(number, s);
    const QByteArray name = "/Sh" + QByteArray::number(m_shadings++);
    *m_target.shadings += name + ' ' + PdfFile::ref(number);
    return name;
}

void PdfPaintEngine::paintPath(const QPainterPath &path, bool closed)
{
    QByteArray &out = *m_target.content;
    const QBrush brush = state->brush();
    const QPen pen = state->pen();
    const bool gradient = closed && brush.gradient() && brush.gradient()->type() == QGradient::LinearGradient &&
                          brush.gradient()->stops().size() > 1;
    const bool solid = closed && brush.style() == Qt::SolidPattern;
    const bool stroke = pen.style() != Qt::NoPen;
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    if (gradient) {
        openState();
        appendPath(out, path);
        out += evenOdd ? "W* n " : "W n ";
        out += shading(*brush.gradient()) + " sh Q\n";
    }
    if (!solid && !stroke)
        return;
    openState();
    if (solid)
        appendColor(out, brush.color(), "rg");
    if (stroke) {
        appendColor(out, pen.color(), "RG");
        pdf::appendNumber(out, pen.widthF());
        out += "w ";
        out += pen.joinStyle() == Qt::RoundJoin ? "1 j " : pen.joinStyle() == Qt::BevelJoin ? "2 j " : "0 j ";
        out += pen.capStyle() == Qt::RoundCap ? "1 J\n" : pen.capStyle() == Qt::SquareCap ? "2 J\n" : "0 J\n";
    }
    appendPath(out, path);
    if (solid && stroke)
        out += evenOdd ? "B*" : "B";
    else if (solid)
        out += evenOdd ? "f*" : "f";
    else
        out += "S";
    out += " Q\n";
}

void PdfPaintEngine::drawPath(const QPainterPath &path) { paintPath(path, true); }

void PdfPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (count < 2)
        return;
    QPainterPath path;
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (mode != PolylineMode)
        path.closeSubpath();
    paintPath(path, mode != PolylineMode);
}

void PdfPaintEngine::drawRects(const QRectF *rects, int count)
{
    for (int i = 0; i < count; ++i) {
        QPainterPath path;
        path.addRect(rects[i]);
        paintPath(path, true);
    }
}

// The item's text set again in its font, from the baseline's origin, with the pen's colour.
void PdfPaintEngine::drawTextItem(const QPointF &origin, const QTextItem &item)
{
    const QRawFont font = QRawFont::fromFont(item.font());
    const QList<quint32> glyphs = font.glyphIndexesForString(item.text());
    if (glyphs.isEmpty())
        return;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen = origin;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions.push_back(pen);
        pen += advances.value(i);
    }
    QByteArray &out = *m_target.content;
    openState();
    appendColor(out, state->pen().color(), "rg");
    out += "BT\n";
    PdfTextWriter(out, *m_target.fonts, *m_target.usedFonts).glyphs(font, glyphs.constData(), positions.constData(), glyphs.size(), item.text());
    out += "ET Q\n";
}

} // namespace zevra::reports
