#include "app/LeaveEntitlements.h"

#include "base/Errors.h"
#include "data/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace zevra::app {

void checkLeaveKindPost(data::Database &database, int id, const QString &name, const QString &codes)
{
    if (name.trimmed().isEmpty())
        throw ValidationError(QStringLiteral("Не вказано назву виду відпустки."));
    QStringList given;
    for (const QString &code : codes.split(u',', Qt::SkipEmptyParts))
        if (!code.trimmed().isEmpty())
            given << code.trimmed();
    if (given.isEmpty())
        throw ValidationError(QStringLiteral("Вкажіть коди табеля, якими записують дні відпустки «%1» (через кому, наприклад «В»).")
                                  .arg(shownInput(name.trimmed())));
    for (const QString &code : std::as_const(given)) {
        QSqlQuery known = database.exec(QStringLiteral("SELECT count(*) FROM timesheet_code WHERE code_letter = ?"), {code});
        if (!known.next() || known.value(0).toInt() == 0)
            throw ValidationError(QStringLiteral("Коду табеля «%1» немає в довіднику кодів табеля.").arg(shownInput(code)));
    }
    QSqlQuery others = database.exec(QStringLiteral("SELECT lk_name, lk_codes FROM leave_kind WHERE lk_id <> ?"), {id});
    while (others.next())
        for (const QString &code : others.value(1).toString().split(u',', Qt::SkipEmptyParts))
            if (given.contains(code.trimmed()))
                throw ValidationError(QStringLiteral("Код «%1» уже належить відпустці «%2»: день відпустки списується з одного виду.")
                                          .arg(code.trimmed(), others.value(0).toString()));
}

void checkLeaveRightPost(const std::optional<int> &tabN, const QString &unit, const QString &position, const QDate &from, const QDate &to)
{
    if (!tabN && unit.trimmed().isEmpty() && position.trimmed().isEmpty())
        throw ValidationError(QStringLiteral("Право на відпустку має називати працівника, підрозділ або посаду."));
    if (!from.isValid())
        throw ValidationError(QStringLiteral("Вкажіть, з якого дня діє право на відпустку."));
    if (to.isValid() && to < from)
        throw ValidationError(QStringLiteral("Право на відпустку не може закінчуватися раніше, ніж починається."));
}

void checkLeavePlanPost(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        throw ValidationError(QStringLiteral("Вкажіть першу й останню дати відпустки за графіком."));
    if (to < from)
        throw ValidationError(QStringLiteral("Відпустка за графіком не може закінчуватися раніше, ніж починається."));
    if (to.year() != from.year())
        throw ValidationError(QStringLiteral("Графік відпусток складають на календарний рік: відпустку, що переходить на наступний рік, "
                                             "запишіть двома рядками."));
}

} // namespace zevra::app
