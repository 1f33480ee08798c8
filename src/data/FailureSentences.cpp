/*
 * Turns a classified engine failure into a DatabaseError: one Ukrainian sentence for the clerk, a
 * kind that code can branch on, and the context's detail carried along unchanged. sentenceFor() is
 * the way in and switches on the failure's kind. Where the wording depends on a table, column or
 * constraint, a helper picks it, taking titles and limits from Schema so that the text follows the
 * description of the tables. Names the helpers don't recognise end in a more general sentence, so
 * an unfamiliar constraint or table still gives a readable error.
 */
#include "data/FailureSentences.h"

#include "data/AbsenceRules.h"
#include "data/ClosedMonths.h"
#include "data/PersonnelTables.h"
#include "data/Schema.h"

namespace zevra::data {

namespace {

using Kind = EngineFailure::Kind;
using ErrorKind = DatabaseError::Kind;

// The column whose size a constraint holds, if it is one of ours.
const SchemaColumn *columnOfSizeConstraint(const QString &constraint)
{
    // Views and columns without a size are passed over, and letter case is ignored when the names
    // are compared.
    for (const SchemaTable &table : Schema::all())
        for (const SchemaColumn &column : table.columns)
            if (column.size > 0 && !table.isView
                && constraint.compare(Schema::sizeConstraint(table, column), Qt::CaseInsensitive) == 0)
                return &column;
    return nullptr;
}

const SchemaColumn *columnOfRangeConstraint(const QString &constraint)
{
    // For tabel_hour of tabel, both tabel_tabel_hour_range and tabel_hour_range match. Where two
    // tables share a short name, the first in the order of Schema::all() is taken.
    for (const SchemaTable &table : Schema::all())
        for (const SchemaColumn &column : table.columns)
            // sql/ names the first version's checks by the column, later tables' by table and column.
            if (column.hasRange() && !table.isView
                && (constraint.compare(table.nameText() + u'_' + column.nameText() + QStringLiteral("_range"), Qt::CaseInsensitive) == 0
                    || constraint.compare(column.nameText() + QStringLiteral("_range"), Qt::CaseInsensitive) == 0))
                return &column;
    // Null is an ordinary answer: checkSentence() then tries the name as a size constraint.
    return nullptr;
}

// What the clerk calls a column: the grids' titles.
QString columnTitle(const QString &table, const QString &column)
{
    // A column the schema does not describe keeps the name it came with, so the sentence still
    // points at something.
    const SchemaColumn *known = Schema::findColumn(table, column);
    return known ? known->titleText() : column;
}

QString sizedSentence(const SchemaColumn &column)
{
    return QStringLiteral("Текст у полі «%1» задовгий: щонайбільше %2 знаків.").arg(column.titleText()).arg(column.size);
}

QString rangedSentence(const SchemaColumn &column)
{
    // The columns are compared by address, so the argument must be the schema's own entry; a copy
    // would get the general sentence with the field's title.
    if (&column == &Schema::column(u"tabel", u"tabel_hour"))
        return QStringLiteral("Кількість годин має бути цілим числом від %1 до %2.").arg(column.minimum).arg(column.maximum);
    return QStringLiteral("Значення поля «%1» має бути цілим числом від %2 до %3.")
        .arg(column.titleText())
        .arg(column.minimum)
        .arg(column.maximum);
}

QString checkSentence(const QString &constraint)
{
    if (const SchemaColumn *column = columnOfRangeConstraint(constraint))
        return rangedSentence(*column);
    if (const SchemaColumn *column = columnOfSizeConstraint(constraint))
        return sizedSentence(*column);
    // Reached when the name fits neither a range nor a size constraint, so no field or limit can
    // be told.
    return QStringLiteral("Значення не відповідає правилам бази даних.");
}

QString missingSentence(const QString &table, const QString &column)
{
    // PostgreSQL folds unquoted names to lower case while SQLite reports them as declared;
    // lowering here lets tab_N and tab_n meet the same literal. These four columns are decided
    // without looking at the table, which serves only to find a title in the last sentence.
    const QString c = column.toLower();
    if (c == u"tabel_id_nevih")
        return QStringLiteral("Не вказано причину невиходу.");
    if (c == u"tabel_tab_n")
        return QStringLiteral("Не вказано працівника.");
    if (c == u"tab_n")
        return QStringLiteral("Не вказано табельний номер працівника.");
    if (c == u"id_nevih")
        return QStringLiteral("Не вказано номер причини невиходу.");
    return QStringLiteral("Не заповнено обов'язкове поле «%1».").arg(columnTitle(table, column));
}

QString duplicateSentence(const QString &table)
{
    // Only the table decides, not which of its unique values clashed. An empty or other name gets
    // the general sentence.
    const QString t = table.toLower();
    if (t == u"works")
        return QStringLiteral("Працівник з таким табельним номером уже є: номер має бути єдиним.");
    if (t == u"reason")
        return QStringLiteral("Причина невиходу з таким номером уже є: номер має бути єдиним.");
    return QStringLiteral("Такий запис уже є: значення має бути єдиним.");
}

// A foreign key fails the other way round for a row removed (or renumbered)
// and a row that names another: the first is used, the second names none.
QString stillUsedSentence(const FailureContext &context)
{
    // The table and operation come from the statement's context, since the failure kind alone does
    // not tell which side of the key broke. Deleting a reason in use gives the second sentence
    // below; inserting a tabel row with an unknown reason skips the block and gives the last one.
    // An update of tabel is treated like that insert, while an update of works counts as
    // renumbering a used row. The operation must arrive in lower case, because it is compared as
    // it is.
    const QString t = context.table.toLower();
    if (context.operation == u"delete" || (context.operation == u"update" && t != u"tabel")) {
        if (t == u"works")
            return QStringLiteral("Працівника не можна вилучити: на нього записані невиходи в табелі.");
        if (t == u"reason")
            return QStringLiteral("Причину невиходу не можна вилучити: вона використовується в табелі невиходів.");
        if (t == u"units")
            return unitInUseText();
        return QStringLiteral("Запис використовується іншими даними, тому його не можна вилучити.");
    }
    if (t == u"units" || t == u"employee_record")
        return QStringLiteral("Немає підрозділу з таким кодом: оберіть наявний у довіднику підрозділів.");
    return QStringLiteral("Немає такого працівника або такої причини невиходу: оберіть наявні.");
}

QString textTooLongSentence(const QString &most)
{
    // The limit is text taken from the failure and may be absent. The field is not known here, so
    // unlike sizedSentence() this names none.
    if (most.isEmpty())
        return QStringLiteral("Текст задовгий для свого поля.");
    return QStringLiteral("Текст задовгий для свого поля: щонайбільше %1 знаків.").arg(most);
}

QString noColumnSentence(const QString &column)
{
    if (column.isEmpty())
        return QStringLiteral("У базі даних немає потрібного стовпця.");
    return QStringLiteral("У базі даних немає стовпця «%1».").arg(column);
}

} // namespace

DatabaseError sentenceFor(const EngineFailure &failure, const FailureContext &context)
{
    const QString &detail = context.detail;
    const QString &location = context.location;
    // Shared by the cases below so that each error built here carries the same detail beside its
    // sentence.
    const auto error = [&](const QString &sentence, ErrorKind kind) { return DatabaseError(sentence, detail, kind); };
    switch (failure.kind) {
    case Kind::LostConnection:
        return error(QStringLiteral("Немає з'єднання з сервером бази даних. Перевірте сервер і повторіть дію."), ErrorKind::Connection);
    // For this kind and the next, the subject holds the refusal raised by a trigger, and the class
    // that owns the rule makes the whole error from it, kind included.
    case Kind::ClosedMonth:
        return ClosedMonths::refusalOf(failure.subject);
    case Kind::AbsenceRule:
        return AbsenceRules::refusalOf(failure.subject);
    case Kind::Duplicate:
        return error(duplicateSentence(failure.table), ErrorKind::Constraint);
    case Kind::StillUsed:
        return error(stillUsedSentence(context), ErrorKind::Constraint);
    case Kind::Check:
        return error(checkSentence(failure.subject), ErrorKind::Constraint);
    case Kind::Missing:
        return error(missingSentence(failure.table, failure.subject), ErrorKind::Constraint);
    case Kind::TextTooLong:
        return error(textTooLongSentence(failure.subject), ErrorKind::Constraint);
    case Kind::OutOfRange:
        // This kind needs failure.column set, as it is dereferenced here; the field is null by
        // default, so a classifier that picks OutOfRange must fill it in.
        return error(rangedSentence(*failure.column), ErrorKind::Constraint);
    case Kind::UnfitValue:
        return error(QStringLiteral("Значення не підходить для поля бази даних."), ErrorKind::Constraint);
    case Kind::NotAnInteger:
        return error(QStringLiteral("Значення не підходить для поля бази даних: потрібне ціле число."), ErrorKind::Constraint);
    case Kind::NoTable:
        return error(QStringLiteral("У базі даних немає таблиці «%1».").arg(failure.subject), ErrorKind::Schema);
    case Kind::NoColumn:
        return error(noColumnSentence(failure.subject), ErrorKind::Schema);
    case Kind::OutOfMemory:
        return error(outOfMemoryText(), ErrorKind::Other);
    case Kind::ServerDiskFull:
        return error(QStringLiteral("Зміни не записано: на сервері бази даних немає місця на диску. Повідомте адміністратора сервера."),
                     ErrorKind::Other);
    case Kind::Busy:
        return error(QStringLiteral("База даних зайнята іншим користувачем. Повторіть дію трохи згодом."), ErrorKind::Busy);
    // From here on the sentences concern the database file, and most name it by the context's
    // location.
    case Kind::NotADatabase:
        return error(QStringLiteral("Файл «%1» не є базою даних Зевра або пошкоджений.").arg(location), ErrorKind::Connection);
    case Kind::ReadOnly:
        return error(QStringLiteral("Немає дозволу змінювати базу даних «%1».").arg(location), ErrorKind::Connection);
    case Kind::DiskFull:
        return error(QStringLiteral("Зміни не записано: на диску немає місця для бази даних «%1». Звільніть місце й повторіть дію.").arg(location),
                     ErrorKind::Other);
    case Kind::FileUnusable:
        return error(QStringLiteral("Не вдалося прочитати або записати файл бази даних «%1».").arg(location), ErrorKind::Connection);
    // Leaves the switch for the general error below. With no default label, a compiler that checks
    // enum switches can point out a kind added later without a sentence.
    case Kind::Unknown:
        break;
    }
    return error(QStringLiteral("Помилка бази даних."), ErrorKind::Other);
}

} // namespace zevra::data
