#include "shell/PgPassFile.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace zevra::shell {

namespace {

QString escaped(QString field)
{
    field.replace(u'\\', QStringLiteral("\\\\"));
    field.replace(u':', QStringLiteral("\\:"));
    return field;
}

// The four fields a line is looked up by, as written (escapes kept).
QString key(const QString &line)
{
    int fields = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u':' && ++fields == 4)
            return line.left(i);
    }
    return {};
}

} // namespace

QString PgPassFile::path()
{
    return platform::passwordFilePath();
}

QString PgPassFile::line(const QUrl &url, const QString &password)
{
    const QString host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
    const QString port = url.port() > 0 ? QString::number(url.port()) : QStringLiteral("*");
    const QString user = url.userName().isEmpty() ? QStringLiteral("*") : url.userName();
    return QStringList{escaped(host), escaped(port), escaped(url.path().mid(1)), escaped(user), escaped(password)}.join(u':');
}

void PgPassFile::store(const QUrl &url, const QString &password)
{
    const QString file = path();
    const QString added = line(url, password);
    QStringList lines;
    if (QFile existing(file); existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Error(QStringLiteral("Не вдалося прочитати файл паролів PostgreSQL «%1».").arg(file), existing.errorString());
        for (const QString &kept : QString::fromUtf8(existing.readAll()).split(u'\n')) {
            if (!kept.isEmpty() && key(kept) != key(added))
                lines << kept;
        }
    }
    // First: libpq takes the first line that matches, and a wildcard line
    // further up would otherwise win over this one.
    lines.prepend(added);
    data::SavedFile out(file, data::WrittenFile::PasswordFile);
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    out.commit();
}

} // namespace zevra::shell
