#include "Operation.h"

namespace zevra::bench {

namespace {
std::vector<OperationInfo> &registry()
{
    static std::vector<OperationInfo> operations;
    return operations;
}
} // namespace

void Operations::add(OperationInfo info)
{
    auto &operations = registry();
    auto at = operations.end();
    while (at != operations.begin() && (at - 1)->order > info.order)
        --at;
    operations.insert(at, std::move(info));
}

const std::vector<OperationInfo> &Operations::all() { return registry(); }

const OperationInfo *Operations::find(const QString &name)
{
    for (const OperationInfo &info : registry())
        if (info.name == name)
            return &info;
    return nullptr;
}

} // namespace zevra::bench
