#include "widgets/ErrorHandler.h"

#include "base/Errors.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace zevra::widgets {

QString applicationTitle() { return QStringLiteral("Зевра та аналіз невиходів"); }

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void showError(const QString &text, QWidget *parent)
{
    MessageBoxes::show(parent, QMessageBox::Critical, withFullStop(text), QMessageBox::Ok);
}

void showCurrentException(QWidget *parent)
{
    try {
        throw;
    } catch (const Abort &) {
        // Already explained to the user, or cancelled by them.
    } catch (const Error &error) {
        // The engine's text goes beneath our own sentence, which gets the full stop.
        showError(error.detail().isEmpty() ? error.message() : withFullStop(error.message()) + QStringLiteral("\n\n") + error.detail(), parent);
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()), parent);
    } catch (...) {
        showError(QStringLiteral("Невідома помилка"), parent);
    }
}

} // namespace zevra::widgets
