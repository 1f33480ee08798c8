// The conventions of the command line: exit codes and messages whatever the
// display, help from the one description of the verbs, and README's usage, the
// manual page's synopsis and the bash completion that say the same.
#include "ZevraProgram.h"

#include "cli/Usage.h"
#include "cli/Verbs.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using zevra::test::ProgramRun;
using zevra::test::runZevra;

namespace {

QString sourceText(const QString &path)
{
    QFile file(QStringLiteral(ZEVRA_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text between the line `from` and the next line `to`.
QString between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype start = text.indexOf(from + u'\n');
    if (start < 0)
        return {};
    const qsizetype begin = start + from.size() + 1;
    const qsizetype end = text.indexOf(u'\n' + to, begin - 1);
    return end < 0 ? QString() : text.mid(begin, end - begin + 1);
}

QString firstWord(const QString &text)
{
    return text.section(u'\n', 0, 0).section(u' ', 0, 0);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const ProgramRun init = runZevra({QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"), QStringLiteral("5"),
                                          QStringLiteral("--absences"), QStringLiteral("40")},
                                         {dir.path()});
        QVERIFY2(init.code == 0, qPrintable(init.err));
    }

    // Each line exits 0 when done, 1 when the work failed, 2 when the line cannot
    // be read, on the desktop program's path as on the verbs'; what it says on
    // standard error begins "zevra:", and Qt adds nothing, with a display,
    // without one, and with one named that is not there, and with no runtime
    // folder (cron, sudo).
    void exitCodesAndMessages_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("display"); // "given" (as the test runs), "none", "unreachable"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word"); // the first word said: after "zevra: " on standard error, else on standard output
        struct Row
        {
            const char *name;
            const char *line;
            int code;
            const char *word;
        };
        const Row rows[] = {
            {"good", "calendar norms --year 2026", 0, "Норми"},
            {"a report", "report chart --from 2026-01-01 --to 2026-12-31 --output діаграма.pdf", 0, "Звіт"},
            {"version", "--version", 0, "zevra"},
            {"help", "help", 0, "Зевра:"},
            {"help VERB", "help report", 0, "Використання:"},
            {"VERB --help", "report --help", 0, "Використання:"},
            {"-h", "month -h", 0, "Використання:"},
            {"-- before a file like an option", "backup -- -копія.db", 0, "Копію"},
            {"failed work", "user list --database немає.db", 1, "Файл"},
            {"a period the wrong way", "report chart --from 2026-12-31 --to 2026-01-01 --output x.pdf", 1, "Дата"},
            {"unknown verb", "frobnicate", 2, "Невідома"},
            {"unknown option", "init --forced", 2, "Невідомий"},
            {"a file like an option without --", "backup -копія.db", 2, "Невідомий"},
            {"missing value", "report chart --from", 2, "Після"},
            {"another verb's option", "calendar norms --year 2026 --force", 2, "Команда"},
            {"a word the verb lacks", "report --from 2026-01-01 --to 2026-01-31 --output x.pdf", 2, "Вкажіть"},
            {"help of no verb", "help frobnicate", 2, "Невідома"},
            {"-- before what is no verb", "-- --verbose", 2, "Невідома"},
            {"desktop: unknown option", "-x", 2, "Невідомий"},
            {"desktop: missing value", "--database", 2, "Після"},
            {"desktop: a verb's option", "--desktop --demo", 2, "Параметр"},
            {"desktop: a Qt option, then a missing value", "-style fusion --database", 2, "Після"},
        };
        for (const char *display : {"given", "none", "unreachable"})
            for (const Row &row : rows)
                QTest::addRow("%s, %s display", row.name, display)
                    << QString::fromUtf8(row.line) << QString::fromLatin1(display) << row.code << QString::fromUtf8(row.word);
        QTest::newRow("desktop without a display") << QString() << "none" << 1 << QStringLiteral("немає");
        QTest::newRow("desktop at a display not there") << QString() << "unreachable" << 1 << QStringLiteral("не");
    }
    void exitCodesAndMessages()
    {
        QFETCH(QString, line);
        QFETCH(QString, display);
        QFETCH(int, code);
        QFETCH(QString, word);
        QFile::remove(dir.filePath(QStringLiteral("-копія.db")));
        zevra::test::ProgramStart start{dir.path(), {}, {QStringLiteral("XDG_RUNTIME_DIR")}};
        if (display != u"given")
            start.unset += zevra::test::displayVariables();
        if (display == u"unreachable")
            start.set = {QStringLiteral("DISPLAY=127.0.0.1:4711")};
        const ProgramRun run = runZevra(line.split(u' ', Qt::SkipEmptyParts), start);
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.code == code, qPrintable(run.err));
        if (code == 0) {
            QCOMPARE(run.err, QString());
            QCOMPARE(firstWord(run.out), word);
        } else {
            QVERIFY2(run.err.startsWith(QStringLiteral("zevra: ")), qPrintable(run.err));
            QCOMPARE(firstWord(run.err.mid(7)), word);
            QVERIFY2(!run.err.contains(QStringLiteral("QStandardPaths")) && !run.err.contains(QStringLiteral("qt.qpa")), qPrintable(run.err));
        }
        if (line.startsWith(u"backup --"))
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("-копія.db"))).size() > 0);
    }

    // With --verbose, what Qt said is shown, as the program's.
    void qtMessagesWithVerbose()
    {
        QStringList line = QStringLiteral("--verbose report chart --from 2026-01-01 --to 2026-12-31 --output verbose.pdf").split(u' ');
        const ProgramRun run = runZevra(line, {dir.path(), {}, {QStringLiteral("XDG_RUNTIME_DIR")}});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        for (const QString &said : run.err.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(said.startsWith(QStringLiteral("zevra: Qt: ")), qPrintable(said));
    }

    // `zevra help VERB` names each option of the verb and every line fits 80 columns.
    void helpOfEachVerb_data()
    {
        QTest::addColumn<QString>("verb");
        for (const zevra::cli::VerbSpec &verb : zevra::cli::verbSpecs())
            QTest::newRow(qPrintable(verb.name)) << verb.name;
    }
    void helpOfEachVerb()
    {
        QFETCH(QString, verb);
        const ProgramRun run = runZevra({QStringLiteral("help"), verb}, {dir.path()});
        QCOMPARE(run.code, 0);
        QCOMPARE(runZevra({verb, QStringLiteral("--help")}, {dir.path()}).out, run.out);
        const zevra::cli::VerbSpec *described = zevra::cli::findVerb(verb);
        for (const QString &form : described->synopsis)
            QVERIFY2(run.out.simplified().contains(QStringLiteral("zevra ") + form), qPrintable(form));
        for (const zevra::cli::OptionSpec &option : described->options + zevra::cli::commonOptions())
            QVERIFY2(run.out.contains(QStringLiteral("  --") + option.name), qPrintable(option.name));
        for (const QString &shown : run.out.split(u'\n'))
            QVERIFY2(shown.size() <= 80, qPrintable(shown));
    }

    // README's usage is the synopsis the program prints, word for word.
    void readmeShowsTheSynopsis()
    {
        const QString readme = sourceText(QStringLiteral("README.md"));
        const QString shown = between(readme.mid(readme.indexOf(QStringLiteral("## Using it"))), QStringLiteral("```"), QStringLiteral("```"));
        QVERIFY2(shown == zevra::cli::synopsisText(), qPrintable(QStringLiteral("README's usage should read:\n") + zevra::cli::synopsisText()));
        QVERIFY(zevra::cli::usage().contains(QStringLiteral("  zevra help [КОМАНДА]\n")));
        for (const QString &line : zevra::cli::usage().split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // The manual page's synopsis is the one made from the same description.
    void manualPageShowsTheSynopsis()
    {
        const QString shown = between(sourceText(QStringLiteral("packaging/zevra.1")), QStringLiteral(".SH СИНТАКСИС"), QStringLiteral(".SH "));
        QVERIFY2(shown == zevra::cli::synopsisRoff(), qPrintable(QStringLiteral("zevra.1's synopsis should read:\n") + zevra::cli::synopsisRoff()));
    }

    // `man -l` at 80 columns: every section a reader looks for, no line wider, no warning.
    void manualPageAt80Columns()
    {
        const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
        if (man.isEmpty())
            QSKIP("man is not installed");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
        process.setProcessEnvironment(environment);
        process.start(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), QStringLiteral(ZEVRA_SOURCE_DIR "/packaging/zevra.1")});
        QVERIFY(process.waitForFinished(60000));
        const QString page = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
        QCOMPARE(process.exitCode(), 0);
        const QStringList sections{QStringLiteral("НАЗВА"), QStringLiteral("СИНТАКСИС"), QStringLiteral("ОПИС"), QStringLiteral("КОМАНДИ"),
                                   QStringLiteral("ПАРАМЕТРИ"), QStringLiteral("КОДИ ВИХОДУ"), QStringLiteral("СЕРЕДОВИЩЕ"),
                                   QStringLiteral("ФАЙЛИ"), QStringLiteral("ФОРМАТ CSV"), QStringLiteral("ПРИКЛАДИ"), QStringLiteral("ДИВ. ТАКОЖ")};
        for (const QString &section : sections)
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("^%1$").arg(section), QRegularExpression::MultilineOption)),
                     qPrintable(section));
        for (const QString &word : {QStringLiteral("ZEVRA_DATABASE"), QStringLiteral("PGPASSFILE"), QStringLiteral("PGPASSWORD"),
                                    QStringLiteral("LC_NUMERIC"), QStringLiteral("zevra.conf"), QStringLiteral("base.db.backups/"),
                                    QStringLiteral("zevra-mdb-reader(1)"), QStringLiteral("BOM")})
            QVERIFY2(page.contains(word), qPrintable(word));
        for (const QString &line : page.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
