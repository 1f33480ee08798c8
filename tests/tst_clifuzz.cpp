// A few hundred random command lines (verbs, options, values, Qt options, the
// platform's environment variables, standard input) run as the clerk would run
// them, each in a process with a time limit: none ends by a signal, and one
// that fails leaves every database and file where it ran as it was.
#include "ZevraProgram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using zevra::test::fileHash;

namespace {

constexpr int commandLines = 320;
constexpr int atOnce = 6;               // each in a folder of its own
constexpr int timeLimitMs = 30000;      // far beyond any of these commands
const QString legacy = QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb");

// Every entry of a folder with what it is and holds: a change to any shows.
QStringList stateOf(const QString &dir)
{
    QStringList state;
    for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        struct stat info{};
        ::lstat(QFile::encodeName(entry.filePath()).constData(), &info);
        state << QStringLiteral("%1 %2 %3").arg(entry.fileName()).arg(info.st_mode, 0, 8).arg(QString::fromLatin1(fileHash(entry.filePath()).toHex()));
    }
    return state;
}

// One random command line and what it runs with.
struct Attempt
{
    QStringList arguments;
    QMap<QString, QString> environment; // an empty value unsets the variable
    QByteArray input;

    QString shown() const
    {
        QStringList env;
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env << it.key() + u'=' + it.value();
        return env.join(u' ') + QStringLiteral(" zevra ") + arguments.join(u' ') + QStringLiteral(" <<< ") + QString::fromLatin1(input.toHex());
    }
};

class Generator
{
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    Attempt next()
    {
        Attempt attempt;
        const int words = 1 + bounded(6);
        // A verb (or a word that is none) always, so that no desktop window opens and waits.
        QStringList arguments{pick(verbs())};
        for (int i = 0; i < words; ++i) {
            switch (bounded(5)) {
            case 0: arguments << pick(positional()); break;
            case 1: arguments << pick(qtOptions()); break;
            default: {
                const QString option = pick(options());
                if (bounded(4) == 0)
                    arguments << option + u'=' + pick(values());
                else
                    arguments << option << pick(values());
            }
            }
        }
        // Options and words in any order after the verb (before it, a word could pass for a Qt option's value).
        for (qsizetype i = arguments.size() - 1; i > 1; --i)
            if (bounded(3) == 0)
                arguments.swapItemsAt(i, 1 + bounded(int(i)));
        attempt.arguments = arguments;
        for (const QString &name : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("WAYLAND_DISPLAY")})
            attempt.environment[name] = pick(environmentValues(name));
        static const QList<QByteArray> inputs{{}, "secret\n", QByteArray("ab\0cd\n", 6), "one\ntwo\n", "same\nsame\n", QByteArray(5000, 'p') + '\n'};
        attempt.input = inputs[bounded(int(inputs.size()))];
        return attempt;
    }

