#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace zevra::widgets {

// Every message box of the program goes through here, so that it carries the
// application title and tests can see and answer it. A box is shown modally
// with the object name "zevraMessage".
class MessageBoxes
{
public:
    // `detail` (the engine's own words, for whoever supports the clerk) waits
    // behind the box's "Показати подробиці…"; the text stays the clerk's sentence.
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                            const QString &detail = {});
    // A plain message: no icon, one OK button.
    static void inform(QWidget *parent, const QString &text);
    // "Delete record?" with OK and Cancel, the question of the first grids; in
    // Ukrainian, "Вилучити запис?" with Так and Ні, that of the later windows' grids.
    static bool confirmDelete(QWidget *parent, bool inUkrainian = false);
    // "Зберегти зміни?" with Так, Ні, Скасувати: Yes, No or Cancel.
    static QMessageBox::StandardButton askSave(QWidget *parent);

    // Tests may take over: the handler sees each box and gives the button pressed.
    struct Shown
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QString detail;
    };
    using Interceptor = std::function<QMessageBox::StandardButton(const Shown &)>;
    static void setInterceptor(Interceptor interceptor);
};

} // namespace zevra::widgets
