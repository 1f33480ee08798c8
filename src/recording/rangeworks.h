#pragma once

#include "data/DataSource.h"
#include "data/TableObject.h"
#include "widgets/PlainDialog.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>

namespace Ui {
class TfRangeWorks;
}

namespace zevra::data {
class Database;
}

// The employees an absence over a range is written for: the current
// employees, each ticked with Space or a double click, found with Ctrl+F as in
// the timesheet. "Так" keeps the ticks, "Ні" drops them.
class TfRangeWorks : public zevra::widgets::PlainDialog
{
    Q_OBJECT
public:
    TfRangeWorks(zevra::data::Database &db, const QList<int> &ticked, QWidget *parent = nullptr);
    ~TfRangeWorks() override;

    zevra::data::TableObject tNowWorks;
    zevra::data::DataSource dsNowWorks;

    // The ticked personnel numbers in the list's order.
    QList<int> ticked() const;
    // Their names as the list read them, by number.
    QHash<int, QString> tickedNames() const;
    void toggle(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void declareData();
    int tabNOf(int row) const;
    void showCount();

    std::unique_ptr<Ui::TfRangeWorks> ui;
    QSet<int> m_ticked;
};
