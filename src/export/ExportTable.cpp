#include "export/ExportTable.h"

namespace zevra::exports {

void ExportBook::forEachRow(const RowSink &sink) const
{
    for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet)
        for (const ExportRow &row : sheets[sheet].rows)
            sink(int(sheet), row);
    if (fill)
        fill(sink);
}

ExportBook ExportBook::held() const
{
    ExportBook book{title, period, sheets, {}, paging};
    if (fill)
        fill([&book](int sheet, const ExportRow &row) { book.sheets[sheet].rows.push_back(row); });
    return book;
}

} // namespace zevra::exports
