#include "cli/Invocation.h"

#include "base/Errors.h"
#include "dates/DateFormat.h"

#include <QCommandLineParser>

namespace zevra::cli {

namespace {

const QString helpHint = QStringLiteral(" Довідка: zevra --help");
const QString endOfOptions = QStringLiteral("--");

// The options a command line of `verb` takes: those of every command line and its own.
QList<OptionSpec> optionsOf(const VerbSpec &verb)
{
    return commonOptions() + verb.options;
}

const OptionSpec *commonOption(const QString &name)
{
    for (const OptionSpec &option : commonOptions())
        if (option.name == name)
            return &option;
    return nullptr;
}

// The option of that name, of any command line; null if none takes it.
const OptionSpec *anyOption(const QString &name)
{
    if (const OptionSpec *common = commonOption(name))
        return common;
    for (const VerbSpec *verb : allSpecs())
        if (const OptionSpec *option = verb->option(name))
            return option;
    return nullptr;
}

// An option the verb does not take: say whose it is.
UsageError foreignOption(const QString &verb, const QString &name)
{
    if (name == desktopFlag)
        return UsageError(QStringLiteral("Параметр --%1 діє лише без команди: він запускає програму з меню робочого столу.").arg(desktopFlag)
                          + helpHint);
    QStringList owners;
    for (const VerbSpec &verb : verbSpecs())
        if (verb.option(name))
            owners << verb.name;
    const QString owner = owners.join(QStringLiteral(" або "));
    if (verb.isEmpty())
        return UsageError(QStringLiteral("Параметр --%1 діє лише з командою %2.").arg(name, owner) + helpHint);
    return UsageError(QStringLiteral("Команда %1 не приймає --%2: це параметр команди %3.").arg(verb, name, owner) + helpHint);
}

// The option's name in an argument: "--from=2026-01-01" and "-from" name "from".
QString optionName(const QString &argument)
{
    return argument.mid(argument.startsWith(endOfOptions) ? 2 : 1).section(u'=', 0, 0);
}

bool isOption(const QString &argument)
{
    return argument.size() > 1 && argument.startsWith(u'-');
}

UsageError unknownOption(const QString &typed)
{
    return UsageError(QStringLiteral("Невідомий параметр «%1».").arg(shownInput(typed)) + helpHint);
}

// The verb is the first word that is no option and no option's value; options
// may come before it. One that no command line takes is refused here, for what
// follows it may be its value or the verb.
QString verbWord(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == endOfOptions)
            return arguments.value(i + 1);
        if (!isOption(argument))
            return argument;
        const QString name = optionName(argument);
        const OptionSpec *option = anyOption(name);
        if (!option && name != u"h")
            throw unknownOption(argument);
        if (option && option->takesValue() && !argument.contains(u'='))
            ++i;
    }
    return {};
}

// Why Qt's parser refused a line whose options it knows: a flag given a value,
// or a value missing at the end.
UsageError malformed(const QStringList &arguments, const VerbSpec &verb)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != endOfOptions; ++i) {
        const QString &argument = arguments[i];
        if (!isOption(argument))
            continue;
        const QString name = optionName(argument);
        const OptionSpec *option = verb.option(name) ? verb.option(name) : commonOption(name == u"h" ? QStringLiteral("help") : name);
        if (!option)
            continue;
        if (!option->takesValue() && argument.contains(u'='))
            return UsageError(QStringLiteral("Параметр --%1 не приймає значення.").arg(option->name));
        if (option->takesValue() && !argument.contains(u'=') && i + 1 == arguments.size())
            return UsageError(QStringLiteral("Після --%1 потрібне значення.").arg(option->name));
        if (option->takesValue() && !argument.contains(u'='))
            ++i;
    }
    return UsageError(QStringLiteral("Командний рядок не прочитано.") + helpHint);
}

// The argument that named an unknown option, as it was typed.
QString typedOption(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != endOfOptions; ++i)
        if (isOption(arguments[i]) && optionName(arguments[i]) == name)
            return arguments[i];
    return QStringLiteral("--") + name;
}

} // namespace

