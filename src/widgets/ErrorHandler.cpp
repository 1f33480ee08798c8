#include "widgets/ErrorHandler.h"

#include "base/Errors.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

namespace zevra::widgets {

QString applicationTitle() { return QStringLiteral("Зевра та аналіз невиходів"); }

QString withFullStop(const QString &text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void showError(const QString &text, QWidget *parent, const QString &detail)
{
    MessageBoxes::show(parent, QMessageBox::Critical, withFullStop(text), QMessageBox::Ok, QMessageBox::NoButton, detail);
}

void showCurrentException(QWidget *parent)
{
    try {
        throw;
    } catch (const Abort &) {
        // Already explained to the user, or cancelled by them.
    } catch (const Error &error) {
        // The clerk reads our sentence; the engine's text, often English, is for whoever supports them.
        showError(error.message(), parent, error.detail());
    } catch (const std::bad_alloc &) {
        showError(outOfMemoryText(), parent);
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()), parent);
    } catch (...) {
        showError(QStringLiteral("Невідома помилка"), parent);
    }
}

} // namespace zevra::widgets
