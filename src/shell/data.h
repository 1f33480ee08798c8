#pragma once

#include <QDate>
#include "widgets/PlainDialog.h"
#include <memory>

class QCalendarWidget;
namespace Ui { class TfData; }

// The working-period dialog: a month calendar, "Так" (OK) and "Ні" (Cancel).
// Neither button is a default or cancel button, so Enter and Esc in the
// calendar never close it; Enter on a focused button presses that button.
class TfData : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    explicit TfData(QWidget *parent = nullptr);
    ~TfData() override;

    QCalendarWidget *MonthCalendar1() const;
    QDate date() const;
    void setDate(const QDate &date);

private:
    std::unique_ptr<Ui::TfData> ui;
};

// The dialog while it is open, null otherwise.
TfData *fData();
