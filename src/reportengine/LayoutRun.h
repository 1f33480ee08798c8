#pragma once

#include "reportengine/ReportLayout.h"

#include <optional>

namespace zevra::reports {

// A report being laid out page by page, so that the first page can be shown,
// and each page drawn, before the last one exists. A page is handed out once
// it is finished; what depends on the number of pages ("Сторінка N з M") is
// added only when that number is known.
class LayoutRun
{
public:
    virtual ~LayoutRun() = default;

    QSizeF paper{210, 297};
    QMarginsF margins{10, 10, 10, 10};

    // The next page, or nothing once the report has been laid out whole.
    virtual std::optional<LayoutPage> nextPage() = 0;
    // Adds what a page carries once the count is final.
    virtual void finishPage(LayoutPage &page, int index, int count) const = 0;

    // The rest of the run gathered into a whole layout, each page finished.
    ReportLayout takeAll();
};

} // namespace zevra::reports
