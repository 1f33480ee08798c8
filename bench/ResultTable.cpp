#include "ResultTable.h"

#include "Operation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace zevra::bench {

namespace {

struct Measured
{
    std::optional<double> ms;
    std::optional<double> peakMb;
    QString error;
};

double toMs(double value, const QString &unit)
{
    if (unit == u"ns")
        return value / 1e6;
    if (unit == u"us")
        return value / 1e3;
    if (unit == u"s")
        return value * 1e3;
    return value;
}

// The median over the repetitions, or the one measurement when there was only one.
Measured readResult(const QString &path)
{
    Measured m;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m.error = QStringLiteral("not run");
        return m;
    }
    const QJsonArray runs = QJsonDocument::fromJson(file.readAll()).object().value(u"benchmarks").toArray();
    QJsonObject single;
    for (const QJsonValue &v : runs) {
        const QJsonObject run = v.toObject();
        if (run.value(u"error_occurred").toBool()) {
            m.error = run.value(u"error_message").toString();
            return m;
        }
        if (run.value(u"run_type").toString() == u"aggregate" && run.value(u"aggregate_name").toString() == u"median") {
            m.ms = toMs(run.value(u"real_time").toDouble(), run.value(u"time_unit").toString());
            if (run.contains(u"peak_MB"))
                m.peakMb = run.value(u"peak_MB").toDouble();
            return m;
        }
        if (run.value(u"run_type").toString() == u"iteration" && single.isEmpty())
            single = run;
    }
    if (!single.isEmpty()) {
        m.ms = toMs(single.value(u"real_time").toDouble(), single.value(u"time_unit").toString());
        if (single.contains(u"peak_MB"))
            m.peakMb = single.value(u"peak_MB").toDouble();
    } else {
        m.error = QStringLiteral("no result");
    }
    return m;
}

QString duration(double ms)
{
    if (ms < 1)
        return QString::number(ms, 'f', 3) + QStringLiteral(" ms");
    if (ms < 10)
        return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
    if (ms < 1000)
        return QString::number(ms, 'f', 1) + QStringLiteral(" ms");
    return QString::number(ms / 1000, 'f', 2) + QStringLiteral(" s");
}

QString targetText(const Target &t, const Measured &m, std::optional<double> floorMs)
{
    QStringList parts;
    bool missed = false;
    bool unknown = false;
    if (t.maxMs > 0) {
        parts << QStringLiteral("< ") + duration(t.maxMs).replace(QStringLiteral(".00 s"), QStringLiteral(" s")).replace(QStringLiteral(".0 ms"), QStringLiteral(" ms"));
        if (m.ms)
            missed = missed || *m.ms >= t.maxMs;
        else
            unknown = true;
    }
    if (t.maxFloorRatio > 0) {
        parts << QStringLiteral("≤ %1 × floor").arg(t.maxFloorRatio);
        if (m.ms && floorMs && *floorMs > 0)
            missed = missed || *m.ms / *floorMs > t.maxFloorRatio;
        else
            unknown = true;
    }
    if (t.maxPeakMb > 0) {
        parts << QStringLiteral("< %1 MB").arg(t.maxPeakMb);
        if (m.peakMb)
            missed = missed || *m.peakMb >= t.maxPeakMb;
        else
            unknown = true;
    }
    if (parts.isEmpty())
        return {};
    const QString verdict = unknown ? QStringLiteral("?") : missed ? QStringLiteral("MISSED") : QStringLiteral("met");
    return parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + verdict;
}

} // namespace

ResultTable resultTable(const QString &dir, const QString &floorClient, bool markdown)
{
    ResultTable table;
    QMap<QString, QString> floors;
    QFile floorFile(QDir(dir).filePath(QStringLiteral("floors.tsv")));
    if (floorFile.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : floorFile.readAll().split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (cells.size() >= 2)
                floors.insert(QString::fromUtf8(cells[0]), QString::fromUtf8(cells[1]).trimmed());
        }
    }

    const QStringList header{QStringLiteral("Operation"), QStringLiteral("Median"), QStringLiteral("Peak memory"),
                             QStringLiteral("Floor (%1)").arg(floorClient), QStringLiteral("Ratio"), QStringLiteral("Target")};
    QList<QStringList> rows;
    for (const OperationInfo &info : Operations::all()) {
        const QString json = QDir(dir).filePath(info.name + QStringLiteral(".json"));
        if (!QFile::exists(json))
            continue; // left out of this run
        const Measured m = readResult(json);
        std::optional<double> floorMs;
        QString floorText = info.hasFloor ? QStringLiteral("—") : QString();
        if (floors.contains(info.name)) {
            bool ok = false;
            const double v = floors.value(info.name).toDouble(&ok);
            if (ok) {
                floorMs = v;
                floorText = duration(v);
            } else {
                floorText = floors.value(info.name);
                table.complete = false;
            }
        }
        if (!m.ms)
            table.complete = false;
        QString ratio;
        if (m.ms && floorMs && *floorMs > 0)
            ratio = QString::number(*m.ms / *floorMs, 'f', 2);
        rows << QStringList{info.label,
                            m.ms ? duration(*m.ms) : QStringLiteral("error: ") + m.error.left(60),
                            m.peakMb ? QString::number(*m.peakMb, 'f', 0) + QStringLiteral(" MB") : QString(),
                            floorText, ratio, targetText(info.target, m, floorMs)};
    }

    QTextStream out(&table.text);
    if (markdown) {
        out << "| " << header.join(QStringLiteral(" | ")) << " |\n";
        out << "|---|---:|---:|---:|---:|---|\n";
        for (const QStringList &row : std::as_const(rows))
            out << "| " << row.join(QStringLiteral(" | ")) << " |\n";
        out.flush();
        return table;
    }
    QList<qsizetype> widths;
    for (const QString &h : header)
        widths << h.size();
    for (const QStringList &row : std::as_const(rows))
        for (int i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row[i].size());
    auto line = [&](const QStringList &cells) {
        QStringList padded;
        for (int i = 0; i < cells.size(); ++i)
            padded << ((i == 0 || i == cells.size() - 1) ? cells[i].leftJustified(widths[i]) : cells[i].rightJustified(widths[i]));
        out << padded.join(QStringLiteral("  ")).trimmed() << '\n';
    };
    line(header);
    QStringList rule;
    for (qsizetype w : std::as_const(widths))
        rule << QString(w, u'-');
    out << rule.join(QStringLiteral("  ")) << '\n';
    for (const QStringList &row : std::as_const(rows))
        line(row);
    out.flush();
    return table;
}

} // namespace zevra::bench
