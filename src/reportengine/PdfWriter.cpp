#include "reportengine/PdfWriter.h"

#include "data/SavedFile.h"
#include "reportengine/LayoutPainter.h"
#include "reportengine/PdfDocument.h"
#include "reportengine/PrintableReport.h"
#include "reportengine/TextShapes.h"

#include <optional>

namespace zevra::reports {

int writePdf(PrintableReport &report, const QString &fileName, const PrintProgress &progress)
{
    data::SavedFile file(fileName);
    const std::unique_ptr<LayoutRun> run = report.startLayout();
    PdfDocument document(file.device(), run->paper, report.reportTitle());
    TextShapes shapes(document.shapingDevice());
    const int pages = LayoutPainter::spoolAndDraw(
        *run, PdfDocument::dpi, PdfDocument::dpi, progress, [&](ShapingAhead::Store shaped) { shapes.adopt(std::move(shaped)); },
        [&](const LayoutPage &page) { document.addPage(page, shapes); });
    document.finish();
    file.commit();
    return pages;
}

} // namespace zevra::reports
