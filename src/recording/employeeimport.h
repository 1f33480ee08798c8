#pragma once

#include "app/EmployeeImport.h"
#include "widgets/PlainDialog.h"

#include <memory>

namespace Ui {
class TfEmployeeImport;
}

namespace zevra::data {
class Database;
}

// "Імпорт працівників": a spreadsheet (CSV or XLSX) chosen, its columns shown
// as they will be read for the clerk to confirm or change (each column's field
// chosen from a list, or none: the file is checked again at once with that
// mapping, which the application applies), every row checked first and
// the rows in error listed by line; nothing is written unless the file is
// clean or the clerk goes on without those rows. The rules are the
// application's (app/EmployeeImport).
class TfEmployeeImport : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfEmployeeImport(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfEmployeeImport() override;

    // Reads and checks the file, its columns by their headings, showing what it found.
    void loadFile(const QString &fileName);
    // The file read again with the fields the clerk chose for its columns.
    void mappingChanged();
    const zevra::app::EmployeeImportPlan &plan() const { return m_plan; }

private Q_SLOTS:
    void chooseClick();
    void importClick();

private:
    zevra::app::EmployeeImportOptions options() const;
    void check();
    void showPlan();
    void showMapping();

    zevra::data::Database &m_db;
    QString m_file;
    QStringList m_mapping; // the clerk's choice for each column; empty: by the headings
    zevra::app::EmployeeImportPlan m_plan;
    std::unique_ptr<Ui::TfEmployeeImport> ui;
};
