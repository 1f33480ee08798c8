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
// as they will be read for the clerk to confirm, every row checked first and
// the rows in error listed by line; nothing is written unless the file is
// clean or the clerk goes on without those rows. The rules are the
// application's (app/EmployeeImport).
class TfEmployeeImport : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfEmployeeImport(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfEmployeeImport() override;

    // Reads and checks the file, showing what it found.
    void loadFile(const QString &fileName);
    const zevra::app::EmployeeImportPlan &plan() const { return m_plan; }

private Q_SLOTS:
    void chooseClick();
    void importClick();

private:
    zevra::app::EmployeeImportOptions options() const;
    void showPlan();

    zevra::data::Database &m_db;
    QString m_file;
    zevra::app::EmployeeImportPlan m_plan;
    std::unique_ptr<Ui::TfEmployeeImport> ui;
};
