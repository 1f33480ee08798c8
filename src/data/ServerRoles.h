#pragma once

#include <QString>
#include <QStringList>

namespace zevra::data {

class Database;
enum class Role;

// The roles enforced by PostgreSQL itself, whatever program connects: each
// clerk connects as a server role named as their login, a member of one group
// role per program role (`<database>_<role code>`) that holds the table grants,
// and row-level security policies let a timekeeper's and a viewer's roles see
// and change only the rows of their units (the absences, the employees, their
// HR records and leave records). The policies read `user_role` and `role_unit` through functions
// of the owner, so the server follows the roles table as soon as it changes.
// No clerk's role owns a table (an owner passes the policies and may disable
// triggers) or may change or delete the change log's rows.
class ServerRoles
{
public:
    // The schema step's part on a server: the functions, the policies, and
    // the employees' view read with the reader's rights.
    static void createPolicies(Database &db);
    // The same for the leave records, whose tables come later: a timekeeper
    // and a viewer read the rights, opening balances and schedule of the
    // employees they see.
    static void createLeavePolicies(Database &db);
    // The administrator's action: creates the group roles and their grants,
    // and for each login a server role (LOGIN, no password: the database
    // administrator gives it one) in its role's group, out of the others.
    // Refuses a login whose server role is a superuser's or owns a table,
    // unless its program role is the administrator's. What it did, a line each.
    static QStringList apply(Database &db);
    // The functions the policies run, as DROP takes them: a restore replaces them with the backup's.
    static QStringList serverFunctions();
    // The group role of a program role in this database.
    static QString groupRole(const Database &db, Role role);
};

} // namespace zevra::data
