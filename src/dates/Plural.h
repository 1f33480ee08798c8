#pragma once

#include <QString>

namespace zevra::dates {

// The form of a Ukrainian noun after a whole number: "1 день", "3 дні",
// "5 днів", "11 днів", "21 день".
QString countOf(qint64 number, const QString &one, const QString &few, const QString &many);

// Hours as the ministry's tables print them ("176", "1792,8"), with their
// noun: "1 година", "1994 години", "176 годин", "1792,8 години".
QString hoursCount(const QString &hoursText);

} // namespace zevra::dates
