#pragma once

class QWidget;

namespace zevra::widgets {

// Puts a top-level window in the middle of the screen it will appear on, in
// place of Qt's default of centring a dialog on its parent.
void centreOnScreen(QWidget *window);

} // namespace zevra::widgets
