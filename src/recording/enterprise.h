#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfEnterprise;
}

namespace zevra::data {
class Database;
class Dataset;
}

// The enterprise's details that timesheet form П-5 prints: one row, edited
// in place, saved by "Зберегти" (Ctrl+S) or on closing; its code is empty, a
// legal entity's ЄДРПОУ or a sole trader's РНОКПП (the data layer checks it).
class TfEnterprise : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfEnterprise(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfEnterprise() override;

    zevra::data::TableObject tEnterprise;
    zevra::data::DataSource dsEnterprise;

    zevra::widgets::DataGrid *detailsGrid() const;

private:
    void declareData();
    void open(zevra::data::Database &db);
    void save();

    std::unique_ptr<Ui::TfEnterprise> ui;
};
