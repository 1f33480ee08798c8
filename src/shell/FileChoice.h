#pragma once

#include <QString>

class QWidget;

namespace zevra::shell {

// An existing file the clerk picks, starting in the home folder; empty when
// the clerk cancels.
QString chooseExistingFile(QWidget *parent, const QString &title, const QString &filter);

} // namespace zevra::shell
