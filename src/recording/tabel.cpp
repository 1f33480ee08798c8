#include "recording/tabel.h"

#include "ui_tabel.h"

#include "app/AbsenceRangeEntry.h"
#include "app/EmployeeRecord.h"
#include "app/LeaveBalance.h"
#include "app/TimesheetRules.h"
#include "data/Access.h"
#include "base/Errors.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "help/HelpKeywords.h"
#include "recording/range.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridFinder.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"

#include <QAction>
#include <QKeyEvent>

using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfTabel *fTabel() { return zevra::widgets::openWindow<TfTabel>(); }

TfTabel::TfTabel(zevra::data::Database &db, const QDate &period, QWidget *parent, const QString &unit)
    : GridDialog(parent), tNowWorks(&db, this), tReason(&db, this), tTabel(&db, this), dsNowWorks(&tNowWorks, this),
      dsTabel(&tTabel, this), ui(std::make_unique<Ui::TfTabel>()),
      m_month(period.isValid() ? zevra::dates::firstDayOfMonth(period) : QDate()), m_unit(unit),
      m_rangeAction(new QAction(QStringLiteral("Невихід на кілька днів…"), this))
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    for (QLabel *label : {ui->Label1, ui->Label2}) {
        label->setFont(pixelFont(QStringLiteral("Book Antiqua"), 16, true));
        label->adjustSize();
    }
    setFixedSize(603, 454);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fTabel"));

    declareData();
    FormCreate();
    // A row still in edit is not lost when the window closes: the clerk is asked.
    addEditedGrid(ui->DBGrid2);
    m_rangeAction->setObjectName(QStringLiteral("rangeAction"));
    m_rangeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_rangeAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_rangeAction, &QAction::triggered, this, [this] { guarded(this, [&] { rangeEntry(); }); });
    ui->DBGrid2->addAction(m_rangeAction);
    ui->DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->DBGrid2->setFocus();
    // Names for a screen reader: the grids have no caption on the form.
    ui->DBGrid1->setAccessibleName(QStringLiteral("Працівники"));
    ui->DBGrid2->setAccessibleName(QStringLiteral("Невиходи працівника"));

    connect(&tNowWorks, &Dataset::currentRowChanged, this, &TfTabel::showLeaveBalance);
    connect(&tTabel, &Dataset::rowsReset, this, &TfTabel::showLeaveBalance);
    connect(&tTabel, &Dataset::rowRemoved, this, &TfTabel::showLeaveBalance);
    connect(&tTabel, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state == Dataset::State::Browse)
            showLeaveBalance();
    });
    showLeaveBalance();
}

TfTabel::~TfTabel() = default;

