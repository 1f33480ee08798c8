#pragma once

#include "Typing.h"

#include "widgets/DataGrid.h"
#include "widgets/LookupEditor.h"

#include <QtTest>

namespace zevra::test {

// A new row typed into the timesheet's absences grid, which has the focus, as
// the clerk types it: Insert, the date's digits (none: F2 and nothing typed),
// Tab, the reason picked by its place in the drop-down list (below 0: none),
// Tab, the hours. The row is left in edit, to be posted as the test chooses.
inline void typeAbsenceRow(widgets::DataGrid *grid, const QString &dateDigits, int reasonIndex, const QString &hours)
{
    key(Qt::Key_Insert);
    key(Qt::Key_Home);
    if (!dateDigits.isEmpty())
        typeText(dateDigits);
    else
        key(Qt::Key_F2);
    key(Qt::Key_Tab);
    if (reasonIndex >= 0) {
        key(Qt::Key_F4);
        auto *list = qobject_cast<widgets::LookupEditor *>(grid->cellEditor());
        QVERIFY(list);
        for (int i = 0; i < reasonIndex; ++i)
            QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
    }
    key(Qt::Key_Tab);
    typeText(hours);
}

} // namespace zevra::test
