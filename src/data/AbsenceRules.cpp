#include "data/AbsenceRules.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>

namespace zevra::data {

namespace {

const QString sameAbsenceMarker = QStringLiteral("zevra_same_absence");
const QString dayOverMarker = QStringLiteral("zevra_day_over_24");

// The most hours one employee's absences may take on one day: the column's own range.
int mostHoursADay() { return int(Schema::column(u"tabel", u"tabel_hour").maximum); }

// SQLite: the same row's key as NEW (another row, since the key is new), and
// the day's hours after the write against before it.
QString sqliteSame() { return QStringLiteral("EXISTS (SELECT 1 FROM tabel WHERE tabel_tab_N = NEW.tabel_tab_N AND tabel_data IS NEW.tabel_data "
                                             "AND tabel_id_nevih = NEW.tabel_id_nevih)"); }

QString sqliteDaySum() { return QStringLiteral("(SELECT coalesce(sum(tabel_hour), 0) FROM tabel WHERE tabel_tab_N = NEW.tabel_tab_N AND tabel_data IS NEW.tabel_data)"); }

} // namespace

void AbsenceRules::create(Database &db)
{
    const int most = mostHoursADay();
    if (db.dialect().isSqlite()) {
        const auto refuse = [](const QString &marker) { return QStringLiteral("BEGIN SELECT RAISE(ABORT, '%1'); END").arg(marker); };
        db.exec(QStringLiteral("CREATE TRIGGER tabel_same_absence_insert BEFORE INSERT ON tabel WHEN %1 %2").arg(sqliteSame(), refuse(sameAbsenceMarker)));
        // Only a row moved to another day or reason: renumbering an employee moves rows that may already repeat.
        db.exec(QStringLiteral("CREATE TRIGGER tabel_same_absence_update BEFORE UPDATE OF tabel_data, tabel_id_nevih ON tabel "
                               "WHEN (NEW.tabel_data IS NOT OLD.tabel_data OR NEW.tabel_id_nevih IS NOT OLD.tabel_id_nevih) AND %1 %2")
                    .arg(sqliteSame(), refuse(sameAbsenceMarker)));
        // Hours beyond a day's for one row are the column's range check's to refuse, in its words.
        db.exec(QStringLiteral("CREATE TRIGGER tabel_day_hours_insert BEFORE INSERT ON tabel "
                               "WHEN coalesce(NEW.tabel_hour, 0) <= %2 AND %1 + coalesce(NEW.tabel_hour, 0) > %2 %3")
                    .arg(sqliteDaySum()).arg(most).arg(refuse(dayOverMarker)));
        // What the row had on that day already counts in the sum; an edit that adds no hours there is let be.
        const QString already = QStringLiteral("(CASE WHEN OLD.tabel_tab_N = NEW.tabel_tab_N AND OLD.tabel_data IS NEW.tabel_data "
                                               "THEN coalesce(OLD.tabel_hour, 0) ELSE 0 END)");
        db.exec(QStringLiteral("CREATE TRIGGER tabel_day_hours_update BEFORE UPDATE OF tabel_data, tabel_hour ON tabel "
                               "WHEN coalesce(NEW.tabel_hour, 0) > %1 AND coalesce(NEW.tabel_hour, 0) <= %3 AND %2 - %1 + coalesce(NEW.tabel_hour, 0) > %3 %4")
                    .arg(already, sqliteDaySum())
                    .arg(most)
                    .arg(refuse(dayOverMarker)));
        return;
    }
    db.exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION zevra_absence_rules() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                "DECLARE\n"
                "  already integer := 0;\n"
                "  day_sum integer;\n"
                "BEGIN\n"
                // One writer of an employee at a time: the next waits here, then its statements see the first one's rows.
                "  PERFORM 1 FROM works WHERE tab_N = NEW.tabel_tab_N FOR NO KEY UPDATE;\n"
                "  IF (TG_OP = 'INSERT' OR NEW.tabel_data IS DISTINCT FROM OLD.tabel_data OR NEW.tabel_id_nevih IS DISTINCT FROM OLD.tabel_id_nevih)\n"
                "     AND EXISTS (SELECT 1 FROM tabel WHERE tabel_tab_N = NEW.tabel_tab_N AND tabel_data IS NOT DISTINCT FROM NEW.tabel_data\n"
                "                 AND tabel_id_nevih = NEW.tabel_id_nevih) THEN\n"
                "    RAISE EXCEPTION '%1';\n"
                "  END IF;\n"
                "  IF TG_OP = 'UPDATE' AND OLD.tabel_tab_N = NEW.tabel_tab_N AND OLD.tabel_data IS NOT DISTINCT FROM NEW.tabel_data THEN\n"
                "    already := coalesce(OLD.tabel_hour, 0);\n"
                "  END IF;\n"
                "  SELECT coalesce(sum(tabel_hour), 0) INTO day_sum FROM tabel\n"
                "    WHERE tabel_tab_N = NEW.tabel_tab_N AND tabel_data IS NOT DISTINCT FROM NEW.tabel_data;\n"
                "  IF coalesce(NEW.tabel_hour, 0) > already AND coalesce(NEW.tabel_hour, 0) <= %2 AND day_sum - already + coalesce(NEW.tabel_hour, 0) > %2 THEN\n"
                "    RAISE EXCEPTION '%3';\n"
                "  END IF;\n"
                "  RETURN NEW;\n"
                "END\n"
                "$body$")
                .arg(sameAbsenceMarker)
                .arg(most)
                .arg(dayOverMarker));
    db.exec(QStringLiteral("CREATE TRIGGER tabel_absence_rules BEFORE INSERT OR UPDATE OF tabel_data, tabel_id_nevih, tabel_hour ON tabel "
                           "FOR EACH ROW EXECUTE FUNCTION zevra_absence_rules()"));
}

QStringList AbsenceRules::dropStatements(bool sqlite)
{
    if (sqlite)
        return {QStringLiteral("DROP TRIGGER IF EXISTS tabel_same_absence_insert"), QStringLiteral("DROP TRIGGER IF EXISTS tabel_same_absence_update"),
                QStringLiteral("DROP TRIGGER IF EXISTS tabel_day_hours_insert"), QStringLiteral("DROP TRIGGER IF EXISTS tabel_day_hours_update")};
    return {QStringLiteral("DROP TRIGGER IF EXISTS tabel_absence_rules ON tabel")};
}

QStringList AbsenceRules::serverFunctions() { return {QStringLiteral("zevra_absence_rules()")}; }

bool AbsenceRules::isRefusal(const QString &engineText) { return engineText.contains(sameAbsenceMarker) || engineText.contains(dayOverMarker); }

DatabaseError AbsenceRules::refusalOf(const QString &engineText)
{
    if (engineText.contains(sameAbsenceMarker))
        return DatabaseError(QStringLiteral("Цей невихід уже записано: у працівника цього дня вже є запис з тією самою причиною. "
                                            "Другий такий запис не додано."),
                             engineText, DatabaseError::Kind::Constraint);
    return DatabaseError(QStringLiteral("За один день у працівника не може бути понад %1 годин невиходів: запис не збережено.").arg(mostHoursADay()),
                         engineText, DatabaseError::Kind::Constraint);
}

} // namespace zevra::data
