// zevra-bench: measures every hot path of Zevra on a demo database of an
// enterprise's ten years. scripts/bench.sh makes the database, runs each
// operation in a process of its own, replays the floors and prints the table.
//
//   zevra-bench --database LOCATION [--employees N --absences M] [--scratch DIR]
//               [--legacy-file FILE.mdb] [--only NAME] [--quick] [Google Benchmark flags]
//   zevra-bench --database LOCATION --floors DIR [--only NAME]
//   zevra-bench --table DIR [--floor-client NAME] [--markdown] [--strict]
//   zevra-bench --list
//   zevra-bench --database LOCATION --posts-beside-report PROGRAM   (posts while PROGRAM lays out a report)
//   zevra-bench --probe login|timesheet --database LOCATION   (the program, for the suite itself)
#include "Operation.h"
#include "PeakMemory.h"
#include "PostsBesideReport.h"
#include "ProgramProbe.h"
#include "ResultTable.h"
#include "StatementRecorder.h"

#include "data/Database.h"
#include "base/Errors.h"
#include "dates/DateFormat.h"
#include "help/Help.h"
#include "gui/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>
#include <cstdio>

using namespace zevra::bench;

namespace {

struct Options
{
    Context context;
    QString floorsDir;
    QString tableDir;
    QString floorClient = QStringLiteral("sqlite3");
    QString only;
    QString probe;
    QString postsBesideReport; // the program that lays out the report
    bool markdown = false;
    bool strict = false;
    bool quick = false;
    bool list = false;
};

// The operation being measured, kept across its repetitions so that its
// preparation (a window opened, tables filled) is paid once.
std::unique_ptr<Operation> current;
QString currentName;

void finishCurrent()
{
    current.reset();
    currentName.clear();
}

void measure(benchmark::State &state, const OperationInfo &info, const Context &context)
{
    try {
        if (currentName != info.name) {
            finishCurrent();
            resetPeakMemory();
            current = info.make(context);
            current->prepare();
            currentName = info.name;
        }
        for (auto _ : state) {
            current->before();
            const auto start = std::chrono::steady_clock::now();
            current->run();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(current->reportedSeconds().value_or(took.count()));
            current->after();
        }
        state.counters[std::string("peak_MB")] = double(current->reportedPeakBytes().value_or(peakMemory())) / 1e6;
    } catch (const zevra::Error &error) {
        finishCurrent();
        state.SkipWithError(error.fullText().simplified().toStdString().c_str());
    } catch (const std::exception &error) {
        finishCurrent();
        state.SkipWithError(error.what());
    }
}

bool selected(const Options &options, const OperationInfo &info) { return options.only.isEmpty() || options.only == info.name; }

// Writes, for each operation, the statements one run of it sends (<name>.sql)
// and those that put the database back (<name>.cleanup.sql); setup.sql holds
// what opening a connection sends, the floor's own baseline; manifest.tsv says
// how to replay each.
int writeFloors(const Options &options)
{
    QDir().mkpath(options.floorsDir);
    const QDir dir(options.floorsDir);
    StatementRecorder recorder;
    recorder.start(dir.filePath(QStringLiteral("setup.sql")));
    options.context.open();
    recorder.stop();

    QFile manifest(dir.filePath(QStringLiteral("manifest.tsv")));
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw zevra::Error(QStringLiteral("Cannot write %1").arg(manifest.fileName()));
    int failures = 0;
    for (const OperationInfo &info : Operations::all()) {
        if (!info.hasFloor || !selected(options, info))
            continue;
        if (info.floorScript) {
            QFile script(dir.filePath(info.name + QStringLiteral(".sql")));
            if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw zevra::Error(QStringLiteral("Cannot write %1").arg(script.fileName()));
            script.write(info.floorScript(options.context).toUtf8());
            manifest.write(QStringLiteral("%1\tonce\t%2\n").arg(info.name).arg(info.floorRuns).toUtf8());
            continue;
        }
        try {
            std::unique_ptr<Operation> op = info.make(options.context);
            op->prepare();
            op->before();
            recorder.start(dir.filePath(info.name + QStringLiteral(".sql")));
            op->run();
            const int statements = recorder.count();
            recorder.start(dir.filePath(info.name + QStringLiteral(".cleanup.sql")));
            op->after();
            recorder.stop();
            op.reset();
            if (statements > 0)
                manifest.write(QStringLiteral("%1\t%2\t%3\n").arg(info.name, info.createsDatabase ? QStringLiteral("fresh") : QStringLiteral("same"))
                                   .arg(info.floorRuns).toUtf8());
        } catch (const zevra::Error &error) {
            recorder.stop();
            ++failures;
            QTextStream(stderr) << "zevra-bench: " << info.name << ": " << error.fullText() << '\n';
        }
    }
    return failures ? 1 : 0;
}

// Takes our own options out of argv, leaving Google Benchmark's.
Options parseOptions(int &argc, char **argv)
{
    Options o;
    o.context.location = qEnvironmentVariable("ZEVRA_BENCH_DATABASE");
    o.context.legacyFile = QStringLiteral(ZEVRA_SAMPLES_DIR "/access/legacy-base.mdb");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto value = [&]() {
            if (i + 1 >= argc)
                throw zevra::Error(QStringLiteral("%1 needs a value").arg(arg));
            return QString::fromLocal8Bit(argv[++i]);
        };
        auto number = [&]() {
            bool ok = false;
            const int n = value().toInt(&ok);
            if (!ok || n < 1)
                throw zevra::Error(QStringLiteral("%1 needs a positive whole number").arg(arg));
            return n;
        };
        if (arg == u"--database")
            o.context.location = value();
        else if (arg == u"--scratch")
            o.context.scratchDir = value();
        else if (arg == u"--employees")
            o.context.employees = number();
        else if (arg == u"--absences")
            o.context.absences = number();
        else if (arg == u"--legacy-file")
            o.context.legacyFile = value();
        else if (arg == u"--floors")
            o.floorsDir = value();
        else if (arg == u"--table")
            o.tableDir = value();
        else if (arg == u"--floor-client")
            o.floorClient = value();
        else if (arg == u"--only")
            o.only = value();
        else if (arg == u"--probe")
            o.probe = value();
        else if (arg == u"--posts-beside-report")
            o.postsBesideReport = value();
        else if (arg == u"--markdown")
            o.markdown = true;
        else if (arg == u"--strict")
            o.strict = true;
        else if (arg == u"--quick")
            o.quick = true;
        else if (arg == u"--list")
            o.list = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (o.context.scratchDir.isEmpty() && !o.context.isServer() && !o.context.location.isEmpty())
        o.context.scratchDir = QFileInfo(o.context.location).absolutePath();
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    zevra::dates::pinLocalTimeZone();
    // Windows are measured without a screen unless one is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt takes the user's locale for every category; the benchmark's JSON needs a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    int status = 0;
    try {
        Options options = parseOptions(argc, argv);
        // Set up as Zevra's main() sets up the desktop program.
        QApplication::setApplicationName(QStringLiteral("zevra"));
        QApplication::setApplicationVersion(QStringLiteral(ZEVRA_VERSION));
        QLocale::setDefault(zevra::dates::appLocale());
        zevra::gui::installFontSubstitutions();
        zevra::help::installHelp(app);

        if (!options.probe.isEmpty()) {
            const QMap<QString, ProgramProbe::Mode> probes{{QStringLiteral("login"), ProgramProbe::Mode::Login},
                                                           {QStringLiteral("timesheet"), ProgramProbe::Mode::Timesheet},
                                                           {QStringLiteral("firststart"), ProgramProbe::Mode::FirstStart}};
            if (!probes.contains(options.probe))
                throw zevra::Error(QStringLiteral("--probe takes login, timesheet or firststart"));
            QTextStream in(stdin);
            const QString login = in.readLine();
            const QString password = in.readLine();
            ProgramProbe probe(probes.value(options.probe), login, password);
            return probe.run(options.context.location);
        }

        if (!options.postsBesideReport.isEmpty())
            return postsBesideReport(options.context, options.postsBesideReport);

        addDataOperations(options.context);
        addWindowOperations(options.context);
        addReportOperations(options.context);

        if (options.list) {
            for (const OperationInfo &info : Operations::all())
                std::printf("%s\n", qPrintable(info.name));
            return 0;
        }
        if (!options.tableDir.isEmpty()) {
            const ResultTable table = resultTable(options.tableDir, options.floorClient, options.markdown);
            std::fputs(table.text.toUtf8().constData(), stdout);
            return options.strict && !table.complete ? 1 : 0;
        }
        if (options.context.location.isEmpty())
            throw zevra::Error(QStringLiteral("Name the database to measure: --database LOCATION or ZEVRA_BENCH_DATABASE "
                                              "(scripts/bench.sh makes one)."));
        if (!options.only.isEmpty() && !Operations::find(options.only))
            throw zevra::Error(QStringLiteral("No operation named %1 (zevra-bench --list)").arg(options.only));
        if (!options.floorsDir.isEmpty())
            return writeFloors(options);

        const Context &context = options.context;
        for (const OperationInfo &info : Operations::all()) {
            if (!selected(options, info))
                continue;
            benchmark::RegisterBenchmark(info.name.toStdString().c_str(),
                                         [&info, &context](benchmark::State &state) { measure(state, info, context); })
                ->Iterations(1)
                ->Repetitions(options.quick ? 1 : info.repetitions)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->ReportAggregatesOnly(true);
        }
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 2;
        benchmark::RunSpecifiedBenchmarks();
        finishCurrent();
        benchmark::Shutdown();
    } catch (const zevra::Error &error) {
        finishCurrent();
        QTextStream(stderr) << "zevra-bench: " << error.fullText() << '\n';
        status = 1;
    }
    return status;
}
