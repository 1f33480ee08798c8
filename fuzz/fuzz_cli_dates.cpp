// A command line as bytes, its words split at NUL as in argv: parsed as the
// program parses it, and each --from and --to read as a report date. No crash
// and no exception but zevra::Error; a date accepted is a real date in the
// typed years that reads back as exactly the argument.
#include "cli/Invocation.h"
#include "base/Errors.h"
#include "dates/DateFormat.h"

#include <QDate>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkDate(const QString &text, const QString &option)
{
    try {
        const QDate date = zevra::dates::parseIsoDate(text, option);
        require(date.isValid());
        require(date >= zevra::dates::earliestTypedDate() && date <= zevra::dates::latestTypedDate());
        require(date.toString(Qt::ISODate) == text);
    } catch (const zevra::ValidationError &error) {
        require(!error.message().isEmpty());
        require(error.message().size() < 400);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("zevra")};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &word : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(word);
    zevra::cli::isCommandLineInvocation(arguments);
    try {
        const zevra::cli::Invocation inv = zevra::cli::Invocation::parse(arguments);
        for (const QString &name : {QStringLiteral("from"), QStringLiteral("to")})
            if (inv.options.contains(name))
                checkDate(inv.option(name), QStringLiteral("--") + name);
    } catch (const zevra::ValidationError &) {
        std::abort(); // parsing the words reads no date
    } catch (const zevra::Error &error) {
        require(!error.message().isEmpty());
        require(error.message().size() < 400);
    }
    // The whole input as one argument too, so that the date reader sees every shape.
    checkDate(QString::fromUtf8(bytes), QStringLiteral("--from"));
    return 0;
}
