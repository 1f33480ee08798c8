#pragma once

class QCoreApplication;
class QLocale;

namespace zevra::widgets {

// Qt's own texts (the print and file dialogs, a text field's context menu,
// the standard buttons) in the language of `locale`, from the translations
// installed beside Qt (qtbase_uk.qm for Ukrainian), and for Ukrainian the few
// texts that translation leaves in English. Returns false where there are
// none for it, and Qt keeps its English.
bool installQtTranslations(QCoreApplication &app, const QLocale &locale);

} // namespace zevra::widgets
