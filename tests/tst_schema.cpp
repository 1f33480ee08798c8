// zevra-test: both-engines
// data::Schema against the database the engine's own DDL creates: every table,
// view and column with its type, size, range, nullability and key, as the
// engine's catalog reports them, and nothing in the database that Schema
// lacks. A size or a column changed in one place only fails here.
#include "TestDatabase.h"

#include "data/Schema.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

using namespace zevra;
using namespace zevra::data;
using zevra::test::TestDatabase;

namespace {

// The item of a catalog list with that name, as the engines match names.
template <typename Item>
Item *named(QList<Item> &items, const QString &name)
{
    for (Item &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// A column as the engine's catalog describes it.
struct EngineColumn
{
    QString name;
    QString type;
    bool notNull = false;
    bool primaryKey = false;
    int size = 0;               // 0: the engine holds it to none
    QString sizeConstraint;     // SQLite: the name of the CHECK that holds the size
    int minimum = 0, maximum = 0;
};

struct EngineTable
{
    QString name;
    bool isView = false;
    QList<EngineColumn> columns;

    EngineColumn *find(const QString &column) { return named(columns, column); }
};

void readSqliteCatalog(Database &db, QList<EngineTable> &tables)
{
    static const QRegularExpression sizeCheck(
        QStringLiteral(R"((?:CONSTRAINT\s+(\w+)\s+)?CHECK\s*\(\s*length\((\w+)\)\s*<=\s*(\d+)\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rangeCheck(QStringLiteral(R"((\w+)\s+BETWEEN\s+(-?\d+)\s+AND\s+(-?\d+))"),
                                               QRegularExpression::CaseInsensitiveOption);
    QSqlQuery list = db.exec(QStringLiteral("SELECT name, type, sql FROM sqlite_master "
                                            "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                            "ORDER BY name"));
    QList<QString> definitions;
    while (list.next()) {
        tables << EngineTable{list.value(0).toString(), list.value(1).toString() == u"view", {}};
        definitions << list.value(2).toString();
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        EngineTable &table = tables[i];
        QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.name));
        while (info.next())
            table.columns << EngineColumn{info.value(1).toString(), info.value(2).toString(), info.value(3).toInt() != 0,
                                          info.value(5).toInt() != 0};
        for (auto m = sizeCheck.globalMatch(definitions[i]); m.hasNext();) {
            const auto match = m.next();
            EngineColumn *column = table.find(match.captured(2));
            QVERIFY2(column, qPrintable(QStringLiteral("%1: size check on an unknown column %2").arg(table.name, match.captured(2))));
            column->size = match.captured(3).toInt();
            column->sizeConstraint = match.captured(1);
        }
        for (auto m = rangeCheck.globalMatch(definitions[i]); m.hasNext();) {
            const auto match = m.next();
            EngineColumn *column = table.find(match.captured(1));
            QVERIFY2(column, qPrintable(QStringLiteral("%1: range check on an unknown column %2").arg(table.name, match.captured(1))));
            column->minimum = match.captured(2).toInt();
            column->maximum = match.captured(3).toInt();
        }
    }
}

void readPostgresCatalog(Database &db, QList<EngineTable> &tables)
{
    QSqlQuery list = db.exec(QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                                            "WHERE table_schema = current_schema() ORDER BY table_name"));
    while (list.next())
        tables << EngineTable{list.value(0).toString(), list.value(1).toString() == u"VIEW", {}};
    const auto table = [&](const QString &name) { return named(tables, name); };

    QSqlQuery columns = db.exec(QStringLiteral("SELECT table_name, column_name, data_type, character_maximum_length, is_nullable "
                                               "FROM information_schema.columns WHERE table_schema = current_schema() "
                                               "ORDER BY table_name, ordinal_position"));
    while (columns.next()) {
        EngineTable *owner = table(columns.value(0).toString());
        QVERIFY(owner);
        owner->columns << EngineColumn{columns.value(1).toString(), columns.value(2).toString(),
                                       columns.value(4).toString() == u"NO", false,
                                       columns.value(3).isNull() ? 0 : columns.value(3).toInt()};
    }

    QSqlQuery keys = db.exec(QStringLiteral("SELECT c.table_name, k.column_name FROM information_schema.table_constraints c "
                                            "JOIN information_schema.key_column_usage k "
                                            "  ON k.constraint_schema = c.constraint_schema AND k.constraint_name = c.constraint_name "
                                            "WHERE c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema()"));
    while (keys.next()) {
        EngineTable *owner = table(keys.value(0).toString());
        QVERIFY(owner && owner->find(keys.value(1).toString()));
        owner->find(keys.value(1).toString())->primaryKey = true;
    }

    // PostgreSQL keeps BETWEEN as the two comparisons.
    static const QRegularExpression rangeCheck(QStringLiteral(R"(\((\w+) >= (-?\d+)\) AND \(\1 <= (-?\d+)\))"));
    QSqlQuery checks = db.exec(QStringLiteral("SELECT conrelid::regclass::text, pg_get_constraintdef(oid) FROM pg_constraint "
                                              "WHERE contype = 'c' AND connamespace = current_schema()::regnamespace"));
    while (checks.next()) {
        const auto match = rangeCheck.match(checks.value(1).toString());
        if (!match.hasMatch())
            continue;
        EngineTable *owner = table(checks.value(0).toString());
        QVERIFY(owner && owner->find(match.captured(1)));
        EngineColumn *column = owner->find(match.captured(1));
        column->minimum = match.captured(2).toInt();
        column->maximum = match.captured(3).toInt();
    }
}

// How each engine's DDL spells a column of a type.
QString engineType(const SchemaColumn &column, bool postgres)
{
    switch (column.type) {
    case FieldType::Integer: return postgres ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case FieldType::SmallInt: return postgres ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
    case FieldType::Text:
        return !postgres ? QStringLiteral("TEXT") : column.size > 0 ? QStringLiteral("character varying") : QStringLiteral("text");
    case FieldType::DateTime: return postgres ? QStringLiteral("timestamp without time zone") : QStringLiteral("TEXT");
    case FieldType::Float: return postgres ? QStringLiteral("double precision") : QStringLiteral("REAL");
    }
    return {};
}

// The first version's catalog as text, a line per object, in a stable order:
// on SQLite each object's statement with its spacing and comments set aside; on
// PostgreSQL its columns, constraints, indexes and views as the server reports them.
QStringList firstVersionCatalog(TestDatabase &t)
{
    QStringList lines;
    const auto add = [&](const QString &sql) {
        QSqlQuery q = t.db().exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            lines << values.join(u'|');
        }
    };
    if (!t.isPostgres()) {
        QSqlQuery q = t.db().exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                 "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
        static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
        static const QRegularExpression space(QStringLiteral("\\s+"));
        static const QRegularExpression spaceByPunctuation(QStringLiteral("\\s*([(),])\\s*"));
        while (q.next()) {
            QString sql = q.value(3).toString();
            sql = sql.remove(comment).replace(space, QStringLiteral(" ")).replace(spaceByPunctuation, QStringLiteral("\\1")).trimmed();
            lines << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), sql}.join(u'|');
        }
        return lines;
    }
    add(QStringLiteral("SELECT table_name, column_name, ordinal_position, data_type, character_maximum_length, is_nullable, "
                       "column_default FROM information_schema.columns WHERE table_schema = current_schema() "
                       "ORDER BY table_name, ordinal_position"));
    add(QStringLiteral("SELECT conrelid::regclass::text, conname, contype, pg_get_constraintdef(oid) FROM pg_constraint "
                       "WHERE connamespace = current_schema()::regnamespace ORDER BY 1, 2"));
    add(QStringLiteral("SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() ORDER BY 1, 2"));
    add(QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = current_schema() ORDER BY 1"));
    return lines;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> t;
    QList<EngineTable> catalog;

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        if (t->isPostgres())
            readPostgresCatalog(t->db(), catalog);
        else
            readSqliteCatalog(t->db(), catalog);
    }
    void cleanup()
    {
        catalog.clear();
        t.reset();
    }

