#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QString>

namespace zevra::reports {

// A font of a report text: family and size in points.
struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;

    QFont font() const;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

size_t qHash(const FontSpec &font, size_t seed = 0);

} // namespace zevra::reports
