#include "reportengine/PdfWriter.h"

#include "data/SavedFile.h"
#include "reportengine/PageThread.h"
#include "reportengine/PdfDocument.h"
#include "reportengine/PrintableReport.h"
#include "reportengine/TextShapes.h"

namespace zevra::reports {

namespace {

// The file written page by page on the drawing thread, its fonts and shapes made there.
class PdfPages : public PageWork
{
public:
    PdfPages(PdfFile::Sink write, const LayoutRun &run, const QString &title)
        : m_run(run), m_document(std::move(write), run.paper, title), m_shapes(m_document.shapingDevice())
    {
    }
    void take(LayoutPage &page) override { m_document.addPage(page, m_shapes); }
    void finish() override
    {
        m_document.finishPages(m_run, m_shapes);
        m_document.finish();
    }

private:
    const LayoutRun &m_run;
    PdfDocument m_document;
    TextShapes m_shapes;
};

} // namespace

// Each page is drawn while the next is laid out: only the page count (on every
// page) waits for the last, and it goes into a form each page draws.
int writePdf(PrintableReport &report, const QString &fileName, const PrintProgress &progress)
{
    data::SavedFile file(fileName);
    const std::unique_ptr<LayoutRun> run = report.startLayout();
    int pages = 0;
    {
        const QString title = report.reportTitle();
        PageThread drawing(pagesWaiting, [&] { return std::make_unique<PdfPages>([&file](const QByteArray &bytes) { file.write(bytes); }, *run, title); });
        while (std::optional<LayoutPage> page = run->nextPage()) {
            drawing.push(std::move(*page));
            tellProgress(progress, ++pages, 0);
        }
        drawing.finish();
    }
    for (int i = 0; i < pages; ++i)
        tellProgress(progress, i + 1, pages);
    file.commit();
    return pages;
}

} // namespace zevra::reports