    void tableMatchesEngine_data()
    {
        QTest::addColumn<QString>("table");
        for (const SchemaTable &table : Schema::all())
            QTest::newRow(table.name) << table.nameText();
    }
    void tableMatchesEngine()
    {
        QFETCH(QString, table);
        const SchemaTable &schema = Schema::table(table);
        if (!Schema::isOn(schema, !t->isPostgres()))
            QSKIP("a table of the server only");
        EngineTable *engine = named(catalog, table);
        QVERIFY2(engine, qPrintable(QStringLiteral("the database has no %1").arg(table)));
        QCOMPARE(engine->isView, schema.isView);

        QStringList engineOrder, schemaOrder;
        for (const EngineColumn &c : engine->columns)
            engineOrder << c.name.toLower();
        for (const SchemaColumn &c : schema.columns)
            schemaOrder << c.nameText().toLower();
        QCOMPARE(engineOrder, schemaOrder);

        QStringList differences;
        const auto differ = [&](const SchemaColumn &c, const char *what, const QVariant &engineValue, const QVariant &schemaValue) {
            if (engineValue != schemaValue)
                differences << QStringLiteral("%1.%2 %3: the engine has %4, Schema %5")
                                   .arg(table, c.nameText(), QLatin1String(what), engineValue.toString(), schemaValue.toString());
        };
        for (const SchemaColumn &c : schema.columns) {
            const EngineColumn &e = *engine->find(c.nameText());
            differ(c, "type", e.type, engineType(c, t->isPostgres()));
            // SQLite holds a view's texts to no size: the table's checks do.
            if (!schema.isView || t->isPostgres())
                differ(c, "size", e.size, c.size);
            if (!t->isPostgres() && c.size > 0 && !schema.isView)
                differ(c, "size constraint", e.sizeConstraint, Schema::sizeConstraint(schema, c));
            if (schema.isView)
                continue; // a view's nullability and keys are its table's
            differ(c, "range", QStringLiteral("%1..%2").arg(e.minimum).arg(e.maximum),
                   QStringLiteral("%1..%2").arg(c.minimum).arg(c.maximum));
            differ(c, "not null", e.notNull, c.notNull);
            differ(c, "primary key", e.primaryKey, c.primaryKey);
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    void databaseHasNothingSchemaLacks()
    {
        QStringList unknown;
        for (const EngineTable &table : catalog) {
            const SchemaTable *schema = Schema::findTable(table.name);
            if (!schema) {
                unknown << table.name;
                continue;
            }
            for (const EngineColumn &column : table.columns)
                if (!schema->findColumn(column.name))
                    unknown << table.name + u'.' + column.name;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
        const auto onThisEngine = std::count_if(Schema::all().begin(), Schema::all().end(),
                                                [&](const SchemaTable &table) { return Schema::isOn(table, !t->isPostgres()); });
        QCOMPARE(catalog.size(), qsizetype(onThisEngine));
    }

    // The engine takes exactly the characters Schema allows, counted as
    // characters (an emoji is one), and refuses one more with the column's
    // title and size.
    void textSizeIsTheEngines_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const SchemaTable &table : Schema::all())
            for (const SchemaColumn &column : table.columns)
                // A column that names another table's key holds that key's values, sized there.
                if (column.size > 0 && !table.isView && !column.references)
                    QTest::newRow(qPrintable(table.nameText() + u'.' + column.nameText())) << table.nameText() << column.nameText();
    }
    void textSizeIsTheEngines()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const SchemaTable &schema = Schema::table(table);
        const SchemaColumn &sized = schema.column(column);
        // The other columns the row must have, each with a value of its type.
        QStringList names{sized.nameText()};
        QVariantList required;
        for (const SchemaColumn &c : schema.columns)
            if (c.notNull && &c != &sized) {
                names << c.nameText();
                // A required timesheet code names one the seeded codes hold.
                required << (c.references && QLatin1String(c.references) == QLatin1String("timesheet_code(code_letter)")
                                 ? QVariant(QStringLiteral("В"))
                             : c.type == FieldType::DateTime ? QVariant(QStringLiteral("2026-01-01"))
                             : c.type == FieldType::Text   ? QVariant(QStringLiteral("x"))
                                                           : QVariant(1));
            }
        t->exec(QStringLiteral("DELETE FROM %1").arg(table));
        // A required column that names an employee names employee 1.
        const bool namesEmployee = std::any_of(schema.columns.begin(), schema.columns.end(), [](const SchemaColumn &c) {
            return c.notNull && c.references && QLatin1String(c.references) == QLatin1String("works(tab_N)");
        });
        if (namesEmployee)
            t->exec(QStringLiteral("INSERT INTO works (tab_N) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM works WHERE tab_N = 1)"));
        // One that names a unit names unit "x", as a required text holds.
        const bool namesUnit = std::any_of(schema.columns.begin(), schema.columns.end(), [](const SchemaColumn &c) {
            return c.notNull && c.references && QLatin1String(c.references) == QLatin1String("units(unit_code)");
        });
        if (namesUnit)
            t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) SELECT 'x', 'x' WHERE NOT EXISTS (SELECT 1 FROM units WHERE unit_code = 'x')"));
        // One that names a role or a login's role names "x" too.
        const auto names_ = [&](const char *referred) {
            return std::any_of(schema.columns.begin(), schema.columns.end(), [&](const SchemaColumn &c) {
                return c.notNull && c.references && QLatin1String(c.references) == QLatin1String(referred);
            });
        };
        if (names_("role_kind(role_code)") || names_("user_role(ur_login)"))
            t->exec(QStringLiteral("INSERT INTO role_kind (role_code, role_title) SELECT 'x', 'x' WHERE NOT EXISTS (SELECT 1 FROM role_kind WHERE role_code = 'x')"));
        if (names_("user_role(ur_login)"))
            t->exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) SELECT 'x', 'x' WHERE NOT EXISTS (SELECT 1 FROM user_role WHERE ur_login = 'x')"));
        // One that names a kind of leave names kind 1.
        const bool namesLeaveKind = std::any_of(schema.columns.begin(), schema.columns.end(), [](const SchemaColumn &c) {
            return c.notNull && c.references && QLatin1String(c.references) == QLatin1String("leave_kind(lk_id)");
        });
        if (namesLeaveKind)
            t->exec(QStringLiteral("INSERT INTO leave_kind (lk_id, lk_name, lk_days, lk_codes, lk_everyone, lk_calendar_year) "
                                   "SELECT 1, 'x', 1, 'x', 0, 0 WHERE NOT EXISTS (SELECT 1 FROM leave_kind WHERE lk_id = 1)"));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString fits = emoji + QString(sized.size - 1, u'ж');
        t->exec(insert, QVariantList{fits} + required);
        QCOMPARE(t->scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).toString(), fits);

        t->exec(QStringLiteral("DELETE FROM %1").arg(table));
        try {
            t->exec(insert, QVariantList{fits + u'ж'} + required);
            QFAIL("a text one character too long was stored");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.kind(), DatabaseError::Kind::Constraint);
            // PostgreSQL names the size alone; SQLite's check names the column too.
            const QString expected = t->isPostgres()
                                       ? QStringLiteral("Текст задовгий для свого поля: щонайбільше %1 знаків.").arg(sized.size)
                                       : QStringLiteral("Текст у полі «%1» задовгий: щонайбільше %2 знаків.").arg(sized.titleText()).arg(sized.size);
            QCOMPARE(error.message(), expected);
        }
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0);
    }

    // The first version made from Schema is the one older programs made from
    // their own DDL, object for object, on both engines: the fixtures are the
    // catalogs of that DDL, read as this test reads them.
    void firstVersionIsTheOneOlderProgramsMade()
    {
        TestDatabase generated(false);
        for (const QString &statement : Schema::firstVersionStatements(!generated.isPostgres()))
            generated.exec(statement);
        QFile older(QStringLiteral(ZEVRA_SOURCE_DIR "/tests/fixtures/first-version-catalog-%1.txt")
                        .arg(generated.isPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite")));
        QVERIFY(older.open(QIODevice::ReadOnly));
        const QStringList catalog = firstVersionCatalog(generated);
        QVERIFY(catalog.size() >= 9); // five tables, three indexes, the view
        QCOMPARE(catalog.join(u'\n') + u'\n', QString::fromUtf8(older.readAll()));
    }

    // The change log's window filters by a table's title, typed into the log's own column of table names.
    void titlesFitTheChangeLog()
    {
        const int size = Schema::table(u"change_log").column(u"table_name").size;
        for (const SchemaTable &table : Schema::all())
            QVERIFY2(table.titleText().size() <= size, qPrintable(table.titleText()));
    }

    void namesMatchWithoutRegardToCase()
    {
        QCOMPARE(Schema::findTable(u"NOW_WORKS"), &Schema::table(u"Now_works"));
        const SchemaColumn *number = Schema::findColumn(u"Works", u"TAB_n");
        QVERIFY(number);
        QCOMPARE(number->nameText(), QStringLiteral("tab_N"));
        QCOMPARE(Schema::column(u"tabel", u"TABEL_HOUR").titleText(), QStringLiteral("Години"));
        // A column without a title is called by its name.
        QCOMPARE(Schema::column(u"users", u"USER_PASW").titleText(), QStringLiteral("user_pasw"));
    }

    void unknownNamesAreRefused()
    {
        QVERIFY(!Schema::findTable(u"workers"));
        QVERIFY(!Schema::findColumn(u"works", u"tabel_hour"));
        QVERIFY(!Schema::findColumn(u"nowhere", u"tab_N"));
        QVERIFY_THROWS_EXCEPTION(Error, Schema::table(u"workers"));
        QVERIFY_THROWS_EXCEPTION(Error, Schema::column(u"reason", u"name_rab"));
    }

    void tablesComeBeforeTheView()
    {
        QCOMPARE(Schema::tableNames(), (QStringList{QStringLiteral("works"), QStringLiteral("reason"), QStringLiteral("tabel"),
                                                     QStringLiteral("data_per"), QStringLiteral("users")}));
        QVERIFY(Schema::all().back().isView);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
