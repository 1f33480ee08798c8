// `cmake --install` puts the program, its help file, a desktop entry and an
// icon where a Linux desktop finds them, and the installed program finds its
// help file from where it lands.
#include "MessageLog.h"
#include "TestDatabase.h"

#include "help/Help.h"
#include "help/HelpFile.h"
#include "help/HelpViewer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace zevra::help;

class TestHelpInstall : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir prefix;

    QString installed(const QString &path) const { return QDir(prefix.path()).filePath(path); }

    // A desktop entry's [Desktop Entry] group, key by key.
    static QMap<QString, QString> desktopEntry(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QMap<QString, QString> keys;
        bool inGroup = false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u'['))
                inGroup = line == QLatin1String("[Desktop Entry]");
            else if (inGroup && line.contains(u'=') && !line.startsWith(u'#'))
                keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        return keys;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (cmake.isEmpty())
            QSKIP("cmake is not on PATH");
        QVERIFY(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(cmake, {QStringLiteral("--install"), QStringLiteral(ZEVRA_BINARY_DIR), QStringLiteral("--prefix"),
                              prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }
    void cleanupTestCase() { HelpViewer::dispose(); }

    void filesAreWhereTheDesktopLooks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << QStringLiteral("bin/zevra");
        QTest::newRow("help file") << QStringLiteral("share/zevra/zevra.qch");
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/zevra.desktop");
        QTest::newRow("icon") << QStringLiteral("share/icons/hicolor/scalable/apps/zevra.svg");
    }
    void filesAreWhereTheDesktopLooks()
    {
        QFETCH(QString, path);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QVERIFY(file.size() > 0);
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY(file.isExecutable());
    }

    // The entry starts the installed program by name and shows the installed icon.
    void desktopEntryNamesTheProgramAndIcon()
    {
        const QMap<QString, QString> entry = desktopEntry(installed(QStringLiteral("share/applications/zevra.desktop")));
        QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entry.value(QStringLiteral("Exec")).section(u' ', 0, 0), QStringLiteral("zevra"));
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + entry.value(QStringLiteral("Exec")).section(u' ', 0, 0))).isExecutable());
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("zevra"));
        QCOMPARE(entry.value(QStringLiteral("Name[uk]")), QStringLiteral("Зевра"));
        QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
        QVERIFY(!entry.value(QStringLiteral("Categories")).isEmpty());

        QFile icon(installed(QStringLiteral("share/icons/hicolor/scalable/apps/zevra.svg")));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QVERIFY(icon.readAll().contains("<svg"));
    }

    // From bin/ the installed program finds share/zevra/zevra.qch under both
    // of its names, and the viewer opens it.
    void installedProgramFindsItsHelpFile()
    {
        setHelpDirectories(defaultHelpDirectories(installed(QStringLiteral("bin"))));
        const QString expected = QDir::cleanPath(installed(QStringLiteral("share/zevra/zevra.qch")));
        QCOMPARE(locateHelpFile(QStringLiteral("ZEVRA.HLP")), expected);
        QCOMPARE(locateHelpFile(QStringLiteral("Zevra.hlp")), expected);

        zevra::test::MessageLog messages;
        showHelpContents();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.last().text));
        HelpViewer *viewer = HelpViewer::current();
        QVERIFY(viewer);
        QCOMPARE(viewer->helpFilePath(), expected);
        QCOMPARE(viewer->currentTitle(), QStringLiteral("Зміст"));
    }
};

QTEST_MAIN(TestHelpInstall)
#include "tst_help_install.moc"
