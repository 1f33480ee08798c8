// The entry point: the command-line verbs run without a display; anything else
// is the desktop program.
#include "cli/Commands.h"
#include "cli/Invocation.h"
#include "dates/DateFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    zevra::dates::pinLocalTimeZone();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (zevra::cli::isCommandLineInvocation(arguments)) {
        if (zevra::cli::needsGuiApplication(arguments)) {
            zevra::cli::prepareHeadlessGui();
            QGuiApplication app(argc, argv);
            return zevra::cli::run(arguments);
        }
        QCoreApplication app(argc, argv);
        return zevra::cli::run(arguments);
    }
    return 0;
}
