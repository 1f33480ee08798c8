#include "gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zevra::gui {

QStringList installQtTranslations(const QLocale &locale)
{
    // "qt" gathers qtbase and the other modules' catalogues; the help viewer's is apart.
    static const char *const catalogues[] = {"qt", "qt_help"};
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList loaded;
    for (const char *catalogue : catalogues) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), directory)
            && QCoreApplication::installTranslator(translator)) {
            loaded << translator->filePath();
        } else {
            delete translator;
        }
    }
    return loaded;
}

} // namespace zevra::gui
