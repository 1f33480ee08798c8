#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QKeyEvent;
class QLineEdit;

namespace zevra::data {
class RowSearch;
}

namespace zevra::widgets {

class DataGrid;

// Finding one employee among thousands in a grid of employees. Ctrl+F opens a
// small box over the grid ("Прізвище або табельний номер"); each keystroke
// moves the grid's current row to the first match, as a click on that row
// would (a row in edit elsewhere is posted first; a refusal closes the box). F3 and
// Shift+F3 go to the next and the previous match, Esc or Enter closes the box
// and leaves the row where it is. In a read-only grid, letters typed in the
// surname column open the box with them. A search never changes data.
class GridFinder : public QObject
{
    Q_OBJECT
public:
    GridFinder(DataGrid *grid, const QString &numberField, const QString &surnameField, const QString &nameField);
    ~GridFinder() override;
    // For a grid of employees (works, Now_works): by tab_N, f_rab, name_rab.
    static GridFinder *forEmployees(DataGrid *grid);

    QLineEdit *box() const { return m_box; }
    void open(const QString &typed = {});
    void close();
    void findNext();
    void findPrevious();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    bool step(int direction);
    void place();
    bool startsSearchFromGrid(const QKeyEvent *key) const;

    QPointer<DataGrid> m_grid;
    QLineEdit *m_box;
    QString m_numberField;
    QString m_surnameField;
    QString m_nameField;
    std::unique_ptr<data::RowSearch> m_search;
    QList<qint64> m_matches;
    int m_at = -1;
};

} // namespace zevra::widgets
