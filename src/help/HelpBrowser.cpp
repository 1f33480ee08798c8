#include "help/HelpBrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace zevra::help {

namespace {

bool isHelpUrl(const QUrl &url) { return url.scheme() == QLatin1String("qthelp"); }

} // namespace

HelpBrowser::HelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // Links are followed here (or handed to the desktop in doSetSource).
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (!isHelpUrl(name))
        return QTextBrowser::loadResource(type, name);
    QByteArray data;
    if (m_engine)
        data = m_engine->fileData(name);
    if (data.isEmpty() && type == QTextDocument::HtmlResource) {
        // A page the file lacks gets a page that says so, not a blank.
        return QStringLiteral("<html><head><title>Розділ не знайдено</title></head><body>"
                              "<h1>Розділ не знайдено</h1><p>У файлі довідки немає сторінки «%1».</p>"
                              "</body></html>")
            .arg(name.path().toHtmlEscaped());
    }
    return data;
}

void HelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (!name.isRelative() && !isHelpUrl(name)) {
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::doSetSource(name, type);
}

} // namespace zevra::help
