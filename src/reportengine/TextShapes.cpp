#include "reportengine/TextShapes.h"

#include <QTextLayout>

namespace zevra::reports {

namespace {
// Names of employees are new on every band; past this many texts the cache
// starts again rather than grow with the report.
constexpr qsizetype keptTexts = 20000;
} // namespace

TextShapes::Face &TextShapes::face(const FontSpec &wanted)
{
    if (m_lastFace && *m_lastSpec == wanted)
        return *m_lastFace;
    auto it = m_faces.find(wanted);
    if (it == m_faces.end()) {
        Face face;
        face.font = QFont(wanted.font(), m_device);
        face.own = QRawFont::fromFont(face.font);
        it = m_faces.insert(wanted, std::move(face));
    }
    m_lastSpec = &it.key();
    m_lastFace = &it.value();
    return *it;
}

const QFont &TextShapes::font(const FontSpec &wanted) { return face(wanted).font; }

const TextShapes::Shaped &TextShapes::shaped(const FontSpec &wanted, const QString &text)
{
    Face &f = face(wanted);
    auto it = f.texts.find(text);
    if (it != f.texts.end())
        return *it;
    if (m_texts >= keptTexts) {
        for (Face &other : m_faces)
            other.texts.clear();
        m_texts = 0;
    }
    Shaped shaped;
    bool shapedAhead = false;
    if (auto ahead = m_ahead.find(wanted); ahead != m_ahead.end()) {
        if (auto glyphs = ahead->find(text); glyphs != ahead->end()) {
            // Taken, not copied: the store shrinks as the pages are drawn.
            if (!glyphs->indexes.empty()) {
                QGlyphRun run;
                run.setRawFont(f.own);
                run.setGlyphIndexes(QList<quint32>(glyphs->indexes.begin(), glyphs->indexes.end()));
                run.setPositions(QList<QPointF>(glyphs->positions.begin(), glyphs->positions.end()));
                shaped.runs.push_back(run);
            }
            shaped.width = glyphs->width;
            ahead->erase(glyphs);
            shapedAhead = true;
        }
    }
    if (!shapedAhead)
        shaped = shape(f.font, m_device, text);
    ++m_texts;
    return *f.texts.insert(text, std::move(shaped));
}

void TextShapes::forEachLine(const PlacedItem &item, double kx, double ky, const std::function<void(const QRectF &, const QString &)> &line)
{
    const QRectF box(item.rect.left() * kx, item.rect.top() * ky, item.rect.width() * kx, item.rect.height() * ky);
    const double pitch = item.linePitch * ky;
    const qsizetype count = item.lines.size() > 1 ? item.lines.size() : 1;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &text = item.lines.size() > 1 ? item.lines[i] : item.text;
        line(count > 1 ? QRectF(box.left(), box.top() + i * pitch, box.width(), pitch) : box, text);
    }
}

double TextShapes::lineStart(const Shaped &shaped, const QRectF &box, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return box.right() - shaped.width;
    if (alignment & Qt::AlignHCenter)
        return box.left() + (box.width() - shaped.width) / 2;
    return box.left();
}

TextShapes::Shaped TextShapes::shape(const QFont &font, QPaintDevice *device, const QString &text)
{
    // As QPainter::drawText lays out one line at the top of its box.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    Shaped shaped;
    shaped.width = line.isValid() ? line.naturalTextWidth() : 0;
    shaped.runs = layout.glyphRuns();
    return shaped;
}

} // namespace zevra::reports
