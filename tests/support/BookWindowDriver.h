#pragma once

#include "MessageLog.h"
#include "ModelContract.h"
#include "TestDatabase.h"
#include "Typing.h"

#include "widgets/DataGrid.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

namespace zevra::test {

// What a test of a reference book (one grid "DBGrid1" and the "Закрити"
// button "Button1") does with the real window: open it on the test database,
// type into it, read its cells back.
template<typename Window>
class BookWindowDriver
{
protected:
    std::unique_ptr<MessageLog> messages;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Window> w;

    widgets::DataGrid *grid() const { return w->template findChild<widgets::DataGrid *>(QStringLiteral("DBGrid1")); }
    QPushButton *closeButton() const { return w->template findChild<QPushButton *>(QStringLiteral("Button1")); }
    void type(const QString &text) { typeText(text); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    int rows() const { return grid()->model()->rowCount(); }
    QVariant scalar(const QString &sql) { return t->scalar(sql); }
    void open()
    {
        w = std::make_unique<Window>(t->db());
        checkModelContracts(w.get());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE(focus(), static_cast<QWidget *>(grid()));
    }
    // Down past the last row, back to its first cell: a new row to type into.
    void newRowAtEnd() { zevra::test::newRowAtEnd(); }
};

} // namespace zevra::test