void TfTabel::declareData()
{
    const zevra::data::SchemaTable &nowWorks = Schema::table(u"Now_works");
    const zevra::data::SchemaTable &reason = Schema::table(u"reason");
    const zevra::data::SchemaTable &tabel = Schema::table(u"tabel");

    tNowWorks.setObjectName(QStringLiteral("tNowWorks"));
    tNowWorks.setTableName(nowWorks.nameText());
    tNowWorks.setReadOnly(true);
    tNowWorks.setPageSize(zevra::data::Dataset::gridPage);
    tNowWorks.addField(nowWorks.column(u"tab_N"));
    tNowWorks.addField(nowWorks.column(u"name_rab"));
    tNowWorks.addField(nowWorks.column(u"f_rab"));
    tNowWorks.addField(nowWorks.column(u"o_rab"));
    tNowWorks.addField(nowWorks.column(u"data_begin"));
    // The working unit's employees: those in it, or a unit under it, on any day of the working month.
    if (!m_unit.isEmpty() && m_month.isValid()) {
        const zevra::app::SqlCondition covered =
            zevra::app::coveredCondition(QStringLiteral("tab_N"), m_unit, m_month, m_month.addMonths(1).addDays(-1));
        tNowWorks.setServerFilter(covered.sql, covered.values);
    } else {
        // No unit chosen: a timekeeper or a viewer still sees only their units' employees.
        const auto seen = zevra::data::Access::employeesSeen(*tNowWorks.database(), QStringLiteral("tab_N"));
        if (!seen.sql.isEmpty())
            tNowWorks.setServerFilter(seen.sql, seen.values);
    }
    dsNowWorks.setObjectName(QStringLiteral("dsNowWorks"));

    tReason.setObjectName(QStringLiteral("tReason"));
    tReason.setTableName(reason.nameText());
    tReason.setReadOnly(true);

    const zevra::data::SchemaColumn &hours = tabel.column(u"tabel_hour");
    tTabel.setObjectName(QStringLiteral("tTabel"));
    tTabel.setTableName(tabel.nameText());
    tTabel.setIndexFieldNames(QStringLiteral("tabel_tab_N;tabel_data"));
    tTabel.setMasterSource(&dsNowWorks);
    tTabel.setMasterFields(QStringLiteral("tab_N"));
    tTabel.addField(tabel.column(u"tabel_tab_N"));
    tTabel.addField(tabel.column(u"tabel_data"));
    tTabel.addField(tabel.column(u"tabel_id_nevih"));
    tTabel.addField(hours)->setRange(hours.minimum, hours.maximum);
    tTabel.addLookupField(QStringLiteral("Name_reason"), 30,
                          {QStringLiteral("tabel_id_nevih"), &tReason, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
    tTabel.setFilterRecord([this](Dataset &d) { return tTabelFilterRecord(d); });
    tTabel.setFiltered(true);
    tTabel.setBeforePost([this](Dataset &d) { tTabelBeforePost(d); });
    tTabel.setBeforeDelete([this](Dataset &d) { tTabelBeforeDelete(d); });
    // The database sends only the working month's rows (ten years of absences
    // stay instant); the filter handler still decides each row exactly.
    if (m_month.isValid()) {
        QString condition = zevra::data::DayPeriod::condition();
        // A row without a date reads as 30.12.1899: it belongs to that month's period.
        if (m_month == zevra::dates::firstDayOfMonth(zevra::dates::zeroDate().date()))
            condition = QStringLiteral("(%1) OR tabel_data IS NULL").arg(condition);
        tTabel.setServerFilter(condition, zevra::data::DayPeriod::month(m_month.year(), m_month.month()).values());
    }
    dsTabel.setObjectName(QStringLiteral("dsTabel"));

    ui->DBGrid1->addColumn(nowWorks.column(u"tab_N"), 62);
    ui->DBGrid1->addColumn(nowWorks.column(u"f_rab"), 108);
    ui->DBGrid1->addColumn(nowWorks.column(u"name_rab"), 109);
    ui->DBGrid1->addColumn(nowWorks.column(u"o_rab"), 122);
    ui->DBGrid1->addColumn(nowWorks.column(u"data_begin"), 115);
    ui->DBGrid1->setDataSource(&dsNowWorks);
    zevra::widgets::GridFinder::forEmployees(ui->DBGrid1);

    ui->DBGrid2->addColumn(tabel.column(u"tabel_data"));
    // The reason's name stands in for its number, under the number's title.
    ui->DBGrid2->addColumn(QStringLiteral("Name_reason"), tabel.column(u"tabel_id_nevih").titleText());
    ui->DBGrid2->addColumn(hours);
    ui->DBGrid2->setDataSource(&dsTabel);
}

// The data objects open once, with the window: one that cannot is reported
// once, and its grid stays empty.
void TfTabel::FormCreate()
{
    for (zevra::data::TableObject *table : {&tNowWorks, &tReason, &tTabel})
        guarded(this, [&] { table->open(); });
    // A closed month is shown as it was closed, for reading only.
    guarded(this, [&] {
        if (m_month.isValid() && zevra::data::ClosedMonths::isClosed(*tTabel.database(), m_month)) {
            ui->DBGrid2->setReadOnly(true);
            // Typing there is told why it changes nothing.
            ui->DBGrid2->installEventFilter(this);
            setWindowTitle(windowTitle() + QStringLiteral(" (закрито)"));
        }
    });
}

// A row without a date reads as 30.12.1899, so it is in the working month only
// when that month is December 1899.
QDate TfTabel::absenceDate(Dataset &dataset)
{
    return dataset.fieldByName(QStringLiteral("tabel_data"))->asDateTime().date();
}

bool TfTabel::isInWorkingMonth(Dataset &dataset) const
{
    return zevra::dates::isInWorkingMonth(absenceDate(dataset), m_month);
}

bool TfTabel::tTabelFilterRecord(Dataset &dataset)
{
    return isInWorkingMonth(dataset);
}

void TfTabel::tTabelBeforePost(Dataset &dataset)
{
    try {
        zevra::app::checkAbsencePost(*dataset.database(), m_month, absenceDate(dataset));
    } catch (const zevra::app::OutsideWorkingMonth &refusal) {
        zevra::widgets::MessageBoxes::inform(this, refusal.message());
        throw zevra::Abort();
    }
}

void TfTabel::tTabelBeforeDelete(Dataset &dataset) { zevra::app::checkAbsenceDelete(*dataset.database(), absenceDate(dataset)); }

bool TfTabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier);
        const bool editing = key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier);
        if (typing || editing) {
            guarded(this, [&] { throw zevra::data::ClosedMonths::refusal(m_month); });
            return true;
        }
    }
    return zevra::widgets::GridDialog::eventFilter(watched, event);
}

