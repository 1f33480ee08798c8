#pragma once

#include <QComboBox>
#include <QVariant>

namespace zevra::data {
class Field;
}

namespace zevra::widgets {

// The cell editor of a lookup column: the names of the lookup dataset in its
// order, seven at a time, opening on the row's current value. The clerk picks
// a name; typed text is not taken, and the wheel does not change the choice.
class LookupEditor : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int VisibleItems = 7;

    explicit LookupEditor(QWidget *parent = nullptr);

    // Fills the list from the lookup of `field` and selects the key's name.
    void load(const data::Field &field, const QVariant &currentKey);
    // The key stored for the chosen name; null when nothing is chosen.
    QVariant currentKey() const;
    int indexOfKey(const QVariant &key) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace zevra::widgets
