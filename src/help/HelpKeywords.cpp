#include "help/HelpKeywords.h"

#include <QObject>
#include <QVariant>

namespace zevra::help {

const QList<WindowKeyword> &windowKeywords()
{
    // "довідник невиходів" is written in lower case, as the reason book has
    // always asked for it; the help file files it under that exact spelling.
    static const QList<WindowKeyword> table{
        {QStringLiteral("fMain"), QStringLiteral("Загальні відомості")},
        {QStringLiteral("fFirstStart"), QStringLiteral("Перший запуск")},
        {QStringLiteral("fFirstLogin"), QStringLiteral("Перший запуск")},
        {QStringLiteral("fImportReport"), QStringLiteral("Перший запуск")},
        {QStringLiteral("fOtherDatabase"), QStringLiteral("Перший запуск")},
        {QStringLiteral("fRegDlg"), QStringLiteral("Ввід паролю")},
        {QStringLiteral("fData"), QStringLiteral("Зміна періоду")},
        {QStringLiteral("fTabel"), QStringLiteral("Табель невиходів")},
        {QStringLiteral("fRange"), QStringLiteral("невихід на кілька днів")},
        {QStringLiteral("fRangeWorks"), QStringLiteral("невихід на кілька днів")},
        {QStringLiteral("fWorks"), QStringLiteral("Довідник працівників")},
        {QStringLiteral("fReason"), QStringLiteral("довідник невиходів")},
        {QStringLiteral("fCodes"), QStringLiteral("коди табеля")},
        {QStringLiteral("fWorkCalendar"), QStringLiteral("виробничий календар")},
        {QStringLiteral("fEnterprise"), QStringLiteral("реквізити підприємства")},
        {QStringLiteral("fJournal"), QStringLiteral("Журнал змін")},
        {QStringLiteral("fCloseMonths"), QStringLiteral("Закриття місяців")},
        {QStringLiteral("fReport"), QStringLiteral("Тип звіту")},
        {QStringLiteral("fAbout"), QStringLiteral("Про програму")},
        {QStringLiteral("fUnits"), QStringLiteral("підрозділи")},
        {QStringLiteral("fLeaveRights"), QStringLiteral("відпустки")},
        {QStringLiteral("fLeavePlan"), QStringLiteral("Графік відпусток")},
        {QStringLiteral("fWorkingUnit"), QStringLiteral("підрозділи")},
        {QStringLiteral("fEmployeeCard"), QStringLiteral("картка працівника")},
        {QStringLiteral("fEmployeeImport"), QStringLiteral("імпорт працівників")},
        {QStringLiteral("fUsers"), QStringLiteral("користувачі та ролі")},
        {QStringLiteral("fNewLogin"), QStringLiteral("користувачі та ролі")},
    };
    return table;
}

QString keywordForWindow(const QString &window)
{
    for (const WindowKeyword &entry : windowKeywords()) {
        if (entry.window == window)
            return entry.keyword;
    }
    return {};
}

void setHelpKeyword(QObject &window, const QString &name)
{
    const QString keyword = keywordForWindow(name);
    Q_ASSERT_X(!keyword.isEmpty(), "setHelpKeyword", "a window missing from the keyword table");
    window.setProperty(helpKeywordProperty, keyword);
}

} // namespace zevra::help
