#include "help/HelpRequests.h"

#include "help/HelpViewer.h"

namespace zevra::help {

HelpRequests &HelpRequests::instance()
{
    static HelpRequests requests;
    return requests;
}

void HelpRequests::submit(const HelpRequest &request)
{
    // A long session presses F1 many times; the recent requests are enough.
    constexpr qsizetype kept = 64;
    if (m_history.size() >= kept)
        m_history.removeFirst();
    m_history << request;
    Q_EMIT requested(request);
    HelpViewer::present(request);
}

} // namespace zevra::help
