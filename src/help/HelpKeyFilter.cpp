#include "help/HelpKeyFilter.h"

#include "help/HelpKeywords.h"
#include "help/HelpRequests.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace zevra::help {

namespace {

// A menu dropped down, or the menu bar being walked with the keyboard.
bool isMenuOpen(QWidget *widget)
{
    if (qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        return true;
    if (auto *bar = qobject_cast<QMenuBar *>(widget))
        return bar->activeAction() != nullptr;
    return false;
}

void closeMenus()
{
    // Each close takes one popup off the stack; the bound keeps a popup that
    // refuses to close from holding us here.
    for (int i = 0; i < 16; ++i) {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            break;
        menu->close();
    }
}

} // namespace

HelpKeyFilter::HelpKeyFilter(const QString &helpFile, QObject *parent) : QObject(parent), m_helpFile(helpFile) {}

QWidget *HelpKeyFilter::helpWindowFor(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

bool HelpKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    auto *widget = static_cast<QWidget *>(watched);

    if (isMenuOpen(widget)) {
        // No menu item has a topic of its own: the contents page stands for all.
        if (!key->isAutoRepeat()) {
            closeMenus();
            HelpRequests::instance().submit({HelpRequest::Kind::Contents, m_helpFile, {}});
        }
        return true;
    }

    QWidget *window = helpWindowFor(widget);
    const QString keyword = window ? window->property(helpKeywordProperty).toString() : QString();
    if (keyword.isEmpty())
        return false; // a window without help: F1 is an ordinary key there
    // Holding F1 down asks once.
    if (!key->isAutoRepeat())
        HelpRequests::instance().submit({HelpRequest::Kind::Keyword, m_helpFile, keyword});
    return true;
}

} // namespace zevra::help
