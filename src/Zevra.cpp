// The entry point: the command-line verbs run without a display; anything else
// is the desktop program.
#include "cli/Commands.h"
#include "cli/Invocation.h"
#include "data/Database.h"
#include "dates/DateFormat.h"
#include "help/Help.h"
#include "shell/DesktopStart.h"
#include "shell/main.h"
#include "gui/Fonts.h"
#include "widgets/QtTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtMessages = nullptr;
QStringList givenArguments;

// Qt ends a program whose platform plugin cannot start (a display that is not
// there, a plugin that is missing) with a fatal message and an abort; the
// desktop program says instead that it cannot open its windows, and exits 1.
void platformFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (qtMessages)
            qtMessages(type, context, message);
        else
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    // A line that is wrong whatever the display is says so first.
    try {
        zevra::cli::Invocation::parse(zevra::cli::withoutQtOptions(givenArguments));
    } catch (const zevra::Error &error) {
        std::fprintf(stderr, "zevra: %s\n", error.message().toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(2);
    }
    std::fprintf(stderr,
                 "zevra: не вдалося відкрити вікно програми: графічна система (дисплей «%s», платформа Qt «%s») не запускається.\n"
                 "Без дисплея працюють команди, перелічені в «zevra --help».\n",
                 qgetenv("DISPLAY").constData(), qgetenv("QT_QPA_PLATFORM").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    zevra::dates::pinLocalTimeZone();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt's own warnings go to standard error with --verbose only, on every path.
    zevra::cli::filterQtMessages(arguments);
    if (zevra::cli::isCommandLineInvocation(arguments)) {
        // Qt sees the program's name only: its options (-platform) are not for the verbs,
        // which refuse them as they refuse any word they do not know.
        int qtArgc = 1;
        if (zevra::cli::needsGuiApplication(arguments)) {
            zevra::cli::prepareHeadlessGui();
            QGuiApplication app(qtArgc, argv);
            return zevra::cli::run(arguments);
        }
        QCoreApplication app(qtArgc, argv);
        return zevra::cli::run(arguments);
    }

    // Without a display Qt would abort with its own plugin message. The command
    // line is read first all the same, on a platform that needs none, so that a
    // usage error says so (and exits 2) wherever it is typed.
    bool noDisplay = false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !arguments.contains(QStringLiteral("-platform"));
#endif
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    givenArguments = arguments;
    qtMessages = qInstallMessageHandler(platformFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtMessages);
    QApplication::setApplicationName(QStringLiteral("zevra"));
    QApplication::setApplicationVersion(QStringLiteral(ZEVRA_VERSION));
    // The title of message boxes is zevra::widgets::applicationTitle(),
    // "Зевра та аналіз невиходів".

    // Qt has taken its own options (-platform, -style ...) out; what is left is ours.
    zevra::cli::Invocation invocation;
    try {
        invocation = zevra::cli::Invocation::parse(app.arguments());
    } catch (const zevra::Error &error) {
        std::fprintf(stderr, "zevra: %s\n", error.message().toLocal8Bit().constData());
        return 2;
    }
    if (noDisplay) {
        std::fputs("zevra: немає графічного дисплея (змінна DISPLAY не задана), тому вікна програми не відкрити.\n"
                   "Без дисплея працюють команди, перелічені в «zevra --help».\n",
                   stderr);
        return 1;
    }

    // Widgets that format dates themselves (the calendar) follow the same locale as our texts.
    QLocale::setDefault(zevra::dates::appLocale());
    zevra::widgets::installQtTranslations(app, zevra::dates::appLocale());
    zevra::gui::installFontSubstitutions();

    // "ZEVRA.HLP" becomes the help file, and F1 works in every window from the first one on.
    zevra::help::installHelp(app);

    if (invocation.has(zevra::cli::desktopFlag))
        return zevra::shell::runDesktop(invocation.database);
    return zevra::shell::runMainWindow(zevra::data::Database::defaultLocation(invocation.database));
}
