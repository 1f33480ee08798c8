#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfEmployeeCard;
}

namespace zevra::data {
class Field;
class Database;
}

// "Картка працівника": the HR record of the employee current in the employee
// book, as a grid of rows from their dates (the row in force now on top), and
// the employee's sex. The rules of a row are the application's (app/EmployeeRecord).
class TfEmployeeCard : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    // `employee`: the employee book's rows; the card follows its current row.
    TfEmployeeCard(zevra::data::Database &db, zevra::data::DataSource *employee, QWidget *parent = nullptr);
    ~TfEmployeeCard() override;

    zevra::data::TableObject tRecord;
    zevra::data::DataSource dsRecord;

private Q_SLOTS:
    void sexChosen(int index);

private:
    void declareData(zevra::data::DataSource *employee);
    void showEmployee(zevra::data::Dataset &employee);
    void showLeave(const zevra::data::Field *dismissal);

    zevra::data::Database &m_db;
    int m_tabN = 0;
    std::unique_ptr<Ui::TfEmployeeCard> ui;
};
