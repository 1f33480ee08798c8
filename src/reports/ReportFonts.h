#pragma once

#include <QFont>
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

} // namespace zevra::reports