void TfTabel::showLeaveBalance()
{
    QString text;
    QString why;
    if (m_month.isValid() && tNowWorks.isActive() && !tNowWorks.isEmpty() && tNowWorks.currentRow() >= 0) {
        const QDate lastDay = m_month.addMonths(1).addDays(-1);
        try {
            const zevra::app::LeaveBalance balance =
                zevra::app::leaveBalance(*tNowWorks.database(), int(tNowWorks.fieldByName(QStringLiteral("tab_N"))->asInteger()), lastDay);
            if (const zevra::app::KindBalance *basic = balance.basic())
                text = QStringLiteral("Залишок відпустки на %1: %2 дн.").arg(zevra::dates::shortDate(lastDay)).arg(basic->left);
        } catch (const zevra::Error &error) {
            // A figure beside the grids is not worth a message box at each move: the reason waits under the mouse.
            text = QStringLiteral("Залишок відпустки: не вдалося обчислити");
            why = error.message();
        }
    }
    ui->leaveBalance->setText(text);
    ui->leaveBalance->setToolTip(why);
}

void TfTabel::rangeEntry()
{
    // The row being typed goes in first, through the date check, so that the
    // grid read again afterwards loses nothing.
    if (!ui->DBGrid2->commitCellEditor())
        return;
    tTabel.checkBrowseMode();
    // Refused before the dialog is filled in, not after its "Так".
    if (m_month.isValid())
        zevra::data::ClosedMonths::refuseChangeIn(*tTabel.database(), m_month);
    if (!tNowWorks.isActive() || tNowWorks.isEmpty())
        throw zevra::ValidationError(QStringLiteral("Немає працівника, для якого записати невихід."));
    const auto text = [&](const char *field) { return tNowWorks.fieldByName(QString::fromLatin1(field))->asString(); };
    const int employee = int(tNowWorks.fieldByName(QStringLiteral("tab_N"))->asInteger());
    TfRange dialog(*tTabel.database(), m_month, employee,
                   QStringLiteral("%1 %2 %3").arg(employee).arg(text("f_rab"), text("name_rab")).trimmed(), this,
                   zevra::app::AbsenceRangeEntry::employeeName(text("f_rab"), text("name_rab")));
    if (dialog.exec() == QDialog::Accepted)
        tTabel.refresh();
}
