#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"

#include <memory>

namespace Ui {
class TfWorks;
}

namespace zevra::data {
class Database;
}

// The employee book: every employee, hired or dismissed, edited in its grid.
// Every posted change is written at once.
class TfWorks : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    explicit TfWorks(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfWorks() override;

    zevra::data::TableObject tWorks;
    zevra::data::DataSource dsWorks;

private Q_SLOTS:
    void Button1Click();
    void cardClick();

private:
    void declareData();
    void FormCreate();

    zevra::data::Database &m_db;
    std::unique_ptr<Ui::TfWorks> ui;
};

// The open employee book, while there is one.
TfWorks *fWorks();
