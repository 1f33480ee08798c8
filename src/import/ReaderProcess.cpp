#include "import/ReaderProcess.h"

#include "base/Errors.h"
#include "import/ReaderOutputParser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace zevra::import {

namespace {

// mdbtools can print millions of lines on a damaged file; a few tell enough.
constexpr qsizetype keptErrorBytes = 4096;
constexpr int shownErrorLines = 6;

QString errorExcerpt(const QByteArray &bytes, bool truncated)
{
    QStringList lines;
    QStringList all = QString::fromUtf8(bytes).split(u'\n');
    if (truncated && !all.isEmpty())
        all.removeLast(); // cut off mid-line
    for (const QString &line : std::as_const(all)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !lines.contains(trimmed))
            lines << trimmed;
    }
    const bool more = truncated || lines.size() > shownErrorLines;
    lines = lines.mid(0, shownErrorLines);
    if (more)
        lines << QStringLiteral("…");
    return lines.join(u'\n');
}

QString joinDetail(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + u'\n' + second;
}

} // namespace

QString ReaderProcess::defaultProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("zevra-mdb-reader.exe");
#else
    const QString name = QStringLiteral("zevra-mdb-reader");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

ReaderProcess::ReaderProcess(const QString &program) : m_program(program) {}

LegacyFile ReaderProcess::read(const QString &path, const QStringList &tables) const
{
    const QFileInfo file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Файл «%1» не знайдено.").arg(path));
    if (file.isDir())
        throw Error(QStringLiteral("«%1» — це тека, а не файл бази даних Access.").arg(path));
    if (!file.isReadable())
        throw Error(QStringLiteral("Немає дозволу читати файл «%1».").arg(path));
    const QFileInfo program(m_program);
    if (!program.isFile() || !program.isExecutable())
        throw Error(QStringLiteral("Не знайдено програму читання файлів Access «%1». Вона має лежати в одній теці "
                                   "з програмою zevra; перевстановіть Зевру.")
                        .arg(QDir::toNativeSeparators(m_program)));

    QProcess process;
    process.setProgram(m_program);
    process.setArguments(QStringList{file.absoluteFilePath()} + tables);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000))
        throw Error(QStringLiteral("Не вдалося запустити програму читання файлів Access «%1».")
                        .arg(QDir::toNativeSeparators(m_program)),
                    process.errorString());

    ReaderOutputParser parser(path);
    QByteArray errorOutput;
    bool errorTruncated = false;
    const auto drainErrors = [&]() {
        const QByteArray chunk = process.readAllStandardError();
        const qsizetype room = keptErrorBytes - errorOutput.size();
        if (chunk.size() > room)
            errorTruncated = true;
        if (room > 0)
            errorOutput += chunk.left(room);
    };

    const QDeadlineTimer deadline(m_timeout);
    bool timedOut = false;
    try {
        while (process.state() != QProcess::NotRunning) {
            if (deadline.hasExpired()) {
                timedOut = true;
                break;
            }
            process.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(250))));
            parser.feed(process.readAllStandardOutput());
            drainErrors();
        }
        if (timedOut) {
            process.kill();
            process.waitForFinished(10000);
        } else {
            process.waitForFinished(10000);
            parser.feed(process.readAllStandardOutput());
        }
        drainErrors();
    } catch (const Error &error) {
        // The output broke the format: whatever the reader does next is of no use.
        process.kill();
        process.waitForFinished(10000);
        drainErrors();
        throw Error(error.message(), joinDetail(error.detail(), errorExcerpt(errorOutput, errorTruncated)));
    }

    const QString where = QDir::toNativeSeparators(path);
    const QString libraryWords = errorExcerpt(errorOutput, errorTruncated);
    if (timedOut) {
        const qint64 seconds = (m_timeout.count() + 999) / 1000;
        throw Error(QStringLiteral("Читання файлу Access «%1» не завершилося за %2 с, і його перервано: файл, "
                                   "найімовірніше, пошкоджений. Якщо файл справний, але дуже великий, дайте "
                                   "більше часу: --timeout СЕКУНДИ.")
                        .arg(where)
                        .arg(seconds),
                    libraryWords);
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw Error(QStringLiteral("Читання файлу Access «%1» аварійно зупинилося: файл, найімовірніше, пошкоджений.")
                        .arg(where),
                    libraryWords);
    if (const auto &failure = parser.readerError()) {
        QString message;
        if (failure->code == u"not-access")
            message = QStringLiteral("Файл «%1» не є базою даних Access (Jet 3 чи Jet 4) або пошкоджений: його не "
                                     "вдалося відкрити.").arg(where);
        else if (failure->code == u"no-catalog")
            message = QStringLiteral("Файл Access «%1» пошкоджений: не вдалося прочитати перелік його таблиць.").arg(where);
        else if (failure->code == u"bad-column-type")
            message = failure->column.trimmed().isEmpty()
                ? QStringLiteral("Файл Access «%1» пошкоджений: один зі стовпців таблиці «%2» має невідомий тип даних.")
                      .arg(where, failure->table)
                : QStringLiteral("Файл Access «%1» пошкоджений: стовпець «%3» таблиці «%2» має невідомий тип даних.")
                      .arg(where, failure->table, failure->column);
        else if (failure->code == u"bad-column-name")
            message = QStringLiteral("Файл Access «%1» пошкоджений: опис стовпців таблиці «%2» зіпсовано.").arg(where, failure->table);
        else if (failure->code == u"unreadable-table")
            message = QStringLiteral("Файл Access «%1» пошкоджений: не вдалося прочитати опис таблиці «%2».")
                          .arg(where, failure->table);
        else if (failure->code == u"unreadable-row")
            message = QStringLiteral("Файл Access «%1» пошкоджений: не вдалося прочитати рядок таблиці «%2».")
                          .arg(where, failure->table);
        else
            message = QStringLiteral("Файл Access «%1» не вдалося прочитати.").arg(where);
        throw Error(message, joinDetail(failure->detail, libraryWords));
    }
    if (process.exitCode() != 0)
        throw Error(QStringLiteral("Читання файлу Access «%1» завершилося помилкою (код %2).")
                        .arg(where)
                        .arg(process.exitCode()),
                    libraryWords);
    if (!parser.isComplete())
        throw Error(QStringLiteral("Читання файлу Access «%1» обірвалося, не дочитавши даних: файл, найімовірніше, "
                                   "пошкоджений.")
                        .arg(where),
                    libraryWords);
    return parser.takeFile();
}

} // namespace zevra::import
