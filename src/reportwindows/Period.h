#pragma once

#include "widgets/PlainDialog.h"
#include <memory>

namespace Ui { class TfPeriod; }

// The report period dialog: the first and the last day of the period on two
// calendars, always opening on the first day of this month and today.
class TfPeriod : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfPeriod(QWidget *parent = nullptr);
    ~TfPeriod() override;

    QDate beginDate() const;
    QDate endDate() const;

    std::unique_ptr<Ui::TfPeriod> ui;

protected:

private:
    void FormCreate();
};
