#include "cli/Terminal.h"

#include "base/Platform.h"

#include <QTextStream>
#include <cstdio>
#include <string>

namespace zevra::cli {

QString readLine(const QString &prompt, bool hidden)
{
    // Echo goes before the prompt shows, so that no key typed at once is seen.
    platform::EchoOff echo(hidden);
    if (!prompt.isEmpty()) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Whole, NUL included: the caller decides what a NUL means.
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

} // namespace zevra::cli
