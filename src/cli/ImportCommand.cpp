#include "cli/Commands.h"

namespace zevra::cli {

int importCommand(const Invocation &, QTextStream &)
{
    throw Error(QStringLiteral("Перенесення даних зі старої бази Access ще не вміє ця версія."));
}

} // namespace zevra::cli
