#include "widgets/MessageBoxes.h"

#include "widgets/ErrorHandler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTranslator>

namespace zevra::widgets {

namespace {

MessageBoxes::Interceptor &interceptor()
{
    static MessageBoxes::Interceptor handler;
    return handler;
}

// Qt names the button that opens a box's detailed text in English; the
// program has no other translation, so it answers those two texts itself.
class DetailsButtonTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QMessageBox") != 0)
            return {};
        if (qstrcmp(sourceText, "Show Details...") == 0)
            return QStringLiteral("Показати подробиці…");
        if (qstrcmp(sourceText, "Hide Details...") == 0)
            return QStringLiteral("Сховати подробиці…");
        return {};
    }
};

void installDetailsButtonTexts()
{
    static QPointer<DetailsButtonTexts> installed;
    if (installed)
        return;
    installed = new DetailsButtonTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}

} // namespace

void MessageBoxes::setInterceptor(Interceptor handler) { interceptor() = std::move(handler); }

QMessageBox::StandardButton MessageBoxes::show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton, const QString &detail)
{
    if (interceptor())
        return interceptor()(Shown{icon, applicationTitle(), text, buttons, detail});
    installDetailsButtonTexts();
    QMessageBox box(icon, applicationTitle(), text, buttons, parent);
    box.setObjectName(QStringLiteral("zevraMessage"));
    box.setDetailedText(detail);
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

bool MessageBoxes::confirmDelete(QWidget *parent, bool inUkrainian)
{
    if (inUkrainian)
        return show(parent, QMessageBox::Question, QStringLiteral("Вилучити запис?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    return show(parent, QMessageBox::Question, QStringLiteral("Delete record?"), QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Cancel) == QMessageBox::Ok;
}

QMessageBox::StandardButton MessageBoxes::askSave(QWidget *parent)
{
    return show(parent, QMessageBox::Question, QStringLiteral("Зберегти зміни?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

} // namespace zevra::widgets
