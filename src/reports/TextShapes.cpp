#include "reports/TextShapes.h"

#include <QTextLayout>

namespace zevra::reports {

namespace {
// Names of employees are new on every band; past this many texts the cache
// starts again rather than grow with the report.
constexpr qsizetype keptTexts = 20000;
} // namespace

TextShapes::Face &TextShapes::face(const FontSpec &wanted)
{
    auto it = m_faces.find(wanted);
    if (it == m_faces.end()) {
        Face face;
        face.font = QFont(wanted.font(), m_device);
        it = m_faces.insert(wanted, std::move(face));
    }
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
    // As QPainter::drawText lays out one line at the top of its box.
    QTextLayout layout(text, f.font, m_device);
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
    ++m_texts;
    return *f.texts.insert(text, std::move(shaped));
}

} // namespace zevra::reports
