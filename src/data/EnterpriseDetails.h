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
    // Refuses (ValidationError) a code of ЄДРПОУ that is not empty nor 8 digits.
    static void checkEdrpou(const QString &code);
};

// The schema step that adds the table, with its one empty row.
void addEnterpriseDetails(Database &db);

} // namespace zevra::data
