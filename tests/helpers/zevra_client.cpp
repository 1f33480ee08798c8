// A second user of a Zevra database, in a process of its own, driven line by
// line through standard input. Every command answers exactly one line:
//   ok [value]                  done
//   error <Kind> <message>      refused; Kind is the DatabaseError kind or Validation
// and `post-many` answers one "ack N" line for each row it has posted, which is
// written and flushed only after the post returned, so a test that kills the
// process knows which rows the data layer acknowledged.
//
//   zevra_client DATABASE
//   open TABLE | locate FIELD VALUE | set FIELD VALUE | get FIELD | state
//   append | edit | post | cancel | remove | refresh | rows
//   sql STATEMENT | sleep MS | post-many TAB_N FIRST COUNT | quit
//   begin | range TAB_N REASON FIRST LAST (ISO dates; answers the rows written) | commit
#include "app/AbsenceRangeEntry.h"
#include "data/Database.h"
#include "base/Errors.h"
#include "data/TableObject.h"
#include "data/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace zevra;
using namespace zevra::data;
using zevra::app::AbsenceRange;
using zevra::app::AbsenceRangeEntry;
using zevra::app::AbsenceRangeResult;

namespace {

// Straight to the descriptor: nothing of an answer may wait in a buffer when the process is killed.
void answer(const QString &line)
{
    QByteArray bytes = line.toUtf8();
    bytes.replace('\n', ' ');
    bytes += '\n';
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

QString kindName(DatabaseError::Kind kind)
{
    switch (kind) {
    case DatabaseError::Kind::Connection: return QStringLiteral("Connection");
    case DatabaseError::Kind::Busy: return QStringLiteral("Busy");
    case DatabaseError::Kind::Conflict: return QStringLiteral("Conflict");
    case DatabaseError::Kind::Constraint: return QStringLiteral("Constraint");
    case DatabaseError::Kind::Schema: return QStringLiteral("Schema");
    case DatabaseError::Kind::Other: break;
    }
    return QStringLiteral("Other");
}

QString stateName(Dataset::State state)
{
    switch (state) {
    case Dataset::State::Inactive: return QStringLiteral("inactive");
    case Dataset::State::Browse: return QStringLiteral("browse");
    case Dataset::State::Edit: return QStringLiteral("edit");
    case Dataset::State::Insert: return QStringLiteral("insert");
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: zevra_client DATABASE\n", stderr);
        return 2;
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::open(QString::fromLocal8Bit(argv[1]));
    } catch (const DatabaseError &e) {
        answer(QStringLiteral("error %1 %2").arg(kindName(e.kind()), e.message()));
        return 1;
    }
    answer(QStringLiteral("ready"));

    std::unique_ptr<TableObject> table;
    std::unique_ptr<Transaction> held; // begun by "begin", kept open across commands until "commit"
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        const QString command = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        const QString first = rest.section(u' ', 0, 0);
        const QString second = rest.section(u' ', 1);
        try {
            auto requireTable = [&]() -> TableObject & {
                if (!table)
                    throw Error(QStringLiteral("no table is open"));
                return *table;
            };
            if (command == u"quit") {
                answer(QStringLiteral("ok"));
                break;
            } else if (command == u"open") {
                table = std::make_unique<TableObject>(db.get());
                table->setObjectName(rest);
                table->setTableName(rest);
                table->open();
                answer(QStringLiteral("ok %1").arg(table->rowCount()));
            } else if (command == u"locate") {
                const int row = requireTable().locate(first, second);
                if (row < 0)
                    throw Error(QStringLiteral("no row where %1 = %2").arg(first, second));
                table->moveTo(row);
                answer(QStringLiteral("ok %1").arg(row));
            } else if (command == u"set") {
                requireTable().fieldByName(first)->setAsString(second);
                answer(QStringLiteral("ok"));
            } else if (command == u"get") {
                answer(QStringLiteral("ok %1").arg(requireTable().fieldByName(rest)->asString()));
            } else if (command == u"state") {
                answer(QStringLiteral("ok %1").arg(stateName(requireTable().state())));
            } else if (command == u"rows") {
                answer(QStringLiteral("ok %1").arg(requireTable().rowCount()));
            } else if (command == u"append") {
                requireTable().append();
                answer(QStringLiteral("ok"));
            } else if (command == u"edit") {
                requireTable().edit();
                answer(QStringLiteral("ok"));
            } else if (command == u"post") {
                requireTable().post();
                answer(QStringLiteral("ok"));
            } else if (command == u"cancel") {
                requireTable().cancel();
                answer(QStringLiteral("ok"));
            } else if (command == u"remove") {
                requireTable().remove();
                answer(QStringLiteral("ok"));
            } else if (command == u"refresh") {
                requireTable().refresh();
                answer(QStringLiteral("ok %1").arg(table->rowCount()));
            } else if (command == u"sql") {
                QSqlQuery q = db->exec(rest);
                answer(q.next() ? QStringLiteral("ok %1").arg(q.value(0).toString()) : QStringLiteral("ok"));
            } else if (command == u"sleep") {
                QThread::msleep(first.toULong());
                answer(QStringLiteral("ok"));
            } else if (command == u"begin") {
                held = std::make_unique<Transaction>(*db, Database::Lock::Write);
                answer(QStringLiteral("ok"));
            } else if (command == u"commit") {
                if (!held)
                    throw Error(QStringLiteral("no transaction is open"));
                held->commit();
                held.reset();
                answer(QStringLiteral("ok"));
            } else if (command == u"range") {
                const QStringList args = rest.split(u' ');
                const QDate from = QDate::fromString(args.value(2), Qt::ISODate);
                AbsenceRangeEntry entry(*db, from);
                int written = 0;
                for (const AbsenceRangeResult &result :
                     entry.write(AbsenceRange{{args.value(0).toInt()}, args.value(1).toInt(), from, QDate::fromString(args.value(3), Qt::ISODate)}))
                    written += result.written;
                answer(QStringLiteral("ok %1").arg(written));
            } else if (command == u"post-many") {
                // Rows of one employee on consecutive days from 1 January 2000: day N is row N.
                const int tabN = first.toInt();
                const int from = second.section(u' ', 0, 0).toInt();
                const int count = second.section(u' ', 1, 1).toInt();
                TableObject tabel(db.get());
                tabel.setObjectName(QStringLiteral("tabel"));
                tabel.setTableName(QStringLiteral("tabel"));
                tabel.setServerFilter(QStringLiteral("1 = 0"), {});
                tabel.open();
                for (int n = from; n < from + count; ++n) {
                    tabel.append();
                    tabel.fieldByName(QStringLiteral("tabel_tab_N"))->setValue(tabN);
                    tabel.fieldByName(QStringLiteral("tabel_data"))->setAsDateTime(QDateTime(QDate(2000, 1, 1).addDays(n), QTime(0, 0)));
                    tabel.fieldByName(QStringLiteral("tabel_id_nevih"))->setValue(1);
                    tabel.fieldByName(QStringLiteral("tabel_hour"))->setValue(n % 25);
                    tabel.post();
                    answer(QStringLiteral("ack %1").arg(n));
                }
                answer(QStringLiteral("ok"));
            } else {
                answer(QStringLiteral("error Other unknown command %1").arg(command));
            }
        } catch (const DatabaseError &e) {
            answer(QStringLiteral("error %1 %2").arg(kindName(e.kind()), e.message()));
        } catch (const ValidationError &e) {
            answer(QStringLiteral("error Validation %1").arg(e.message()));
        } catch (const Error &e) {
            answer(QStringLiteral("error Other %1").arg(e.message()));
        }
    }
    return 0;
}
