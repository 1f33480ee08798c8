#include "help/HelpKeywords.h"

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
        {QStringLiteral("fWorks"), QStringLiteral("Довідник працівників")},
        {QStringLiteral("fReason"), QStringLiteral("довідник невиходів")},
        {QStringLiteral("fReport"), QStringLiteral("Тип звіту")},
        {QStringLiteral("fAbout"), QStringLiteral("Про програму")},
        {QStringLiteral("fJournal"), QStringLiteral("Журнал змін")},
        {QStringLiteral("fUnits"), QStringLiteral("підрозділи")},
        {QStringLiteral("fEmployeeCard"), QStringLiteral("картка працівника")},
        {QStringLiteral("fEmployeeImport"), QStringLiteral("імпорт працівників")},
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

} // namespace zevra::help
