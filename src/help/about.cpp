#include "help/about.h"

#include "help/Help.h"
#include "ui_about.h"
#include "help/HelpKeywords.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OpenWindow.h"
#include "widgets/WindowPlacement.h"

#include <QKeyEvent>
#include <QPainter>

TfAbout *fAbout() { return zevra::widgets::openWindow<TfAbout>(); }

TfAbout::TfAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TfAbout>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fAbout"));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fAbout"));
    setFixedSize(343, 256);
    ui->Label4->setText(QStringLiteral(ZEVRA_VERSION));
    connect(ui->bOk, &QPushButton::clicked, this, &TfAbout::bOkClick);
    ui->bOk->setFocus();
}

TfAbout::~TfAbout() = default;

void TfAbout::bOkClick()
{
    zevra::widgets::guarded(this, [&] { accept(); });
}

void TfAbout::keyPressEvent(QKeyEvent *event)
{
    // Only "Ok" closes the dialog: Esc, which a dialog takes for cancel, does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // No title bar and no border of the desktop's: a line of the style's
    // shadow keeps the box apart from the window under it.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace zevra::help {

void showAbout(QWidget *mainWindow)
{
    // Created with the main window as owner and centred on it, shown modally, freed.
    auto dialog = std::make_unique<TfAbout>(mainWindow);
    if (mainWindow)
        zevra::widgets::centreOn(dialog.get(), mainWindow);
    dialog->exec();
}

} // namespace zevra::help
