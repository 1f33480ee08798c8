#pragma once

#include <QList>
#include <QString>

class QObject;

// Which help topic each window opens on F1. A window names its topic by the
// dynamic property "helpKeyword", set from this table (setHelpKeyword), which
// is the one place a window's keyword is written; the help file holds one
// topic for each.
namespace zevra::help {

// The dynamic property a window sets to its F1 keyword; a window without it
// (the report period dialog) has no help of its own.
inline constexpr char helpKeywordProperty[] = "helpKeyword";

struct WindowKeyword
{
    QString window;  // the window's name in the table, "fMain"
    QString keyword; // its topic, "Загальні відомості"
};

// Every window that has a keyword, in menu order.
const QList<WindowKeyword> &windowKeywords();

// The keyword of a window by its name in the table; empty for one that has none.
QString keywordForWindow(const QString &window);

// Gives `window` the keyword the table holds for `name`, which must be there.
void setHelpKeyword(QObject &window, const QString &name);

} // namespace zevra::help
