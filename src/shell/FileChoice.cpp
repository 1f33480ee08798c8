#include "shell/FileChoice.h"

#include <QDir>
#include <QFileDialog>

namespace zevra::shell {

QString chooseExistingFile(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent, title, QDir::homePath(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace zevra::shell
