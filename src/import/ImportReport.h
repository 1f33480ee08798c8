#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zevra::import {

// What an import did with the rows that did not fit the Zevra database as
// they were, what it left behind, and how many rows it read and wrote.
class ImportReport
{
public:
    enum class Severity {
        Kept,   // the rows were carried over by a stated rule
        Stop,   // the rows cannot be carried over: nothing is written
    };

    struct Issue
    {
        Severity severity;
        QString table;
        QList<qint64> rows;   // 1-based, in the file's order; empty: the table as a whole
        QString text;
    };

    // The tables the counts are kept for, in the order they are shown.
    static const QStringList &tables();

    void keep(const QString &table, const QList<qint64> &rows, const QString &text);
    void stop(const QString &table, const QList<qint64> &rows, const QString &text);
    // Something of the file that is not carried over, and why.
    void leaveOut(const QString &text) { m_leftOut << text; }

    void setRead(const QString &table, qint64 count) { m_read[table] = count; }
    void setWritten(const QString &table, qint64 count) { m_written[table] = count; }
    void clearWritten() { m_written.clear(); }

    bool isStopped() const;
    const QList<Issue> &issues() const { return m_issues; }
    QList<Issue> issues(Severity severity) const;
    qint64 read(const QString &table) const { return m_read.value(table); }
    qint64 written(const QString &table) const { return m_written.value(table); }

    // "tabel, рядки 3, 7: ..." lines under their headings, then the counts.
    QString text() const;

    // "рядок 3", "рядки 3 і 7", "рядки 3, 7 і 9".
    static QString rowsText(const QList<qint64> &rows);
    // "1 рядок", "3 рядки", "11 рядків": the number with its Ukrainian word.
    static QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

private:
    QList<Issue> m_issues;
    QStringList m_leftOut;
    QMap<QString, qint64> m_read;
    QMap<QString, qint64> m_written;
};

} // namespace zevra::import
