#include "cli/Commands.h"

namespace zevra::cli {

int reportCommand(const Invocation &, QTextStream &)
{
    throw Error(QStringLiteral("Звіти з командного рядка ще не вміє ця версія."));
}

} // namespace zevra::cli
