#pragma once

#include "dates/DateFormat.h"

#include <QLocale>
#include <QString>
#include <QVariantList>
#include <functional>

namespace zevra::data {

class Database;

// Sees each statement a connection sends, with its values, just before the
// engine runs it, connection set-up and transactions included. The benchmarks
// replay what one operation sent through the engine's own command-line client,
// to measure what the engine alone needs.
using StatementObserver = std::function<void(const Database &, const QString &sql, const QVariantList &values)>;

// Whom a connection serves, given as it is opened: each connection has its
// own, so that one process may serve several users (a server, a test of two).
struct Session
{
    // Who the changes made through it are logged as from its first statement
    // (an upgrade on opening included): "cli:root" for a command; empty until
    // a clerk signs in.
    QString login;
    // None by default.
    StatementObserver observer;
    // How the user writes numbers typed into its fields: the program's locale
    // (from the environment) unless the front-end knows the user's own.
    QLocale locale = dates::appLocale();
};

} // namespace zevra::data
