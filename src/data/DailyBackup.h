#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace zevra::data {

// The desktop program's copy of a SQLite database once a day, in a folder
// beside it (base.db.backups/), one file per day named by its date; the
// newest `kept` stay, the older ones go. A day's first start finds no copy of
// that day there, which is all there is to know: no other record is kept.
class DailyBackup
{
public:
    static constexpr int kept = 10;

    explicit DailyBackup(const QString &databaseFile);

    QString folder() const;
    QString fileFor(const QDate &day) const;
    bool isDue(const QDate &today) const;
    // The copies there are, oldest first.
    QStringList copies() const;

    // Makes today's copy (readable by its owner only, in a folder only the
    // owner may enter) and removes the oldest beyond `kept`. Opens connections
    // of its own only, so it may run in a thread of its own. Throws zevra::Error.
    QString make(const QDate &today) const;

private:
    QString m_databaseFile;
};

} // namespace zevra::data
