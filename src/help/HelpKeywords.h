#pragma once

#include <QList>
#include <QString>

// Which help topic each window opens on F1. A window names its topic by the
// dynamic property "helpKeyword"; this table is the list of those keywords,
// which the help file must hold, one topic each.
namespace zevra::help {

// The dynamic property a window sets to its F1 keyword; a window without it
// (the report period dialog) has no help of its own.
inline constexpr char helpKeywordProperty[] = "helpKeyword";

struct WindowKeyword
{
    QString window;  // the window's object name, "fMain"
    QString keyword; // its topic, "Загальні відомості"
};

// Every window that has a keyword, in menu order.
const QList<WindowKeyword> &windowKeywords();

// The keyword of a window by its object name; empty for one that has none.
QString keywordForWindow(const QString &window);

} // namespace zevra::help
