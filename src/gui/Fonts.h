#pragma once

namespace zevra::gui {

// The windows name the fonts of the machines the clerks used ("MS Sans Serif",
// "Arial", "Times New Roman", "Book Antiqua"); where those are missing they
// render with the free fonts of the same metrics. Call before the first window
// or report measures text; calling it again does nothing.
void installFontSubstitutions();

} // namespace zevra::gui
