#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::app {

// The rules of the leave entitlements the clerk edits ("Відпустки: права").

// Refuses (ValidationError) a kind without a name or codes, a code the
// timesheet codes lack, or one another kind already uses: a day of leave is
// taken from one kind only.
void checkLeaveKindPost(data::Database &database, int id, const QString &name, const QString &codes);
// Refuses a right that names nobody (no employee, unit or position), or ends before it begins.
void checkLeaveRightPost(const std::optional<int> &tabN, const QString &unit, const QString &position, const QDate &from, const QDate &to);
// Refuses a planned period that ends before it begins or spans two calendar years.
void checkLeavePlanPost(const QDate &from, const QDate &to);

} // namespace zevra::app
