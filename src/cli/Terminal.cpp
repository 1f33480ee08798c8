#include "cli/Terminal.h"

#include <QTextStream>
#include <cstdio>
#include <iterator>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace zevra::cli {

namespace {

#ifndef Q_OS_WIN
// The terminal as it was before the hidden prompt, for a signal that ends the
// program there (Ctrl+C): its echo comes back before the program goes.
termios echoingTerminal{};
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

void restoreEchoAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &echoingTerminal);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &newline, 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

// Turns echo off for as long as it lives (the one platform-specific seam of the command line).
class EchoOff
{
public:
    explicit EchoOff(bool active)
    {
#ifdef Q_OS_WIN
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        m_active = active && GetConsoleMode(m_handle, &m_mode);
        if (m_active)
            SetConsoleMode(m_handle, m_mode & ~ENABLE_ECHO_INPUT);
#else
        m_active = active && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            echoingTerminal = m_saved;
            for (const int &signal : endingSignals) {
                struct sigaction action{};
                action.sa_handler = restoreEchoAndEnd;
                sigemptyset(&action.sa_mask);
                sigaction(signal, &action, &m_previous[&signal - endingSignals]);
            }
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
#endif
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_handle, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
        for (const int &signal : endingSignals)
            sigaction(signal, &m_previous[&signal - endingSignals], nullptr);
#endif
        std::fputs("\n", stderr);
    }

private:
    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_handle;
    DWORD m_mode = 0;
#else
    termios m_saved{};
    struct sigaction m_previous[std::size(endingSignals)]{};
#endif
};

} // namespace

QString readLine(const QString &prompt, bool hidden)
{
    // Echo goes before the prompt shows, so that no key typed at once is seen.
    EchoOff echo(hidden);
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
