#include "help/Help.h"

#include "help/HelpKeyFilter.h"
#include "help/HelpRequests.h"
#include "help/HelpViewer.h"

#include <QApplication>

namespace zevra::help {

void installHelp(QApplication &app, const QString &helpFile)
{
    if (auto *installed = app.findChild<HelpKeyFilter *>(QString(), Qt::FindDirectChildrenOnly)) {
        installed->setHelpFile(helpFile);
        return;
    }
    app.installEventFilter(new HelpKeyFilter(helpFile, &app));
    // The viewer may have no owner window; it goes before the application does.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, &HelpViewer::dispose);
}

void showHelpContents()
{
    HelpRequests::instance().submit({HelpRequest::Kind::Contents, QStringLiteral("Zevra.hlp"), {}});
}

} // namespace zevra::help
