#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace zevra::test {

// The rows `query` gives from where it stands, each as "TABLE:value|value|…",
// sorted: two databases hold the same rows of a table when these are equal.
QStringList rowsAsText(QSqlQuery &query, const QString &table);

} // namespace zevra::test
