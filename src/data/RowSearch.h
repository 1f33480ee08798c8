#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <vector>

namespace zevra::data {

class Dataset;

// Finds employees among a dataset's rows as a clerk types (a dataset fetched
// on demand fetches the rest at the first search): digits by
// the personnel number (exactly first, then as its start), text by the start
// of the surname, then by the start of the name, without regard to letter
// case and with the apostrophes ' ’ ʼ taken as one. The rows are read into
// search keys once, and again after the dataset's rows change; a search then
// looks at keys in memory only, never at the widgets.
class RowSearch
{
public:
    RowSearch(Dataset &dataset, const QString &numberField, const QString &surnameField, const QString &nameField);
    ~RowSearch();
    RowSearch(const RowSearch &) = delete;
    RowSearch &operator=(const RowSearch &) = delete;

    // The matching rows in the order a clerk visits them.
    QList<int> matches(const QString &typed) const;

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
    int fieldIndex(const QString &name) const;

    Dataset &m_dataset;
    int m_number;
    int m_surname;
    int m_name;
    mutable std::vector<Keys> m_keys;
    mutable bool m_stale = true;
    QList<QMetaObject::Connection> m_watch;
};

} // namespace zevra::data
