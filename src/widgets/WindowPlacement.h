#pragma once

class QWidget;

namespace zevra::widgets {

// Puts a top-level window in the middle of the screen it will appear on, in
// place of Qt's default of centring a dialog on its parent. The middle is that
// of the window as the desktop draws it, title bar and border included.
void centreOnScreen(QWidget *window);

// Puts a window exactly over the middle of another, as drawn.
void centreOn(QWidget *window, const QWidget *over);

} // namespace zevra::widgets
