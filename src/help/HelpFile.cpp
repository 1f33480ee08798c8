#include "help/HelpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef ZEVRA_HELP_DIR_FROM_BIN
#define ZEVRA_HELP_DIR_FROM_BIN "../share/zevra"
#endif
#ifndef ZEVRA_HELP_INSTALL_DIR
#define ZEVRA_HELP_INSTALL_DIR "/usr/local/share/zevra"
#endif

namespace zevra::help {

namespace {

QStringList &overriddenDirectories()
{
    static QStringList directories;
    return directories;
}

} // namespace

QString compiledNameFor(const QString &name)
{
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.compare(QLatin1String("zevra.hlp"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(compiledHelpFileName);
    return name;
}

QStringList defaultHelpDirectories(const QString &programDirectory)
{
    QStringList directories;
    const auto add = [&](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.isEmpty() && !directories.contains(clean))
            directories << clean;
    };
    if (!programDirectory.isEmpty()) {
        add(programDirectory);
        add(QDir(programDirectory).filePath(QStringLiteral(ZEVRA_HELP_DIR_FROM_BIN)));
    }
    add(QStringLiteral(ZEVRA_HELP_INSTALL_DIR));
    return directories;
}

void setHelpDirectories(const QStringList &directories) { overriddenDirectories() = directories; }

QStringList helpDirectories()
{
    if (!overriddenDirectories().isEmpty())
        return overriddenDirectories();
    return defaultHelpDirectories(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QStringList helpFileCandidates(const QString &name)
{
    const QString fileName = compiledNameFor(name);
    if (fileName.isEmpty())
        return {};
    if (fileName == name && QDir::isAbsolutePath(name))
        return {QDir::cleanPath(name)};
    // The old names may come with a folder of their own; ours lives in our folders.
    const QString bare = fileName == name ? name : fileName;
    QStringList candidates;
    for (const QString &directory : helpDirectories())
        candidates << QDir(directory).filePath(bare);
    return candidates;
}

QString locateHelpFile(const QString &name)
{
    for (const QString &candidate : helpFileCandidates(name)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

} // namespace zevra::help
