#pragma once

#include <QStyledItemDelegate>

namespace zevra::widgets {

class DataGrid;

// Makes and paints the grid's cell editors: a masked line for dates (the
// locale's separator), a line limited to the field's size for text, the list
// of names for a lookup column. Taking an editor's value into the row and every
// key pressed in an editor belong to the grid.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The value the editor holds: text as typed (a date with its mask's blanks),
    // or a lookup's chosen key.
    static QVariant editorValue(const QWidget *editor);
    // Whether the clerk changed the editor since it opened or was last taken in.
    static bool isEditorModified(const QWidget *editor);
    // The editor's current value becomes its unchanged state.
    static void markEditorTaken(QWidget *editor);
    // Puts back what the editor showed when it opened.
    static void revertEditor(QWidget *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *m_grid;
};

} // namespace zevra::widgets