private:
    int bounded(int n) { return int(m_random.bounded(quint32(n))); }
    QString pick(const QStringList &list) { return list[bounded(int(list.size()))]; }

    static QStringList verbs()
    {
        return {QStringLiteral("init"), QStringLiteral("user"), QStringLiteral("import"), QStringLiteral("report"), QStringLiteral("upgrade"),
                QStringLiteral("calendar"), QStringLiteral("employees"), QStringLiteral("frobnicate"), QStringLiteral("ІНІТ"), QStringLiteral("--help"), QStringLiteral("--version")};
    }
    static QStringList positional()
    {
        return {QStringLiteral("add"), QStringLiteral("passwd"), QStringLiteral("remove"), QStringLiteral("list"), QStringLiteral("admin"),
                QStringLiteral("олена"), QStringLiteral("timesheet"), QStringLiteral("chart"), QStringLiteral("totals"), QStringLiteral("norms"), QString(), QStringLiteral("   "),
                QStringLiteral("a\nb"), QString(300, u'ж'), legacy, QStringLiteral("notes.txt"), QStringLiteral("missing.mdb"), QStringLiteral("-"),
                QStringLiteral("import"), QStringLiteral("export"), QStringLiteral("hostile.csv"), QStringLiteral("entity.xlsx"),
                QStringLiteral("notes.csv")};
    }
    static QStringList options()
    {
        return {QStringLiteral("--demo"), QStringLiteral("--employees"), QStringLiteral("--absences"), QStringLiteral("--password-stdin"),
                QStringLiteral("--force"), QStringLiteral("--replace"), QStringLiteral("--timeout"), QStringLiteral("--from"), QStringLiteral("--to"),
                QStringLiteral("--employee"), QStringLiteral("--year"), QStringLiteral("--output"), QStringLiteral("--output"), QStringLiteral("--database"),
                QStringLiteral("--database"), QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--verbose"), QStringLiteral("--"),
                QStringLiteral("--update"), QStringLiteral("--date"), QStringLiteral("--unit")};
    }
    static QStringList values()
    {
        return {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), QStringLiteral("2026-02-30"), QStringLiteral("01.03.2026"), QString(),
                QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("3"), QStringLiteral("100001"), QStringLiteral("10000001"),
                QStringLiteral("99999999999"), QStringLiteral(" 5"), QStringLiteral("١٢"), QStringLiteral("base.db"), QStringLiteral("base.db"),
                QStringLiteral("./link.db"), QStringLiteral("out.pdf"), QStringLiteral("out.xlsx"), QStringLiteral("out.csv"),
                QStringLiteral("fifo.csv"), QStringLiteral("base.db.xlsx"), QStringLiteral("2026"), QStringLiteral("dir"), QStringLiteral("fifo"),
                QStringLiteral("notes.txt"), QStringLiteral("other.db"), QStringLiteral("new.db"), QStringLiteral("/dev/null"),
                QStringLiteral("dir/new.db"), QStringLiteral("postgresql://u@127.0.0.1:1/x?application_name=a%20password=b"),
                QStringLiteral("postgresql://u:pw@127.0.0.1:1/x"), QStringLiteral("postgresql://"), QString(200, u'9')};
    }
    static QStringList qtOptions()
    {
        return {QStringLiteral("-platform"), QStringLiteral("-platform offscreen"), QStringLiteral("-platform"), QStringLiteral("xcb"),
                QStringLiteral("bogus"), QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-display"), QStringLiteral(":97"),
                QStringLiteral("-reverse"), QStringLiteral("-qwindowgeometry")};
    }
    static QStringList environmentValues(const QString &name)
    {
        if (name == u"DISPLAY")
            return {QString(), QStringLiteral(":97"), QStringLiteral("nowhere:0")};
        if (name == u"QT_QPA_PLATFORM")
            return {QString(), QStringLiteral("offscreen"), QStringLiteral("xcb"), QStringLiteral("nosuchplugin"), QStringLiteral("wayland")};
        return {QString(), QStringLiteral("nowhere-0")};
    }

    QRandomGenerator m_random;
};

} // namespace

