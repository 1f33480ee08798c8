#include "import/LegacyData.h"

namespace zevra::import {

int LegacyTable::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const LegacyTable *LegacyFile::table(const QString &name) const
{
    for (const LegacyTable &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace zevra::import
