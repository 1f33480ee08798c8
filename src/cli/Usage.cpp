#include "cli/Usage.h"

namespace zevra::cli {

namespace {

const QString program = QStringLiteral("zevra");
constexpr int helpWidth = 80;
constexpr int optionColumn = 24;

// The form's words, a bracketed part or an option with its value kept whole:
// lines break between them.
QStringList unbreakable(const QString &form)
{
    QStringList parts;
    QString part;
    int depth = 0;
    for (const QChar c : form) {
        if (c == u' ' && depth == 0) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
            continue;
        }
        depth += c == u'[' ? 1 : c == u']' ? -1 : 0;
        part += c;
    }
    if (!part.isEmpty())
        parts << part;
    // An option stays on the line of its value: "--output ФАЙЛ.pdf".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].startsWith(u"--") && !parts[i].contains(u'[') && parts[i + 1].front().isUpper())
            parts[i] += u' ' + parts.takeAt(i + 1);
    return parts;
}

// Words filled into lines of `width` after `first`, the later lines under `indent` spaces.
QString filled(const QStringList &words, int width, int indent, const QString &first)
{
    QString text = first;
    qsizetype column = first.size();
    bool lineStart = true;
    for (const QString &word : words) {
        if (!lineStart && column + 1 + word.size() > width) {
            text += u'\n' + QString(indent, u' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            text += u' ';
            ++column;
        }
        text += word;
        column += word.size();
        lineStart = false;
    }
    return text + u'\n';
}

QString form(const QString &words, int width, int margin)
{
    const QString start = QString(margin, u' ') + program + u' ';
    return filled(unbreakable(words), width, int(start.size()), start);
}

QString paragraph(const QString &text, int indent)
{
    return filled(text.split(u' ', Qt::SkipEmptyParts), helpWidth, indent, QString(indent, u' '));
}

QString optionLine(const OptionSpec &option)
{
    QString head = QStringLiteral("  --") + option.name;
    if (option.takesValue())
        head += u' ' + option.valueName;
    if (head.size() + 2 > optionColumn)
        return head + u'\n' + paragraph(option.description, optionColumn);
    return filled(option.description.split(u' ', Qt::SkipEmptyParts), helpWidth, optionColumn,
                  head.leftJustified(optionColumn, u' '));
}

// Runs of capitals (with their ' and -) are placeholders, italic; other
// letters and digits are literal words, bold; the brackets, bars and dots between
// stay roman. Hyphens are roff's minus signs; spaces within one part do not
// break.
QString roffPart(const QString &words)
{
    QString text;
    enum class Font { Roman, Bold, Italic } font = Font::Roman;
    auto setFont = [&](Font wanted) {
        if (wanted != font)
            text += wanted == Font::Bold ? QStringLiteral("\\fB") : wanted == Font::Italic ? QStringLiteral("\\fI") : QStringLiteral("\\fR");
        font = wanted;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar c = words[i];
        const bool inPlaceholder = font == Font::Italic && (c == u'\'' || c == u'-') && i + 1 < words.size() && words[i + 1].isUpper();
        if (c.isUpper() || inPlaceholder)
            setFont(Font::Italic);
        else if (c.isLetterOrNumber() || (c == u'-' && (font == Font::Bold || (i + 1 < words.size() && words[i + 1] != u' '))))
            setFont(Font::Bold);
        else
            setFont(Font::Roman);
        if (c == u'-')
            text += QStringLiteral("\\-");
        else if (c == u'\'')
            text += QStringLiteral("\\(aq");
        else if (c == u' ')
            text += QStringLiteral("\\ ");
        else
            text += c;
    }
    setFont(Font::Roman);
    return text;
}

} // namespace

QString usage()
{
    QString text = QStringLiteral("Зевра: облік і аналіз невиходів працівників на роботу.\n\nВикористання:\n");
    for (const QString &words : synopsisForms())
        text += form(words, helpWidth, 2);
    text += QStringLiteral("\nКоманди:\n");
    for (const VerbSpec &verb : verbSpecs())
        text += filled(verb.summary.split(u' ', Qt::SkipEmptyParts), helpWidth, 12, (QStringLiteral("  ") + verb.name).leftJustified(12, u' '));
    text += QStringLiteral("\nПараметри кожної команди:\n");
    for (const OptionSpec &option : commonOptions())
        text += optionLine(option);
    text += u'\n'
            + paragraph(QStringLiteral("Параметри й слова після «--» програма бере як слова, навіть якщо вони починаються з дефіса "
                                       "(zevra backup -- -копія.db). Коди виходу: 0 — виконано, 1 — не вдалося виконати, "
                                       "2 — помилка в командному рядку."),
                        0)
            + u'\n' + paragraph(QStringLiteral("Базу даних задає --database ШЛЯХ до файлу SQLite або postgresql://користувач@сервер:порт/база, "
                                       "або змінна ZEVRA_DATABASE. Пароль до сервера задають лише засобами libpq (файл ~/.pgpass, "
                                       "службовий файл або змінна PGPASSWORD), ніколи в адресі."),
                        0)
            + u'\n' + paragraph(QStringLiteral("Докладніше про команду: zevra help КОМАНДА. Повний опис: man zevra."), 0);
    return text;
}

QString verbHelp(const VerbSpec &verb)
{
    QString text = QStringLiteral("Використання:\n");
    for (const QString &words : verb.synopsis)
        text += form(words, helpWidth, 2);
    text += u'\n' + paragraph(verb.summary, 0);
    if (!verb.options.isEmpty()) {
        text += QStringLiteral("\nПараметри:\n");
        for (const OptionSpec &option : verb.options)
            text += optionLine(option);
    }
    text += QStringLiteral("\nПараметри кожної команди:\n");
    for (const OptionSpec &option : commonOptions())
        text += optionLine(option);
    return text;
}

QString synopsisText(int width)
{
    QString text;
    for (const QString &words : synopsisForms())
        text += form(words, width, 0);
    return text;
}

QString synopsisRoff()
{
    QString text;
    for (const QString &words : synopsisForms())
    {
        QStringList parts;
        for (const QString &part : unbreakable(words))
            parts << roffPart(part);
        text += QStringLiteral(".SY zevra\n") + parts.join(u' ') + QStringLiteral("\n.YS\n");
    }
    return text;
}

} // namespace zevra::cli
