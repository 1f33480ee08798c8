#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfUnits;
}

namespace zevra::data {
class Database;
}

// The book of structural units, edited in its grid: each unit names the unit
// it belongs to, its head, and the date it was closed from. The rules of the
// tree and of deleting are the application's (app/Units).
class TfUnits : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfUnits(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfUnits() override;

    zevra::data::TableObject tUnits;
    zevra::data::DataSource dsUnits;

private:
    void declareData(zevra::data::Database &db);

    std::unique_ptr<Ui::TfUnits> ui;
};
