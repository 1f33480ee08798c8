#pragma once

#include <QString>

namespace zevra::data {

class Database;

// The enterprise's details as form П-5 prints them: the header's name, code
// and unit, and the names over the signature lines. Kept in the one row of
// table enterprise; empty where the clerk has not filled them in.
struct EnterpriseDetails
{
    QString name;
    QString edrpou;
    QString unit;
    QString responsible;
    QString unitHead;
    QString hrOfficer;

    // The key of the one row.
    static constexpr int rowKey = 1;

    static EnterpriseDetails read(const Database &db);
    // Refuses (ValidationError) a code that is neither empty, nor a legal
    // entity's eight digits of ЄДРПОУ, nor a sole trader's ten of РНОКПП,
    // each with its check digit right.
    static void checkCode(const QString &code);
};

// The schema step that adds the table, with its one empty row.
void addEnterpriseDetails(Database &db);
// The schema step that lets the code hold a sole trader's ten digits.
void widenEnterpriseCode(Database &db);

} // namespace zevra::data
