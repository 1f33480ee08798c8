#pragma once

#include <QFont>
#include <QString>

namespace zevra::reports {

// The fonts the reports name ("Arial", "Book Antiqua", "Times New Roman",
// "MS Sans Serif") rendered by their metric-compatible free substitutes.
// Idempotent; every report calls it before it measures or draws text.
void installFontSubstitutions();

// A font of a report text: family and size in points.
struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;

    QFont font() const;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

} // namespace zevra::reports
