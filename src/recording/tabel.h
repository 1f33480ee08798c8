#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/GridDialog.h"
#include <memory>

namespace Ui {
class TfTabel;
}

namespace zevra::data {
class Database;
}

// The absence timesheet: the current employees above, the selected one's
// absences in the working month below, where they are entered, changed and
// deleted. A date outside the working month is refused when the row is posted.
class TfTabel : public zevra::widgets::GridDialog
{
    Q_OBJECT
public:
    // `periodText` is the working period as the main window shows it ("грудень 2026").
    TfTabel(zevra::data::Database &db, const QString &periodText, QWidget *parent = nullptr);
    ~TfTabel() override;

    zevra::data::TableObject tNowWorks;
    zevra::data::TableObject tReason;
    zevra::data::TableObject tTabel;
    zevra::data::DataSource dsNowWorks;
    zevra::data::DataSource dsTabel;

    const QString &periodText() const { return m_periodText; }

private:
    void declareData();
    void openData();
    void FormCreate();
    bool tTabelFilterRecord(zevra::data::Dataset &dataset);
    void tTabelBeforePost(zevra::data::Dataset &dataset);

    std::unique_ptr<Ui::TfTabel> ui;
    QString m_periodText;
};

// The open timesheet window, while there is one.
extern TfTabel *fTabel;
