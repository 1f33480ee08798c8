#pragma once

namespace zevra::shell {

// The windows name the fonts of the machines the clerks used ("MS Sans Serif",
// "Arial", "Times New Roman", "Book Antiqua"); where those are missing they
// render with the free fonts of the same metrics. Call once, before the first
// window is created.
void installFontSubstitutions();

} // namespace zevra::shell
