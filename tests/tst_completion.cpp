// The bash completion the package installs, sourced in bash and asked as bash
// asks it at a Tab: verbs, each verb's options as the program's description of
// them says, report kinds and the other first words, files by extension.
#include "cli/Verbs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList sorted(QStringList words)
{
    words.sort();
    return words;
}

QStringList dashed(const QList<zevra::cli::OptionSpec> &options)
{
    QStringList names;
    for (const zevra::cli::OptionSpec &option : options)
        names << QStringLiteral("--") + option.name;
    return names;
}

QStringList verbNames()
{
    QStringList names;
    for (const zevra::cli::VerbSpec &verb : zevra::cli::verbSpecs())
        names << verb.name;
    return names;
}

} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString bash;

    // What the completion offers for `line` typed up to its end (a trailing
    // space: a new word begun).
    QStringList complete(const QString &line)
    {
        static const QString script = QStringLiteral(
            "source \"$1\" || exit 3\n"
            "complete -p zevra | grep -q -- '-F _zevra zevra' || exit 4\n"
            "COMP_LINE=$2; COMP_POINT=${#COMP_LINE}\n"
            "read -r -a COMP_WORDS <<< \"$2\"\n"
            "[[ $2 == *' ' ]] && COMP_WORDS+=('')\n"
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
            "_zevra zevra \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(bash, {QStringLiteral("-c"), script, QStringLiteral("bash"),
                             QStringLiteral(ZEVRA_SOURCE_DIR "/packaging/zevra.bash-completion"), line});
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return {QStringLiteral("bash failed: ") + QString::fromUtf8(process.readAllStandardError())};
        return sorted(QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts));
    }

private Q_SLOTS:
    void initTestCase()
    {
        bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        if (bash.isEmpty())
            QSKIP("bash is not installed");
        QVERIFY(dir.isValid());
        for (const char *name : {"a.pdf", "b.txt", "c.xlsx", "d.csv", "old.mdb", "x.db"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    }

    void completes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("zevra rep") << "zevra rep" << QStringList{QStringLiteral("report")};
        QTest::newRow("zevra report p5 --mo") << "zevra report p5 --mo" << QStringList{QStringLiteral("--month")};
        QTest::newRow("a verb") << "zevra " << sorted(verbNames());
        QTest::newRow("after --database") << "zevra --database x.db rep" << QStringList{QStringLiteral("report")};
        QTest::newRow("no verb's options") << "zevra --"
                                           << sorted(dashed(zevra::cli::commonOptions() + zevra::cli::desktopSpec().options));
        for (const zevra::cli::VerbSpec &verb : zevra::cli::verbSpecs()) {
            QTest::addRow("%s --", qPrintable(verb.name))
                << QStringLiteral("zevra %1 --").arg(verb.name) << sorted(dashed(zevra::cli::commonOptions() + verb.options));
            if (!verb.firstWords.isEmpty())
                QTest::addRow("%s's words", qPrintable(verb.name)) << QStringLiteral("zevra %1 ").arg(verb.name) << sorted(verb.firstWords);
        }
        QTest::newRow("help's words") << "zevra help " << sorted(verbNames());
        // Every option with a value takes the next word, whatever it is: the verb comes after it.
        for (const zevra::cli::VerbSpec *verb : zevra::cli::allSpecs())
            for (const zevra::cli::OptionSpec &option : zevra::cli::commonOptions() + verb->options)
                if (option.takesValue())
                    QTest::addRow("--%s VALUE, %s", qPrintable(option.name), qPrintable(verb->name))
                        << QStringLiteral("zevra --%1 value rep").arg(option.name) << QStringList{QStringLiteral("report")};
        QTest::newRow("a report's file") << "zevra report timesheet --output "
                                         << QStringList{QStringLiteral("a.pdf"), QStringLiteral("c.xlsx"), QStringLiteral("d.csv"), QStringLiteral("sub")};
        QTest::newRow("the log's file") << "zevra log --output " << QStringList{QStringLiteral("d.csv"), QStringLiteral("sub")};
        QTest::newRow("an Access file") << "zevra import " << QStringList{QStringLiteral("old.mdb"), QStringLiteral("sub")};
        QTest::newRow("a database") << "zevra --database " << QStringList{QStringLiteral("sub"), QStringLiteral("x.db")};
        QTest::newRow("a date") << "zevra report chart --from " << QStringList{};
        QTest::newRow("a file after --") << "zevra backup -- " << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.txt"),
                                                                           QStringLiteral("c.xlsx"), QStringLiteral("d.csv"),
                                                                           QStringLiteral("old.mdb"), QStringLiteral("sub"), QStringLiteral("x.db")};
    }
    void completes()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        QCOMPARE(complete(line), offered);
    }
};

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
