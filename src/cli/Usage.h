#pragma once

#include "cli/Verbs.h"

#include <QString>

namespace zevra::cli {

// The texts made from the description of the verbs (Verbs.h): the help the
// program prints, README's usage and the manual page's synopsis, so that none
// can say what the parser does not do.

// `zevra help`: every form, every verb's summary, the common options.
QString usage();
// `zevra help VERB`, `zevra VERB --help`: its forms, summary and options.
QString verbHelp(const VerbSpec &verb);
// Every form of the command line, one to a paragraph, wrapped within `width`
// columns with the continuation under the first word after "zevra".
QString synopsisText(int width = 80);
// The same as the manual page's SYNOPSIS section (roff, .SY/.YS).
QString synopsisRoff();

} // namespace zevra::cli