class TestCliFuzz : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QByteArray m_database; // the demo database every folder starts from

    // base.db, a link to it, another program's database, a text file, a folder and a FIFO.
    void prepare(const QString &dir)
    {
        QDir folder(dir);
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = folder.filePath(name);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
        QFile base(folder.filePath(QStringLiteral("base.db")));
        QVERIFY(base.open(QIODevice::WriteOnly));
        base.write(m_database);
        base.close();
        QVERIFY(QFile::link(QStringLiteral("base.db"), folder.filePath(QStringLiteral("link.db"))));
        QVERIFY(QFile::link(QStringLiteral("base.db"), folder.filePath(QStringLiteral("base.db.xlsx"))));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo.csv"))).constData(), 0600), 0);
        QVERIFY(QFile::copy(QStringLiteral(ZEVRA_SOURCE_DIR "/tests/tst_clifuzz.cpp"), folder.filePath(QStringLiteral("notes.txt"))));
        QVERIFY(folder.mkdir(QStringLiteral("dir")));
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        // Spreadsheets no clerk made: NUL bytes and a line of 200 KB, an entity
        // declaration in a workbook, and a text file by another name.
        QFile hostile(folder.filePath(QStringLiteral("hostile.csv")));
        QVERIFY(hostile.open(QIODevice::WriteOnly));
        hostile.write(QByteArray("Таб №;Прізвище\n1;Ш") + QByteArray(3, '\0') + QByteArray(200 * 1024, 'x') + '\n');
        hostile.close();
        QVERIFY(QFile::copy(m_root.filePath(QStringLiteral("entity.xlsx")), folder.filePath(QStringLiteral("entity.xlsx"))));
        QVERIFY(QFile::copy(QStringLiteral(ZEVRA_SOURCE_DIR "/tests/tst_clifuzz.cpp"), folder.filePath(QStringLiteral("notes.csv"))));
        QFile other(folder.filePath(QStringLiteral("other.db")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString seedDir = m_root.filePath(QStringLiteral("seed"));
        QVERIFY(QDir().mkpath(seedDir));
        const zevra::test::ProgramRun init = zevra::test::runZevra(
            {QStringLiteral("init"), QStringLiteral("--demo"), QStringLiteral("--employees"), QStringLiteral("8"), QStringLiteral("--absences"),
             QStringLiteral("200")},
            {seedDir});
        QVERIFY2(init.code == 0, qPrintable(init.err));
        // Opened once, so that the file is in the journal mode its file system
        // gets: a later open, which would set it, leaves it as it is.
        const zevra::test::ProgramRun opened = zevra::test::runZevra({QStringLiteral("upgrade")}, {seedDir});
        QVERIFY2(opened.code == 0, qPrintable(opened.err));
        QFile file(seedDir + QStringLiteral("/base.db"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_database = file.readAll();
        // A workbook whose sheet declares entities, as Debian's Python writes a zip.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, zipfile\n"
                                     "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                     "    z.writestr('xl/worksheets/sheet1.xml', '<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]>"
                                     "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a;</t></is></c></row></sheetData></worksheet>')\n"),
                      m_root.filePath(QStringLiteral("entity.xlsx"))});
        QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
    }

    void randomCommandLines()
    {
        const quint32 seed = qEnvironmentVariableIsSet("ZEVRA_FUZZ_SEED") ? quint32(qEnvironmentVariableIntValue("ZEVRA_FUZZ_SEED"))
                                                                           : quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo("seed %u (ZEVRA_FUZZ_SEED repeats a run)", seed);
        Generator generator(seed);
        QList<QString> dirs;
        for (int slot = 0; slot < atOnce; ++slot) {
            dirs << m_root.filePath(QStringLiteral("slot%1").arg(slot));
            QVERIFY(QDir().mkpath(dirs.last()));
            prepare(dirs.last());
        }
        int failed = 0;
        for (int done = 0; done < commandLines; done += atOnce) {
            QList<Attempt> attempts;
            QList<QStringList> before;
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int slot = 0; slot < atOnce; ++slot) {
                attempts << generator.next();
                before << stateOf(dirs[slot]);
                auto process = std::make_unique<QProcess>();
                process->setWorkingDirectory(dirs[slot]);
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.remove(QStringLiteral("ZEVRA_DATABASE"));
                for (auto it = attempts.last().environment.cbegin(); it != attempts.last().environment.cend(); ++it)
                    it.value().isEmpty() ? env.remove(it.key()) : env.insert(it.key(), it.value());
                process->setProcessEnvironment(env);
                process->start(zevra::test::zevraProgram(), attempts.last().arguments);
                QVERIFY(process->waitForStarted());
                process->write(attempts.last().input);
                process->closeWriteChannel();
                processes.push_back(std::move(process));
            }
            for (int slot = 0; slot < atOnce; ++slot) {
                QProcess &process = *processes[slot];
                const QString shown = attempts[slot].shown();
                if (!process.waitForFinished(timeLimitMs)) {
                    process.kill();
                    process.waitForFinished();
                    QFAIL(qPrintable(QStringLiteral("no end within the time limit: ") + shown));
                }
                const QString err = QString::fromUtf8(process.readAllStandardError());
                QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("ended by a signal: ") + shown + u'\n' + err));
                if (process.exitCode() != 0) {
                    ++failed;
                    QVERIFY2(err.contains(u"zevra: ") || err.contains(u"Використання:"), qPrintable(shown + u'\n' + err));
                    QVERIFY2(stateOf(dirs[slot]) == before[slot], qPrintable(QStringLiteral("a failed command changed its folder: ") + shown));
                } else if (stateOf(dirs[slot]) != before[slot]) {
                    prepare(dirs[slot]);
                }
            }
        }
        // The lines are mostly wrong on purpose; a run that refused nothing tested little.
        QVERIFY(failed > commandLines / 2);
    }
};

QTEST_GUILESS_MAIN(TestCliFuzz)
#include "tst_clifuzz.moc"
