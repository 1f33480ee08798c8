#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Locale-aware date texts: the period text, the short date with a four-digit
// year, and dates typed through the grid's edit mask.
namespace zevra::dates {

// The user's locale from LC_ALL, LC_TIME or LANG; Ukrainian where that is C or POSIX.
QLocale localeFromEnvironment();
// The locale every date text of the program follows; tests may switch it.
const QLocale &appLocale();
void setAppLocale(const QLocale &locale);

// 30 December 1899: what a date without a value reads as.
QDateTime zeroDate();

// "грудень 2026": the standalone full month name, a space, the four-digit year.
QString periodText(const QDate &date, const QLocale &locale = appLocale());
QString periodText(const QDateTime &dateTime, const QLocale &locale = appLocale());
// "грудня 2026 року": the month in the genitive after "до", "від", with its year.
QString monthOfYearText(const QDate &date, const QLocale &locale = appLocale());

// The locale's short date format with day and month in two digits, year in four.
QString shortDateFormat(const QLocale &locale = appLocale());
QString shortDate(const QDate &date, const QLocale &locale = appLocale());
// The short date, followed by the long time when the value carries a time of day.
QString dateTimeText(const QDateTime &value, const QLocale &locale = appLocale());

// Qt input mask matching the short format: "99.99.9999;_".
QString inputMask(const QLocale &locale = appLocale());
// The text an empty mask shows: "__.__.____".
QString emptyMaskText(const QLocale &locale = appLocale());
// The dates a user may type: years 1900 to 2099. The lower bound keeps typed
// dates clear of 30.12.1899, which is what "no date" reads as; beyond the upper
// one a year is a slip of the finger (9999, 0001), not a date of this office.
QDate earliestTypedDate();
QDate latestTypedDate();

// Parses text typed through the mask. An all-blank mask gives a null QDate
// (no value); anything else must be a real date within the years above, or
// ValidationError is thrown with a message that says why.
QDate parseMasked(const QString &text, const QLocale &locale = appLocale());

// A date argument of the command line: exactly YYYY-MM-DD in ASCII digits, a
// real date within the same years; ValidationError otherwise. `option` names
// the argument in the message ("--from").
QDate parseIsoDate(const QString &text, const QString &option = {});

QDate firstDayOfMonth(const QDate &date);
QDate lastDayOfMonth(const QDate &date);

// Whether a date lies in the working month that `period` names (only its month
// and year matter; an invalid period admits no date).
bool isInWorkingMonth(const QDate &date, const QDate &period);
// The timesheet's refusal of a date outside the working month.
QString outsideWorkingMonthMessage();

// With TZ unset, glibc reads /etc/localtime again for every local date
// conversion: a file look-up per date, most of the time a grid of thousands of
// dates takes to fill. Naming that same file in TZ lets it read the zone once.
// Call first thing in main; a TZ the user set stays as it is.
void pinLocalTimeZone();

} // namespace zevra::dates
