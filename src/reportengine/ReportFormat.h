#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "dates/DateFormat.h"

// Texts the two reports print: the period line and the number patterns of
// the chart, each following the user's locale.
namespace zevra::reports {

// "з 01.12.2026 по 31.12.2026".
QString periodLine(const QDateTime &begin, const QDateTime &end, const QLocale &locale = dates::appLocale());

// "##0.## %": at most two decimals, no grouping, a space and the percent sign.
QString formatShare(double percent, const QLocale &locale = dates::appLocale());
// "#,##0.###": grouped thousands, at most three decimals.
QString formatHours(double hours, const QLocale &locale = dates::appLocale());
// A sum as a plain whole number; a fraction only when there is one.
QString formatSum(double value, const QLocale &locale = dates::appLocale());

} // namespace zevra::reports
