// The Debian package, as CPack makes it from this build: what it holds, what
// it depends on, and that the program dpkg installs from it into an empty root
// works from where it lands (a database, a report, its help file, its reader);
// dpkg removes it again without a trace, and lintian finds no error in it.
// Its desktop entry and AppStream data pass the freedesktop tools, and its
// manual page names every verb and option the command line takes.
#include "ZevraProgram.h"

#include "cli/Invocation.h"
#include "help/HelpFile.h"
#include "widgets/QtTranslations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using zevra::test::ProgramRun;

namespace {

struct ToolRun
{
    bool ok = false;
    QString out;
};

ToolRun runTool(const QString &program, const QStringList &arguments, const QString &directory = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(300000);
    const QString out = QString::fromUtf8(process.readAll());
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, out};
}

QString sourceFile(const QString &path) { return QStringLiteral(ZEVRA_SOURCE_DIR "/") + path; }

QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work;
    QString package;
    QString root; // the package unpacked

    QString unpacked(const QString &path) const { return QDir(root).filePath(path); }

    // A root holding nothing but dpkg's records of a system with no package
    // installed: what dpkg puts there is the package's alone.
    static bool makeEmptyRoot(const QString &path)
    {
        const QDir admin(QDir(path).filePath(QStringLiteral("var/lib/dpkg")));
        if (!admin.mkpath(QStringLiteral("info")) || !admin.mkpath(QStringLiteral("updates")))
            return false;
        for (const QString &name : {QStringLiteral("status"), QStringLiteral("available")}) {
            QFile file(admin.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }

    // dpkg on that root. Its dependencies are this machine's libraries, which
    // the empty root's records do not know of; --log keeps dpkg's log out of
    // this machine's.
    static ToolRun dpkgIn(const QString &path, QStringList arguments)
    {
        arguments = QStringList{QStringLiteral("--root=") + path, QStringLiteral("--log=/dev/null"), QStringLiteral("--force-depends"),
                                QStringLiteral("--force-not-root")}
                    + arguments;
        return runTool(QStringLiteral("dpkg"), arguments);
    }

    // The paths of regular files and links under `path`, relative to it, as "/usr/..." .
    static QStringList filesUnder(const QString &path)
    {
        QStringList files;
        QDirIterator it(path, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << u'/' + QDir(path).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    ProgramRun runUnpacked(const QStringList &arguments, const QString &directory) const
    {
        QProcess process;
        process.setWorkingDirectory(directory);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("ZEVRA_DATABASE"));
        process.setProcessEnvironment(environment);
        process.start(unpacked(QStringLiteral("usr/bin/zevra")), arguments);
        process.waitForFinished(120000);
        return {process.exitStatus(), process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
        if (cpack.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("cpack or dpkg-deb is not on PATH");
        QVERIFY(work.isValid());
        const ToolRun made = runTool(cpack, {QStringLiteral("--config"), QStringLiteral(ZEVRA_BINARY_DIR "/CPackConfig.cmake"),
                                             QStringLiteral("-B"), work.path()},
                                     QStringLiteral(ZEVRA_BINARY_DIR));
        QVERIFY2(made.ok, qPrintable(made.out));
        const QStringList debs = QDir(work.path()).entryList({QStringLiteral("zevra_*.deb")}, QDir::Files);
        QCOMPARE(debs, QStringList{QStringLiteral("zevra_" ZEVRA_VERSION "_amd64.deb")});
        package = QDir(work.path()).filePath(debs.first());
        root = QDir(work.path()).filePath(QStringLiteral("root"));
        QVERIFY(makeEmptyRoot(root));
        const ToolRun install = dpkgIn(root, {QStringLiteral("--install"), package});
        QVERIFY2(install.ok, qPrintable(install.out));
        QCOMPARE(dpkgIn(root, {QStringLiteral("--status"), QStringLiteral("zevra")}).out.contains(QStringLiteral("Status: install ok installed")),
                 true);
    }

    void holdsWhatTheDesktopAndManLookFor_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "./usr/bin/zevra";
        QTest::newRow("reader") << "./usr/bin/zevra-mdb-reader";
        QTest::newRow("help file") << "./usr/share/zevra/zevra.qch";
        QTest::newRow("desktop entry") << "./usr/share/applications/zevra.desktop";
        QTest::newRow("icon") << "./usr/share/icons/hicolor/scalable/apps/zevra.svg";
        QTest::newRow("AppStream data") << "./usr/share/metainfo/zevra.metainfo.xml";
        QTest::newRow("manual page") << "./usr/share/man/man1/zevra.1.gz";
        QTest::newRow("the reader's manual page") << "./usr/share/man/man1/zevra-mdb-reader.1.gz";
        QTest::newRow("bash completion") << "./usr/share/bash-completion/completions/zevra";
        QTest::newRow("copyright") << "./usr/share/doc/zevra/copyright";
        QTest::newRow("changelog") << "./usr/share/doc/zevra/changelog.gz";
    }
    void holdsWhatTheDesktopAndManLookFor()
    {
        QFETCH(QString, path);
        const ToolRun list = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
        QVERIFY(list.ok);
        static const QRegularExpression entry(QStringLiteral("^(\\S+) root/root .* (\\./\\S+)$"), QRegularExpression::MultilineOption);
        QMap<QString, QString> modes;
        for (auto it = entry.globalMatch(list.out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            modes.insert(m.captured(2), m.captured(1));
        }
        QVERIFY2(modes.contains(path), qPrintable(list.out));
        QCOMPARE(modes.value(path), path.startsWith(u"./usr/bin/") ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--"));
        // Nothing from the build tree besides: no tests, no benchmark, no static libraries.
        for (const QString &file : modes.keys())
            QVERIFY2(!file.contains(u"tst_") && !file.endsWith(u".a") && !file.contains(u"bench"), qPrintable(file));
    }

    // The libraries come from dpkg-shlibdeps; what Qt and the reports load by name is added.
    void dependsOnWhatItLoads_data()
    {
        QTest::addColumn<QString>("package");
        for (const char *name : {"libqt6core6", "libqt6widgets6", "libqt6help6", "libqt6printsupport6", "libsodium23", "libmdb3",
                                 "libsqlite3-0", "libminizip1", "libqt6sql6-sqlite", "libqt6sql6-psql", "qt6-translations-l10n",
                                 "fonts-liberation2", "fonts-urw-base35", "fonts-dejavu-core", "libharfbuzz-subset0", "libdeflate0",
                                 "libfontconfig1", "icc-profiles-free"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dependsOnWhatItLoads()
    {
        QFETCH(QString, package);
        const ToolRun depends = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), this->package, QStringLiteral("Depends")});
        QVERIFY(depends.ok);
        QStringList names;
        for (const QString &item : depends.out.split(u','))
            names << item.trimmed().section(u' ', 0, 0);
        QVERIFY2(names.contains(package), qPrintable(depends.out));
    }

    void versionIsTheProgramsEverywhere()
    {
        const ToolRun version = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Version")});
        QCOMPARE(version.out.trimmed(), QStringLiteral(ZEVRA_VERSION));
        QVERIFY(textOf(sourceFile(QStringLiteral("packaging/changelog"))).startsWith(QStringLiteral("zevra (" ZEVRA_VERSION ")")));
        QVERIFY(textOf(sourceFile(QStringLiteral("desktop/zevra.metainfo.xml"))).contains(QStringLiteral("<release version=\"" ZEVRA_VERSION "\"")));
    }

    // Unpacked anywhere, the program works from its own folder: an empty
    // folder gets a demo database and a chart, F1 finds the help file, and
    // the import finds its reader.
    void unpackedProgramWorks()
    {
        QTemporaryDir folder;
        const ProgramRun version = runUnpacked({QStringLiteral("--version")}, folder.path());
        QCOMPARE(version.out.trimmed(), QStringLiteral("zevra " ZEVRA_VERSION));
        const ProgramRun init = runUnpacked({QStringLiteral("init"), QStringLiteral("--demo")}, folder.path());
        QVERIFY2(init.code == 0, qPrintable(init.err));
        const ProgramRun chart = runUnpacked({QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"), QStringLiteral("2026-01-01"),
                                              QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--output"), QStringLiteral("x.pdf")},
                                             folder.path());
        QVERIFY2(chart.code == 0, qPrintable(chart.err));
        QFile pdf(QDir(folder.path()).filePath(QStringLiteral("x.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");

        zevra::help::setHelpDirectories(zevra::help::defaultHelpDirectories(unpacked(QStringLiteral("usr/bin"))));
        QCOMPARE(zevra::help::locateHelpFile(QStringLiteral("ZEVRA.HLP")), QDir::cleanPath(unpacked(QStringLiteral("usr/share/zevra/zevra.qch"))));
        zevra::help::setHelpDirectories({});

        // The reader, last: through the sample Access file where the checkout has it.
        if (!QFileInfo::exists(QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb")))
            QSKIP("no sample Access file beside the checkout (../shared/samples/access)");
        const ProgramRun import = runUnpacked({QStringLiteral("import"), QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb"),
                                               QStringLiteral("--database"), QStringLiteral("imported.db")},
                                              folder.path());
        QVERIFY2(import.code == 0, qPrintable(import.err));
    }

    void desktopFilesPassTheFreedesktopTools_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{QStringLiteral("usr/share/applications/zevra.desktop")};
        QTest::newRow("AppStream data") << "appstreamcli"
                                        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                                                       QStringLiteral("usr/share/metainfo/zevra.metainfo.xml")};
    }
    void desktopFilesPassTheFreedesktopTools()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP("the tool is not installed (scripts/install-deps.sh installs it)");
        const ToolRun check = runTool(program, arguments, root);
        QVERIFY2(check.ok, qPrintable(check.out));
        // Pedantic remarks count too: the files are ours to keep clean.
        QVERIFY2(!check.out.contains(QRegularExpression(QStringLiteral("^[EWIP]: "), QRegularExpression::MultilineOption))
                     && !check.out.contains(QStringLiteral("warning")),
                 qPrintable(check.out));
    }

    // Qt's own buttons speak the program's language, from the catalogues the package depends on.
    void qtsOwnTextsAreTranslated()
    {
        QVERIFY(zevra::widgets::installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Ukrainian, QLocale::Ukraine)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Скасувати"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Зберегти як"));
    }

    // What dpkg installed is exactly what the archive lists, nothing of it made elsewhere.
    void installsWhatTheArchiveLists()
    {
        const ToolRun contents = runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package});
        QVERIFY(contents.ok);
        QStringList listed;
        static const QRegularExpression entry(QStringLiteral("^[-l]\\S+ .* \\.(/\\S+?)(?: -> \\S+)?$"), QRegularExpression::MultilineOption);
        for (auto it = entry.globalMatch(contents.out); it.hasNext();)
            listed << it.next().captured(1);
        listed.sort();
        QVERIFY(!listed.isEmpty());
        QStringList installed = filesUnder(root);
        installed.removeIf([](const QString &file) { return file.startsWith(u"/var/lib/dpkg/"); });
        QCOMPARE(installed, listed);
        const ToolRun owned = dpkgIn(root, {QStringLiteral("--listfiles"), QStringLiteral("zevra")});
        for (const QString &file : std::as_const(listed))
            QVERIFY2(owned.out.split(u'\n').contains(file), qPrintable(file));
    }

    // lintian finds no error in the package, nor a warning, nor (among its
    // notes) a program built without Debian's hardening flags.
    void lintianFindsNoError()
    {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (scripts/install-deps.sh installs it)");
        const ToolRun check = runTool(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error"), QStringLiteral("--no-tag-display-limit"),
                                             QStringLiteral("-I"), package});
        QVERIFY2(check.ok, qPrintable(check.out));
        QVERIFY2(!check.out.contains(u"hardening-"), qPrintable(check.out));
        QVERIFY2(!check.out.contains(QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)), qPrintable(check.out));
    }

    // zevra(1) names every verb and option, and groff reads it without a warning.
    void manualPageNamesEveryVerbAndOption()
    {
        const QString page = textOf(sourceFile(QStringLiteral("packaging/zevra.1")));
        QVERIFY(!page.isEmpty());
        QStringList options{QStringLiteral("database"), QStringLiteral("help"), QStringLiteral("version"), QStringLiteral("verbose"),
                            zevra::cli::desktopFlag};
        for (const zevra::cli::VerbSpec &verb : zevra::cli::verbSpecs()) {
            QVERIFY2(page.contains(QStringLiteral(".SY zevra\n\\fB") + verb.name + QStringLiteral("\\fR")), qPrintable(verb.name));
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("^\\.B[RI]? \"?%1\\b").arg(verb.name), QRegularExpression::MultilineOption)),
                     qPrintable(QStringLiteral("no paragraph for ") + verb.name));
            for (const zevra::cli::OptionSpec &option : verb.options)
                options << option.name;
        }
        for (const QString &option : std::as_const(options))
            QVERIFY2(page.contains(QStringLiteral("\\-\\-") + QString(option).replace(u'-', QStringLiteral("\\-"))), qPrintable(option));

        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (groff.isEmpty())
            QSKIP("groff is not installed");
        const ToolRun render = runTool(groff, {QStringLiteral("-k"), QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                                               QStringLiteral("-z"), sourceFile(QStringLiteral("packaging/zevra.1"))});
        QVERIFY2(render.ok && render.out.trimmed().isEmpty(), qPrintable(render.out));
    }

    // Last, as it takes the installed program away: dpkg removes every file it put there.
    void removesWithoutATrace()
    {
        const ToolRun purge = dpkgIn(root, {QStringLiteral("--purge"), QStringLiteral("zevra")});
        QVERIFY2(purge.ok, qPrintable(purge.out));
        QStringList left = filesUnder(root);
        left.removeIf([](const QString &file) { return file.startsWith(u"/var/lib/dpkg/"); });
        QCOMPARE(left, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
