#pragma once

#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "widgets/PlainDialog.h"

#include <memory>

namespace Ui {
class TfJournal;
}

namespace zevra::data {
class Database;
struct ChangeLogFilter;
}

// "Журнал змін": who changed what, newest first, narrowed by period, login,
// table and personnel number; the current row's values before and after the
// change side by side. Read-only: the log is the engine's to write.
class TfJournal : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfJournal(zevra::data::Database &db, QWidget *parent = nullptr);
    ~TfJournal() override;

    zevra::data::QueryObject qLog;
    zevra::data::DataSource dsLog;

    // Reads the filter's fields and fetches the log again; bad input is refused with a message.
    void bShowClick();
    // Checks the log's chain and the closed months, and says what it found.
    void bVerifyClick();

private:
    void declareData();
    zevra::data::ChangeLogFilter filter() const;
    void qLogCalcFields(zevra::data::Dataset &dataset);
    void showValues();

    std::unique_ptr<Ui::TfJournal> ui;
};

// The open log window, while there is one.
TfJournal *fJournal();
