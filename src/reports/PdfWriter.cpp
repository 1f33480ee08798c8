#include "reports/PdfWriter.h"

#include "base/Errors.h"
#include "reports/OutputFile.h"
#include "reports/PrintableReport.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace zevra::reports {

namespace {

Error unwritable(const QString &fileName, const QString &reason)
{
    return Error(QStringLiteral("Не вдалося записати файл «%1»: %2.").arg(QDir::toNativeSeparators(fileName), reason));
}

} // namespace

int writePdf(PrintableReport &report, const QString &fileName, const QString &databaseFile)
{
    checkOutputFile(fileName, databaseFile);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw unwritable(fileName, file.errorString());
    int pages = 0;
    {
        QPdfWriter writer(&file);
        if (!report.reportTitle().isEmpty())
            writer.setTitle(report.reportTitle());
        writer.setCreator(QStringLiteral("Зевра"));
        writer.setResolution(600);
        pages = report.print(writer);
    }
    if (!file.commit())
        throw unwritable(fileName, file.errorString());
    return pages;
}

} // namespace zevra::reports
