#include "widgets/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zevra::widgets {

namespace {

// The few texts of Qt's dialogs that its Ukrainian translation leaves in
// English (the file dialog's kind of a folder); asked first, it answers only
// for them, and every other text goes on to Qt's own translation.
class MissingUkrainianTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 && qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("Тека");
        return {};
    }
};

} // namespace

bool installQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    if (locale.language() == QLocale::Ukrainian)
        QCoreApplication::installTranslator(new MissingUkrainianTexts(&app));
    return true;
}

} // namespace zevra::widgets
