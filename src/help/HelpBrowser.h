#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

namespace zevra::help {

// Shows the topics of the help file: pages, pictures and the style sheet are
// read from the compiled file through the help engine. A link that leaves the
// help file opens in the desktop's own program.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    void setHelpEngine(QHelpEngineCore *engine) { m_engine = engine; }

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore *m_engine = nullptr;
};

} // namespace zevra::help
