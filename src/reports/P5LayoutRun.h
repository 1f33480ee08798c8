#pragma once

#include "reports/EmployeeScope.h"

#include "reportengine/LayoutRun.h"
#include "reports/P5Layout.h"
#include "reports/P5Reader.h"

#include <memory>

namespace zevra::data { class Transaction; }

namespace zevra::reports {

// Form П-5 read a block of employees at a time and laid out as it is read:
// the first page is handed out after the first employees, whatever their
// number, and only a block of them is held at a time. Several forms (one per
// unit) follow one another, each from a new page, inside one read
// transaction.
class P5LayoutRun : public LayoutRun
{
public:
    P5LayoutRun(data::Database &database, int year, int month, std::optional<qint64> employee, QList<EmployeeScope> forms);
    ~P5LayoutRun() override;

    std::optional<LayoutPage> nextPage() override;
    void finishPage(LayoutPage &page, int index, int count) const override;

    // The transaction in which all the forms see one snapshot of the data,
    // where a reader leaves writers be (SQLite's write-ahead log, a server).
    // None in SQLite's rollback journal: each form's reader then reads its
    // blocks in transactions of their own, so that no post waits for the
    // whole report.
    static std::unique_ptr<data::Transaction> oneSnapshot(data::Database &database);

private:
    void startForm();

    data::Database &m_database;
    int m_year;
    int m_month;
    std::optional<qint64> m_employee;
    QList<EmployeeScope> m_forms;
    qsizetype m_form = 0;
    std::unique_ptr<data::Transaction> m_reading;
    std::unique_ptr<P5Reader> m_reader;
    std::unique_ptr<P5Layout> m_layout;
};

} // namespace zevra::reports
