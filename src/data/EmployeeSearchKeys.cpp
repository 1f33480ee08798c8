#include "data/EmployeeSearchKeys.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/RowSearch.h"
#include "data/Schema.h"

#include <QSqlQuery>

#include <limits>

namespace zevra::data {

namespace {

// The letters whose folded form differs, as the engine folds them: Latin and
// Cyrillic capitals (Ukrainian, Russian, Belarusian), each to the form
// RowSearch::searchKey gives it. Employees' names are written in these.
QList<QPair<QChar, QChar>> foldedLetters()
{
    QList<QPair<QChar, QChar>> letters;
    const auto add = [&](char16_t first, char16_t last) {
        for (char16_t c = first; c <= last; ++c)
            letters.append({QChar(c), QChar(c).toCaseFolded()});
    };
    add(u'A', u'Z');
    add(u'\u0400', u'\u042F');
    add(u'\u0490', u'\u0490');
    return letters;
}

// The apostrophes RowSearch takes as one, each but the first.
QString otherApostrophes()
{
    QString others;
    for (const QChar c : {QChar(0x2019), QChar(0x02BC), QChar(0x0060)}) {
        Q_ASSERT(RowSearch::isApostrophe(c));
        others += c;
    }
    return others;
}

QString keyColumns() { return QStringLiteral("tab_N, surname_key, name_key"); }

// The replacements of one fold, a letter or an apostrophe each, as SQLite runs them.
using Replacements = QList<QPair<QString, QString>>;

Replacements sqliteReplacements()
{
    Replacements replacements;
    // SQLite folds ASCII itself (lower()).
    for (const auto &[upper, folded] : foldedLetters())
        if (upper.unicode() > 0x7F)
            replacements.append({QString(upper), QString(folded)});
    for (const QChar c : otherApostrophes())
        replacements.append({QString(c), QStringLiteral("'")});
    return replacements;
}

QString replaced(QString expression, const Replacements &replacements)
{
    for (const auto &[from, to] : replacements)
        expression = QStringLiteral("replace(%1, %2, %3)").arg(expression, Dialect::quoteText(from), Dialect::quoteText(to));
    return expression;
}

// The keys of the rows of `source` (a table, or a subquery naming tab_N,
// f_rab and name_rab) as tab_N, surname_key, name_key. SQLite has no
// translate() and its parser nests a few dozen calls at most, so there the
// replacements run in stages, a subquery each.
QString keyedRows(const QString &source, bool sqlite)
{
    if (!sqlite) {
        QString from, to;
        for (const auto &[upper, folded] : foldedLetters()) {
            from += upper;
            to += folded;
        }
        const QString apostrophes = otherApostrophes();
        from += apostrophes;
        to += QString(apostrophes.size(), u'\'');
        const auto key = [&](const char *column) {
            return QStringLiteral("translate(trim(%1), %2, %3)").arg(QLatin1String(column), Dialect::quoteText(from), Dialect::quoteText(to));
        };
        return QStringLiteral("SELECT tab_N, %1, %2 FROM %3").arg(key("f_rab"), key("name_rab"), source);
    }
    constexpr int perStage = 16;
    const Replacements all = sqliteReplacements();
    QString rows = QStringLiteral("SELECT tab_N, lower(trim(f_rab)) AS surname_key, lower(trim(name_rab)) AS name_key FROM %1").arg(source);
    for (qsizetype first = 0; first < all.size(); first += perStage) {
        const Replacements stage = all.mid(first, perStage);
        rows = QStringLiteral("SELECT tab_N, %1 AS surname_key, %2 AS name_key FROM (%3) AS folded")
                   .arg(replaced(QStringLiteral("surname_key"), stage), replaced(QStringLiteral("name_key"), stage), rows);
    }
    return rows;
}

// The trigger's new row as a source of keyedRows().
QString newRow() { return QStringLiteral("(SELECT NEW.tab_N AS tab_N, NEW.f_rab AS f_rab, NEW.name_rab AS name_rab) AS new_row"); }

void createSqliteTriggers(Database &db)
{
    const QString put = QStringLiteral("INSERT OR REPLACE INTO works_search (%1) %2;").arg(keyColumns(), keyedRows(newRow(), true));
    const QString drop = QStringLiteral("DELETE FROM works_search WHERE tab_N = OLD.tab_N;");
    db.exec(QStringLiteral("CREATE TRIGGER works_search_insert AFTER INSERT ON works BEGIN %1 END").arg(put));
    db.exec(QStringLiteral("CREATE TRIGGER works_search_update AFTER UPDATE OF tab_N, f_rab, name_rab ON works BEGIN %1 %2 END").arg(drop, put));
    db.exec(QStringLiteral("CREATE TRIGGER works_search_delete AFTER DELETE ON works BEGIN %1 END").arg(drop));
}

void createServerTrigger(Database &db)
{
    db.exec(QStringLiteral("CREATE FUNCTION zevra_works_search() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                           "BEGIN\n"
                           "  IF TG_OP IN ('UPDATE', 'DELETE') THEN DELETE FROM works_search WHERE tab_N = OLD.tab_N; END IF;\n"
                           "  IF TG_OP IN ('INSERT', 'UPDATE') THEN\n"
                           "    INSERT INTO works_search (%1) %2 ON CONFLICT (tab_N) DO UPDATE\n"
                           "      SET surname_key = EXCLUDED.surname_key, name_key = EXCLUDED.name_key;\n"
                           "  END IF;\n"
                           "  RETURN NULL;\n"
                           "END\n"
                           "$body$")
                .arg(keyColumns(), keyedRows(newRow(), false)));
    db.exec(QStringLiteral("CREATE TRIGGER zevra_works_search AFTER INSERT OR UPDATE OR DELETE ON works "
                           "FOR EACH ROW EXECUTE FUNCTION zevra_works_search()"));
}

// A key's range in the index: every text that starts with it, compared by
// code points on either engine, whatever the server's collation.
QString prefixCondition(const QString &column, bool sqlite)
{
    const QString compared = sqlite ? column : column + QStringLiteral(" COLLATE \"C\"");
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(compared);
}

// Past every text that starts with `key`.
QString pastPrefix(const QString &key) { return key + QString::fromUcs4(U"\U0010FFFF"); }

QList<qint64> numbersByNumber(const Database &db, const QString &key, const QString &from)
{
    // The numbers that start with the digits typed, as ranges of the key:
    // 12, 120–129, 1200–1299, … up to the largest number the column holds.
    constexpr qint64 largest = std::numeric_limits<qint32>::max();
    const qint64 exact = key.toLongLong();
    if ((key.startsWith(u'0') && key.size() > 1) || exact > largest)
        return {};
    QStringList ranges{QStringLiteral("tab_N = ?")};
    QVariantList values{exact};
    for (qint64 low = exact * 10, width = 10; exact > 0 && low <= largest; low *= 10, width *= 10) {
        ranges << QStringLiteral("tab_N BETWEEN ? AND ?");
        values << low << qMin(low + width - 1, largest);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT tab_N FROM %1 WHERE %2 ORDER BY tab_N").arg(from, ranges.join(QStringLiteral(" OR "))), values);
    QList<qint64> found;
    while (q.next()) {
        const qint64 number = q.value(0).toLongLong();
        if (number == exact)
            found.prepend(number);
        else
            found << number;
    }
    return found;
}

QList<qint64> numbersByName(const Database &db, const QString &key, const QString &within)
{
    const bool sqlite = db.dialect().isSqlite();
    const QString surname = prefixCondition(QStringLiteral("s.surname_key"), sqlite);
    const QString join = within.isEmpty() ? QString() : QStringLiteral(" JOIN %1 w ON w.tab_N = s.tab_N").arg(within);
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.tab_N, CASE WHEN %1 THEN 0 ELSE 1 END AS by_name FROM works_search s%2 "
                                         "WHERE %1 OR %3 ORDER BY by_name, s.tab_N")
                              .arg(surname, join, prefixCondition(QStringLiteral("s.name_key"), sqlite)),
                          {key, pastPrefix(key), key, pastPrefix(key), key, pastPrefix(key)});
    QList<qint64> found;
    while (q.next())
        found << q.value(0).toLongLong();
    return found;
}

} // namespace

