#pragma once

class QLabel;
class QWidget;

namespace zevra::widgets {

// A caption names the widget it stands over or beside, for a screen reader as
// for a sighted clerk: the caption's buddy (Alt and its letter go there), and
// the widget's accessible name, the caption's words without the mnemonic's
// ampersand or a closing colon. Grids need the name itself: Qt's table
// interface does not look for a buddy.
void nameByCaption(QLabel *caption, QWidget *named);

} // namespace zevra::widgets
