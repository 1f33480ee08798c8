#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <vector>

namespace zevra::data {

class Dataset;

// Finds employees among a dataset's rows as a clerk types: digits by
// the personnel number (exactly first, then as its start), text by the start
// of the surname, then by the start of the name, without regard to letter
// case and with the apostrophes ' ’ ʼ taken as one. While the dataset holds
// every row, they are read into search keys once, and again after the
// dataset's rows change, and a search looks at keys in memory only, never at
// the widgets. A dataset fetched on demand with rows still to fetch asks the
// database instead, through the keys it keeps in an index
// (EmployeeSearchKeys), and fetches only as far as the match it goes to.
class RowSearch
{
public:
    RowSearch(Dataset &dataset, const QString &numberField, const QString &surnameField, const QString &nameField);
    ~RowSearch();
    RowSearch(const RowSearch &) = delete;
    RowSearch &operator=(const RowSearch &) = delete;

    // The numbers of the matching employees in the order a clerk visits them.
    QList<qint64> matches(const QString &typed) const;
    // The row of one of them, fetched if need be; -1 if the dataset does not hold it.
    int rowOf(qint64 number) const;

    // Text as the search compares it: case folded, every apostrophe one.
    static QString searchKey(const QString &text);
    // The typewriter apostrophe, the right quotation mark, the letter apostrophe
    // and the backtick: the forms a keyboard, Word or Access typed.
    static bool isApostrophe(QChar c);

private:
    struct Keys
    {
        QString number;
        QString surname;
        QString name;
    };
    void readKeys() const;
    bool keysInMemory() const;
    QList<qint64> matchesInMemory(const QString &key) const;
    int fieldIndex(const QString &name) const;

    Dataset &m_dataset;
    int m_number;
    int m_surname;
    int m_name;
    mutable std::vector<Keys> m_keys;
    mutable QHash<qint64, int> m_rowOfNumber;
    mutable bool m_stale = true;
    QList<QMetaObject::Connection> m_watch;
};

} // namespace zevra::data
