#include "reportengine/PdfWriter.h"

#include "reportengine/PrintableReport.h"
#include "reportengine/SavedFile.h"

#include <QPdfWriter>

namespace zevra::reports {

int writePdf(PrintableReport &report, const QString &fileName, const PrintProgress &progress)
{
    SavedFile file(fileName);
    int pages = 0;
    {
        QPdfWriter writer(&file.device());
        if (!report.reportTitle().isEmpty())
            writer.setTitle(report.reportTitle());
        writer.setCreator(QStringLiteral("Зевра"));
        writer.setResolution(600);
        pages = report.print(writer, progress);
    }
    file.commit();
    return pages;
}

} // namespace zevra::reports