QDate Invocation::dateOption(const QString &name) const
{
    if (!options.contains(name))
        return {};
    try {
        return dates::parseIsoDate(option(name), QStringLiteral("--") + name);
    } catch (const Error &error) {
        throw UsageError(error.message(), error.detail());
    }
}

std::optional<qint64> Invocation::employeeOption() const
{
    const QString name = QStringLiteral("employee");
    if (!options.contains(name))
        return std::nullopt;
    bool ok = false;
    const qint64 number = option(name).trimmed().toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("«%1» після --employee не є табельним номером.").arg(shownInput(option(name))));
    return number;
}

Invocation Invocation::parse(const QStringList &arguments)
{
    Invocation inv;
    inv.program = arguments.value(0);
    inv.verb = verbWord(arguments);
    const VerbSpec *verb = inv.verb.isEmpty() ? &desktopSpec() : findVerb(inv.verb);
    if (!verb)
        throw UsageError(QStringLiteral("Невідома команда «%1».").arg(shownInput(inv.verb)) + helpHint);

    // Qt's parser, with this verb's options only: "-h" is --help, a single dash
    // names a long option as two do, and "--" ends the options.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QList<OptionSpec> options = optionsOf(*verb);
    for (const OptionSpec &option : options) {
        const QStringList names = option.name == u"help" ? QStringList{option.name, QStringLiteral("h")} : QStringList{option.name};
        parser.addOption(QCommandLineOption(names, option.description, option.valueName));
    }
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            throw malformed(arguments, *verb);
        if (anyOption(unknown.first()))
            throw foreignOption(inv.verb, unknown.first());
        throw unknownOption(typedOption(arguments, unknown.first()));
    }
    QStringList given;
    for (QString name : parser.optionNames()) {
        if (name == u"h")
            name = QStringLiteral("help");
        if (given.contains(name))
            throw UsageError(QStringLiteral("Параметр --%1 задано двічі: залиште один.").arg(name));
        given << name;
    }
    for (const OptionSpec &option : options) {
        if (!parser.isSet(option.name))
            continue;
        if (!option.takesValue())
            inv.flags.insert(option.name);
        else if (option.name == u"database")
            inv.database = parser.value(option.name);
        else
            inv.options.insert(option.name, parser.value(option.name));
    }
    // The first word is the verb, found above.
    inv.words = parser.positionalArguments().mid(inv.verb.isEmpty() ? 0 : 1);
    return inv;
}

bool isCommandLineInvocation(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == endOfOptions) {
            return true; // what follows is words, which only the verbs take
        } else if (arg == u"--database") {
            ++i;
        } else if (arg.startsWith(u"--database=") || arg == QStringLiteral("--") + desktopFlag || arg == u"--verbose") {
            // The desktop program's own, --verbose showing Qt's messages there too.
        } else if (arg.startsWith(u"--") || arg == u"-h") {
            return true;
        } else if (arg.startsWith(u'-')) {
            // Qt's own options (-platform offscreen, -style fusion) belong to the desktop program.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u'-') && !findVerb(arguments[i + 1]))
                ++i;
        } else {
            return true; // a verb, or a word the command line will refuse clearly
        }
    }
    return false;
}

QStringList withoutQtOptions(const QStringList &arguments)
{
    // The options QGuiApplication and QApplication read, with one dash or two.
    static const QStringList withValue{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("session"), QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("title"), QStringLiteral("qwindowicon"), QStringLiteral("icon"), QStringLiteral("display"), QStringLiteral("name"),
        QStringLiteral("style"), QStringLiteral("stylesheet")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync"),
                                   QStringLiteral("testability"), QStringLiteral("widgetcount"), QStringLiteral("qmljsdebugger")};
    QStringList left{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == endOfOptions) {
            left += arguments.mid(i);
            break;
        }
        const QString name = isOption(argument) ? optionName(argument) : QString();
        if (withValue.contains(name) && !argument.contains(u'='))
            ++i;
        else if (!withValue.contains(name) && !flags.contains(name))
            left << argument;
    }
    return left;
}

} // namespace zevra::cli
