#pragma once

#include "base/Errors.h"
#include "data/RowRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace zevra::data {

class Database;

// The roles a login may have; each login has one (`user_role`).
enum class Role { Administrator, HrOfficer, Timekeeper, Viewer };

// What a role may be allowed or refused: every write and every read of a
// unit's data that the program makes is one of these.
enum class Action {
    ManageUsers,       // logins, passwords, roles, the server's roles
    EditBooks,         // the reasons, the codes, the calendar, the units, the enterprise
    EditEmployees,     // the employees and their HR records, their import
    CloseMonth,        // closing and opening months
    ChangeWorkingMonth,
    BackUp,            // a copy of the whole database, every unit's rows in it
    RecordAbsence,     // on a unit: the absences of its employees
    ReadUnit,          // on a unit: its timesheet and its reports
};

// A refusal by role: the clerk's words name the role and what it may not do.
class AccessDenied : public ValidationError
{
public:
    using ValidationError::ValidationError;
};

// A login's role and, for a timekeeper and a viewer, the units given to it
// (each with the units under it).
struct Grant
{
    QString login;
    Role role = Role::Viewer;
    QStringList units;

    // Whether the role reaches every unit (else only `units` and those under them).
    bool coversEveryUnit() const { return role == Role::Administrator || role == Role::HrOfficer; }
};

// Who may do what, the one place every front-end and every write path asks:
// TableObject before each write of a row, and the application's functions
// (the month's close, the range entry, the import, the logins) before theirs.
// On a server the same rules hold again in the database itself, for any
// program (ServerRoles); this class says them first, in the clerk's words.
class Access
{
public:
    // The code stored in `user_role` and `role_kind`, and the clerk's name of it.
    static QString code(Role role);
    static QString title(Role role);
    static QList<Role> roles();
    // A role by its code or its name as typed (case aside); none for anything else.
    static std::optional<Role> roleFromText(const QString &text);

    // Whether a role needs units given to it to do anything.
    static bool takesUnits(Role role) { return role == Role::Timekeeper || role == Role::Viewer; }
    // Why units are not given to a role that reaches every unit.
    static QString unitsNotTakenText(Role role);
    // Whether the role may do the action at all (on some unit, for a unit's action).
    static bool allows(Role role, Action action);

    // The login the connection acts for: its own, or for a command (a login
    // "cli:…" or none) the server's role when it is one of our logins, else
    // the owner of the file or of the server's database, who may do everything.
    static Grant grantOf(const Database &db);
    // On a server a clerk connects as their own server role, and the program's
    // login only confirms it: refuses (AccessDenied) signing in as `login`
    // on a connection of another of our logins' roles, and, but for an
    // administrator (as on a database where nobody has given roles yet), on a
    // connection of any other role.
    static void checkSignIn(const Database &db, const QString &login);
    // Throws AccessDenied when the connection's login may not do the action.
    static void require(const Database &db, Action action);
    // The same for an action on a unit; an empty unit means every unit.
    static void requireUnit(const Database &db, Action action, const QString &unit);
    // An absence of the employee on the day: the unit the employee's HR record
    // places them in that day must be one the login records absences for.
    static void requireAbsence(const Database &db, int tabN, const QDate &day);

    // The same for many absences, the login's grant read once.
    class AbsenceRights
    {
    public:
        explicit AbsenceRights(const Database &db);
        void require(int tabN, const QDate &day) const;

    private:
        const Database &m_db;
        Grant m_grant;
        QStringList m_reached;
    };

    // Whether the login may write some row of the table at all: a grid of one
    // it may not write is shown read-only.
    static bool mayWrite(const Database &db, QStringView table);

    // The employees the login sees, as the server's policies see them: those
    // whose HR record places them, on some day, in one of its units. An SQL
    // condition on `column` (a personnel number) with its values; empty for a
    // role that reaches every unit, one that holds nobody for a role without units.
    struct EmployeesSeen
    {
        QString sql;
        QVariantList values;
    };
    static EmployeesSeen employeesSeen(const Database &db, const QString &column);

    // Before TableObject writes or deletes a row of `table`, as read (`before`)
    // and as written (`after`); either may be null (a new row, a deleted one).
    static void checkRowWrite(const Database &db, QStringView table, const RowRules::Row *before, const RowRules::Row *after);

    // The units the grant reaches, each with those under it; empty for every unit.
    static QStringList unitsReached(const Database &db, const Grant &grant);

private:
    static AccessDenied refusal(const Grant &grant, Action action);
};

} // namespace zevra::data
