#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfReason;
}

namespace zevra::data {
class Database;
}

// The book of absence reasons, edited in its grid; the timesheet shows an
// absence's reason by the name kept here. Every posted change is written at once.
class TfReason : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfReason(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfReason() override;

    zevra::data::TableObject tReason;
    zevra::data::DataSource dsReason;

protected:
    void place() override;

private Q_SLOTS:
    void Button1Click();

private:
    void declareData();
    void FormCreate();

    std::unique_ptr<Ui::TfReason> ui;
};

// The open reason book, while there is one.
TfReason *fReason();