void EmployeeSearchKeys::createTable(Database &db)
{
    const bool sqlite = db.dialect().isSqlite();
    db.exec(Schema::createStatement(Schema::table(u"works_search"), sqlite));
    const QString collated = sqlite ? QString() : QStringLiteral(" COLLATE \"C\"");
    db.exec(QStringLiteral("CREATE INDEX works_search_surname ON works_search (surname_key%1)").arg(collated));
    db.exec(QStringLiteral("CREATE INDEX works_search_name ON works_search (name_key%1)").arg(collated));
    db.exec(QStringLiteral("INSERT INTO works_search (%1) %2").arg(keyColumns(), keyedRows(QStringLiteral("works"), sqlite)));
    if (sqlite)
        createSqliteTriggers(db);
    else
        createServerTrigger(db);
}

QStringList EmployeeSearchKeys::serverFunctions() { return {QStringLiteral("zevra_works_search()")}; }

QList<qint64> EmployeeSearchKeys::find(const Database &db, const QString &typed, const QString &within)
{
    const QString key = RowSearch::searchKey(typed);
    if (key.isEmpty())
        return {};
    bool isNumber = true;
    for (const QChar c : key)
        isNumber = isNumber && c.isDigit() && c.unicode() < 0x80;
    if (isNumber)
        return key.size() > 10 ? QList<qint64>() : numbersByNumber(db, key, within.isEmpty() ? QStringLiteral("works") : within);
    return numbersByName(db, key, within);
}

} // namespace zevra::data
