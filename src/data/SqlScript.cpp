#include "data/SqlScript.h"

namespace zevra::data {

QStringList sqlScriptStatements(const QString &script)
{
    QString code;
    for (const QString &line : script.split(u'\n'))
        if (!line.trimmed().startsWith(u"--"))
            code += line + u'\n';
    QStringList statements;
    for (const QString &statement : code.split(u';', Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    return statements;
}

} // namespace zevra::data
