#include "data/EnterpriseDetails.h"

#include "base/Errors.h"
#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace zevra::data {

EnterpriseDetails EnterpriseDetails::read(const Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ent_name, ent_edrpou, ent_unit, ent_responsible, ent_unit_head, ent_hr_officer "
                                         "FROM enterprise ORDER BY ent_id"));
    EnterpriseDetails details;
    if (q.next())
        details = {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                   q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), q.value(5).toString().trimmed()};
    return details;
}

void EnterpriseDetails::checkEdrpou(const QString &code)
{
    // The register's code of a legal entity: eight digits (a leading zero is
    // part of it, so it is kept as text).
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    const QString typed = code.trimmed();
    if (!typed.isEmpty() && !eightDigits.match(typed).hasMatch())
        throw ValidationError(QStringLiteral("Код ЄДРПОУ складається з восьми цифр, а «%1» — ні.").arg(shownInput(typed)));
}

void addEnterpriseDetails(Database &db)
{
    db.exec(Schema::createStatement(Schema::table(u"enterprise"), db.dialect().isSqlite()));
    db.exec(QStringLiteral("INSERT INTO enterprise (ent_id) VALUES (?)"), {EnterpriseDetails::rowKey});
    ChangeLog::installTriggers(db, *ChangeLog::findAudited(u"enterprise"));
}

} // namespace zevra::data
