#include "ProgramWindows.h"

#include "TestDatabase.h"

#include "help/about.h"
#include "recording/card.h"
#include "recording/codes.h"
#include "recording/employeeimport.h"
#include "recording/enterprise.h"
#include "recording/journal.h"
#include "recording/leaveplan.h"
#include "recording/leaverights.h"
#include "recording/range.h"
#include "recording/rangeworks.h"
#include "recording/reason.h"
#include "recording/tabel.h"
#include "recording/newlogin.h"
#include "recording/units.h"
#include "recording/users.h"
#include "recording/workcalendar.h"
#include "recording/works.h"
#include "reportwindows/Period.h"
#include "reportwindows/vibRep.h"
#include "shell/FirstLogin.h"
#include "shell/FirstStart.h"
#include "shell/ImportReportWindow.h"
#include "shell/OtherDatabase.h"
#include "shell/RegDlg.h"
#include "shell/WorkingUnitChoice.h"
#include "shell/data.h"
#include "shell/main.h"

#include "data/DataSource.h"
#include "data/TableObject.h"

#include <functional>
#include <utility>
#include <vector>

namespace zevra::test {

namespace {

using Maker = std::function<std::unique_ptr<QWidget>(TestDatabase &)>;

const std::vector<std::pair<QString, Maker>> &makers()
{
    static const std::vector<std::pair<QString, Maker>> all{
        {QStringLiteral("fMain"), [](TestDatabase &t) { return std::make_unique<TfMain>(t.location()); }},
        {QStringLiteral("fRegDlg"), [](TestDatabase &t) { return std::make_unique<TfRegDlg>(t.db()); }},
        {QStringLiteral("fData"), [](TestDatabase &) { return std::make_unique<TfData>(); }},
        {QStringLiteral("fTabel"), [](TestDatabase &t) { return std::make_unique<TfTabel>(t.db(), QDate(2026, 12, 1)); }},
        {QStringLiteral("fRange"),
         [](TestDatabase &t) { return std::make_unique<TfRange>(t.db(), QDate(2026, 12, 1), 1, QStringLiteral("1 Шевченко")); }},
        {QStringLiteral("fRangeWorks"), [](TestDatabase &t) { return std::make_unique<TfRangeWorks>(t.db(), QList<int>{1}); }},
        {QStringLiteral("fWorks"), [](TestDatabase &t) { return std::make_unique<TfWorks>(t.db()); }},
        {QStringLiteral("fReason"), [](TestDatabase &t) { return std::make_unique<TfReason>(t.db()); }},
        {QStringLiteral("fCodes"), [](TestDatabase &t) { return std::make_unique<TfCodes>(t.db()); }},
        {QStringLiteral("fWorkCalendar"), [](TestDatabase &t) { return std::make_unique<TfWorkCalendar>(t.db()); }},
        {QStringLiteral("fJournal"), [](TestDatabase &t) { return std::make_unique<TfJournal>(t.db()); }},
        {QStringLiteral("fEnterprise"), [](TestDatabase &t) { return std::make_unique<TfEnterprise>(t.db()); }},
        {QStringLiteral("fReport"), [](TestDatabase &t) { return std::make_unique<TfReport>(t.db(), nullptr); }},
        {QStringLiteral("fPeriod"), [](TestDatabase &) { return std::make_unique<TfPeriod>(); }},
        {QStringLiteral("fAbout"), [](TestDatabase &) { return std::make_unique<TfAbout>(); }},
        {QStringLiteral("fFirstStart"),
         [](TestDatabase &t) {
             return std::make_unique<TfFirstStart>(t.location() + QStringLiteral(".new"), TfFirstStart::Reason::Missing);
         }},
        {QStringLiteral("fFirstLogin"), [](TestDatabase &) { return std::make_unique<TfFirstLogin>(); }},
        {QStringLiteral("fImportReport"),
         [](TestDatabase &) { return std::make_unique<TfImportReport>(QStringLiteral("Звіт"), QStringLiteral("рядки")); }},
        {QStringLiteral("fOtherDatabase"), [](TestDatabase &) { return std::make_unique<TfOtherDatabase>(); }},
        {QStringLiteral("fUnits"), [](TestDatabase &t) { return std::make_unique<TfUnits>(t.db()); }},
        {QStringLiteral("fUsers"), [](TestDatabase &t) { return std::make_unique<TfUsers>(t.db()); }},
        {QStringLiteral("fNewLogin"), [](TestDatabase &t) { return std::make_unique<TfNewLogin>(t.db()); }},
        {QStringLiteral("fLeaveRights"), [](TestDatabase &t) { return std::make_unique<TfLeaveRights>(t.db()); }},
        {QStringLiteral("fLeavePlan"), [](TestDatabase &t) { return std::make_unique<TfLeavePlan>(t.db(), 2026); }},
        {QStringLiteral("fWorkingUnit"), [](TestDatabase &t) { return std::make_unique<TfWorkingUnit>(t.db(), QString()); }},
        {QStringLiteral("fEmployeeImport"), [](TestDatabase &t) { return std::make_unique<TfEmployeeImport>(t.db()); }},
        // The card of the employee book's current row: the book's table kept by the card.
        {QStringLiteral("fEmployeeCard"),
         [](TestDatabase &t) -> std::unique_ptr<QWidget> {
             auto *works = new zevra::data::TableObject(&t.db());
             works->setTableName(QStringLiteral("works"));
             works->open();
             auto *source = new zevra::data::DataSource(works);
             auto card = std::make_unique<TfEmployeeCard>(t.db(), source);
             works->setParent(card.get());
             source->setParent(card.get());
             return card;
         }},
    };
    return all;
}

} // namespace

std::unique_ptr<QWidget> makeProgramWindow(const QString &name, TestDatabase &t)
{
    for (const auto &[known, make] : makers())
        if (known == name)
            return make(t);
    return {};
}

QStringList programWindowNames()
{
    QStringList names;
    for (const auto &entry : makers())
        names << entry.first;
    return names;
}

} // namespace zevra::test
