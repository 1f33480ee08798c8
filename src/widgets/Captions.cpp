#include "widgets/Captions.h"

#include <QLabel>
#include <QRegularExpression>

namespace zevra::widgets {

void nameByCaption(QLabel *caption, QWidget *named)
{
    caption->setBuddy(named);
    QString words = caption->text();
    words.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    words = words.trimmed();
    if (words.endsWith(u':'))
        words.chop(1);
    named->setAccessibleName(words);
}

} // namespace zevra::widgets
