#include "PeakMemory.h"

#include <QFile>
#include <QRegularExpression>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace zevra::bench {

qint64 peakMemory()
{
#if defined(Q_OS_LINUX)
    // VmHWM follows resetPeakMemory(); getrusage's ru_maxrss never comes down.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        static const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s+(\\d+)\\s+kB"), QRegularExpression::MultilineOption);
        const auto match = hwm.match(QString::fromLatin1(status.readAll()));
        if (match.hasMatch())
            return match.captured(1).toLongLong() * 1024;
    }
#endif
#if defined(Q_OS_UNIX)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
#if defined(Q_OS_MACOS)
        return qint64(usage.ru_maxrss); // bytes there
#else
        return qint64(usage.ru_maxrss) * 1024;
#endif
    }
#endif
    return -1;
}

void resetPeakMemory()
{
#if defined(Q_OS_LINUX)
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
#endif
}

} // namespace zevra::bench
