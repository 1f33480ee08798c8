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
    // The list as wide as its longest name (within the screen), each name whole.
    void setNamesWhole(bool whole) { m_namesWhole = whole; }

    explicit LookupEditor(QWidget *parent = nullptr);

    // Fills the list from the lookup of `field` and selects the key's name.
    void load(const data::Field &field, const QVariant &currentKey);
    // The key stored for the chosen name; null when nothing is chosen.
    QVariant currentKey() const;
    int indexOfKey(const QVariant &key) const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_namesWhole = false;
};

} // namespace zevra::widgets
