#pragma once

#include <QString>
#include <QStringList>

namespace zevra::data {

// The statements of one of our schema scripts, in order: whole-line `--`
// comments dropped, split at each `;`. Our scripts hold no `;` in a text.
QStringList sqlScriptStatements(const QString &script);

} // namespace zevra::data
