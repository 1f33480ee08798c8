#include "reportengine/LayoutRun.h"

namespace zevra::reports {

ReportLayout LayoutRun::takeAll()
{
    ReportLayout whole;
    whole.paper = paper;
    whole.margins = margins;
    while (std::optional<LayoutPage> page = nextPage())
        whole.pages.push_back(std::move(*page));
    const int count = whole.pageCount();
    for (int i = 0; i < count; ++i)
        finishPage(whole.pages[i], i, count);
    return whole;
}

} // namespace zevra::reports
