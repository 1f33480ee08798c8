#include "shell/DesktopStart.h"

#include "shell/DesktopDatabase.h"
#include "shell/FirstStart.h"
#include "shell/main.h"

#include <QApplication>
#include <QDate>
#include <optional>
#include <utility>

namespace zevra::shell {

namespace {

// The first start's choice for `location`; nothing when the clerk leaves.
std::optional<QString> chooseDatabase(const QString &location, TfFirstStart::Reason reason)
{
    TfFirstStart dialog(location, reason);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenDatabase();
}

} // namespace

int runDesktop(const QString &commandLineDatabase)
{
    QString location = DesktopDatabase::location(commandLineDatabase);
    // The missing file whose first start the clerk chose another database in:
    // should that one fail, its message shown, the first start comes again
    // with every choice it had, to make a new one there or import into it.
    std::optional<QString> firstStartOf;
    for (;;) {
        if (DesktopDatabase::isMissingFile(location)) {
            const std::optional<QString> chosen = chooseDatabase(location, TfFirstStart::Reason::Missing);
            if (!chosen)
                return 0;
            firstStartOf = location;
            location = *chosen;
            continue;
        }
        TfMain window(location);
        window.offerOtherDatabase();
        const TfMain::StartUp started = window.FormCreate();
        if (started == TfMain::StartUp::DatabaseFailed) {
            if (firstStartOf && DesktopDatabase::isMissingFile(*firstStartOf)) {
                location = *std::exchange(firstStartOf, std::nullopt);
                continue;
            }
            // The message has been shown; a file the clerk did not choose stays as it is.
            const std::optional<QString> chosen = chooseDatabase(location, TfFirstStart::Reason::Failed);
            if (!chosen)
                return 1;
            location = *chosen;
            continue;
        }
        firstStartOf.reset();
        DesktopDatabase::remember(location);
        if (started == TfMain::StartUp::LoginFailed)
            return 0;
        window.show();
        window.startDailyBackup(QDate::currentDate());
        const int code = QApplication::exec();
        if (!window.nextDatabase())
            return code;
        location = *window.nextDatabase();
    }
}

} // namespace zevra::shell
