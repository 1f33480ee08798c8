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

namespace {

int digit(const QString &code, int index) { return code.at(index).digitValue(); }

// The check digit of a code of ЄДРПОУ (the State Statistics Service's
// method): the first seven digits weighted 1..7, or 7,1..6 for codes from
// 30000000 to 60000000, the sum modulo 11; a remainder of 10 takes the
// weights two higher, and a second 10 gives 0.
int edrpouCheckDigit(const QString &code)
{
    const qlonglong value = code.toLongLong();
    const bool middle = value >= 30000000 && value <= 60000000;
    const auto remainder = [&](int shift) {
        int sum = 0;
        for (int i = 0; i < 7; ++i)
            sum += digit(code, i) * ((middle ? (i == 0 ? 7 : i) : i + 1) + shift);
        return sum % 11;
    };
    int check = remainder(0);
    if (check == 10)
        check = remainder(2);
    return check == 10 ? 0 : check;
}

// The check digit of a РНОКПП: the first nine digits weighted -1, 5, 7, 9,
// 4, 6, 10, 5, 7, the sum modulo 11, then modulo 10.
int taxNumberCheckDigit(const QString &code)
{
    static constexpr int weights[] = {-1, 5, 7, 9, 4, 6, 10, 5, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digit(code, i) * weights[i];
    return ((sum % 11) + 11) % 11 % 10;
}

} // namespace

void EnterpriseDetails::checkCode(const QString &code)
{
    // A leading zero is part of either code, so both are kept as text.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{8}$|^[0-9]{10}$"));
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return;
    if (!digits.match(typed).hasMatch())
        throw ValidationError(QStringLiteral("Код «%1» не підходить: потрібен код ЄДРПОУ з восьми цифр або РНОКПП "
                                             "фізичної особи — підприємця з десяти цифр.")
                                  .arg(shownInput(typed)));
    if (typed.size() == 8 && digit(typed, 7) != edrpouCheckDigit(typed))
        throw ValidationError(QStringLiteral("У коді ЄДРПОУ «%1» помилка: остання, контрольна цифра не сходиться з іншими. "
                                             "Звірте код із випискою з ЄДР.")
                                  .arg(typed));
    if (typed.size() == 10 && digit(typed, 9) != taxNumberCheckDigit(typed))
        throw ValidationError(QStringLiteral("У РНОКПП «%1» помилка: остання, контрольна цифра не сходиться з іншими. "
                                             "Звірте номер із карткою платника податків.")
                                  .arg(typed));
}

void addEnterpriseDetails(Database &db)
{
    db.exec(Schema::createStatement(Schema::table(u"enterprise"), db.dialect().isSqlite()));
    db.exec(QStringLiteral("INSERT INTO enterprise (ent_id) VALUES (?)"), {EnterpriseDetails::rowKey});
    ChangeLog::installTriggers(db, *ChangeLog::findAudited(u"enterprise"));
}

void widenEnterpriseCode(Database &db)
{
    const SchemaTable &table = Schema::table(u"enterprise");
    const SchemaColumn &code = table.column(u"ent_edrpou");
    if (!db.dialect().isSqlite()) {
        db.exec(QStringLiteral("ALTER TABLE enterprise ALTER COLUMN ent_edrpou TYPE varchar(%1)").arg(code.size));
        return;
    }
    // SQLite keeps the size as a CHECK in the table's text: the table is made
    // again from the description, the row copied, and the new one renamed in.
    // The connection's logging triggers go with the old table; the upgrade
    // prepares the connection again when the step is done.
    QStringList columns;
    for (const SchemaColumn &column : table.columns)
        columns << column.nameText();
    const QString widened = QStringLiteral("enterprise_widened");
    db.exec(Schema::createStatement(table, true).replace(QStringLiteral("CREATE TABLE enterprise ("),
                                                         QStringLiteral("CREATE TABLE %1 (").arg(widened)));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM enterprise").arg(widened, columns.join(QStringLiteral(", "))));
    db.exec(QStringLiteral("DROP TABLE enterprise"));
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO enterprise").arg(widened));
}

} // namespace zevra::data
