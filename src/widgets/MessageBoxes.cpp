#include "widgets/MessageBoxes.h"

#include "widgets/ErrorHandler.h"

#include <QAbstractButton>
#include <QApplication>

namespace zevra::widgets {

namespace {

MessageBoxes::Interceptor &interceptor()
{
    static MessageBoxes::Interceptor handler;
    return handler;
}

} // namespace

void MessageBoxes::setInterceptor(Interceptor handler) { interceptor() = std::move(handler); }

QMessageBox::StandardButton MessageBoxes::show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    if (interceptor())
        return interceptor()(Shown{icon, applicationTitle(), text, buttons});
    QMessageBox box(icon, applicationTitle(), text, buttons, parent);
    box.setObjectName(QStringLiteral("zevraMessage"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Так"));
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(QStringLiteral("Ні"));
    // Beside OK the texts stay in the English of the question they answer ("Delete record?").
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(buttons & QMessageBox::Yes ? QStringLiteral("Скасувати") : QStringLiteral("Cancel"));
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("OK"));
    return QMessageBox::StandardButton(box.exec());
}

void MessageBoxes::inform(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::NoIcon, text, QMessageBox::Ok);
}

bool MessageBoxes::confirmDelete(QWidget *parent)
{
    return show(parent, QMessageBox::Question, QStringLiteral("Delete record?"), QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Cancel) == QMessageBox::Ok;
}

QMessageBox::StandardButton MessageBoxes::askSave(QWidget *parent)
{
    return show(parent, QMessageBox::Question, QStringLiteral("Зберегти зміни?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

} // namespace zevra::widgets
