#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace zevra::help {

// F1 anywhere in the program: asks the help viewer for the topic of the window
// the key was pressed in, whichever of its controls has the focus, by that
// window's "helpKeyword". A window without one gets nothing; an open menu
// gets the contents page. Installed on the application by installHelp().
class HelpKeyFilter : public QObject
{
    Q_OBJECT

public:
    HelpKeyFilter(const QString &helpFile, QObject *parent = nullptr);

    const QString &helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &helpFile) { m_helpFile = helpFile; }

    // The window whose keyword F1 in `widget` asks for: its own window, or,
    // for a drop-down list or other popup, the window that opened it.
    static QWidget *helpWindowFor(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_helpFile;
};

} // namespace zevra::help
