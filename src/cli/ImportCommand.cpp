#include "cli/Commands.h"

#include "app/TargetDatabase.h"
#include "data/Database.h"
#include "import/ImportReport.h"
#include "import/ImportWriter.h"
#include "import/ReaderProcess.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <optional>

namespace zevra::cli {

namespace {

constexpr int defaultTimeoutSeconds = 60;

const QString unchanged = QStringLiteral("Базу даних Зеври не змінено.");

Error withUnchanged(const Error &error)
{
    return Error(error.message() + u'\n' + unchanged, error.detail());
}

} // namespace

int importCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words.size() != 1)
        throw UsageError(QStringLiteral("Вкажіть один файл Access: zevra import СТАРА.mdb [--database ШЛЯХ|URL] [--replace]."));
    int timeoutSeconds = defaultTimeoutSeconds;
    if (inv.options.contains(QStringLiteral("timeout"))) {
        bool ok = false;
        timeoutSeconds = inv.option(QStringLiteral("timeout")).toInt(&ok);
        if (!ok || timeoutSeconds < 1 || timeoutSeconds > 24 * 3600)
            throw UsageError(QStringLiteral("--timeout має бути числом секунд від 1 до 86400, а не «%1».").arg(inv.option(QStringLiteral("timeout"))));
    }
    const QString source = inv.words.first();
    const bool replace = inv.has(QStringLiteral("replace"));

    const QString location = data::Database::defaultLocation(inv.database);
    const bool server = data::Database::isServerUrl(location);
    const bool existed = server || QFileInfo::exists(location);
    // A target that will refuse the rows is told before the file is read.
    if (existed) {
        auto database = data::Database::open(location, data::Database::OpenMode::Existing, inv.session);
        import::ImportWriter::checkTarget(*database, replace);
    }

    import::LegacyFile file;
    try {
        import::ReaderProcess reader;
        reader.setTimeout(std::chrono::seconds(timeoutSeconds));
        file = reader.read(source, import::ImportReport::tables());
    } catch (const Error &error) {
        throw withUnchanged(error);
    }
    std::optional<import::ImportWriter> writer;
    try {
        writer.emplace(file);
    } catch (const Error &error) {
        throw withUnchanged(error);
    }
    const int jetVersion = file.jetVersion;
    file = {};

    out << QStringLiteral("Перенесення даних з файлу Access «%1» (Jet %2) до бази даних «%3».\n\n")
               .arg(QDir::toNativeSeparators(source))
               .arg(jetVersion)
               .arg(location);
    if (!writer->canWrite()) {
        out << writer->report().text();
        out.flush();
        throw Error(QStringLiteral("Перенесення зупинено: деякі рядки файлу Зевра не може прийняти без втрат (їх "
                                   "перелічено вище). Виправте їх у файлі Access і повторіть перенесення.\n")
                    + unchanged);
    }

    try {
        app::fillTargetDatabase(location, [&](data::Database &database) { writer->write(database, replace); }, data::ReferenceCheck::EachRow,
                                inv.session);
    } catch (const Error &error) {
        throw withUnchanged(error);
    }
    out << writer->report().text();
    out << QStringLiteral("\nДані перенесено. Запустіть програму: zevra%1\n")
               .arg(inv.database.isEmpty() ? QString() : QStringLiteral(" --database ") + inv.database);
    return 0;
}

} // namespace zevra::cli
