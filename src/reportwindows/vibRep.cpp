#include "reportwindows/vibRep.h"

#include "ui_vibRep.h"

#include "data/DataSource.h"
#include "data/Database.h"
#include "data/QueryObject.h"
#include "data/Schema.h"
#include "data/TableObject.h"
#include "dates/DateFormat.h"
#include "app/EmployeeRecord.h"
#include "app/ReportCatalogue.h"
#include "app/Units.h"
#include "help/HelpKeywords.h"
#include "reportwindows/Period.h"
#include "reportwindows/ReportPreview.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridFinder.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>



namespace {

QDateTime midnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

} // namespace

TfReport::TfReport(zevra::data::Database &db, QWidget *parent, const QString &unit)
    : PlainDialog(parent), ui(std::make_unique<Ui::TfReport>()), m_db(db)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    zevra::widgets::centreOnScreen(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fReport"));

    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    ui->Label1->setFont(zevra::widgets::pixelFont(QStringLiteral("Book Antiqua"), 16, true));
    const QFont groupFont = zevra::widgets::pixelFont(QStringLiteral("Book Antiqua"), 13, true);
    // The radio buttons take the group box's font.
    ui->GroupBox1->setFont(groupFont);
    ui->cbUnit->setFont(groupFont);

    const zevra::data::SchemaTable &works = zevra::data::Schema::table(u"works");
    tWorks = new zevra::data::TableObject(&db, this);
    tWorks->setObjectName(QStringLiteral("tWorks"));
    tWorks->setTableName(works.nameText());
    tWorks->setReadOnly(true);
    tWorks->setPageSize(zevra::data::Dataset::gridPage);
    for (const char16_t *name : {u"tab_N", u"name_rab", u"f_rab", u"o_rab", u"data_begin", u"data_end"}) {
        const zevra::data::SchemaColumn &column = works.column(name);
        tWorks->addField(column)->setDisplayLabel(column.titleText());
    }
    dsWorks = new zevra::data::DataSource(tWorks, this);
    dsWorks->setObjectName(QStringLiteral("dsWorks"));

    // The employee book's columns; "Дата звільнення" at the default width.
    zevra::widgets::DataGrid *grid = ui->DBGrid1;
    grid->setReadOnly(true);
    grid->addColumn(works.column(u"tab_N"), 62);
    grid->addColumn(works.column(u"f_rab"), 108);
    grid->addColumn(works.column(u"name_rab"), 109);
    grid->addColumn(works.column(u"o_rab"), 122);
    grid->addColumn(works.column(u"data_begin"), 115);
    grid->addColumn(works.column(u"data_end"));
    grid->setDataSource(dsWorks);
    zevra::widgets::GridFinder::forEmployees(grid);
    const QColor info = zevra::widgets::DataGrid::infoBackground();
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, info);
    grid->setPalette(palette);
    for (int column = 0; column < 6; ++column)
        grid->setColumnColor(column, info);

    connect(ui->rbAll, &QRadioButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { rbPeriodClick(); }); });
    connect(ui->rbOne, &QRadioButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { rbPeriodClick(); }); });
    connect(ui->cbUnit, &QCheckBox::clicked, this, [this] { zevra::widgets::guarded(this, [&] { listUnitsEmployees(); }); });
    connect(ui->unitBox, &QComboBox::activated, this, [this] {
        zevra::widgets::guarded(this, [&] {
            ui->cbUnit->setChecked(true);
            listUnitsEmployees();
        });
    });
    connect(ui->bPeriod, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { bPeriodClick(); }); });
    connect(ui->bzvit, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { bzvitClick(); }); });
    connect(ui->bAnaliz, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { bAnalizClick(); }); });
    connect(ui->bTotals, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { bTotalsClick(); }); });
    connect(ui->bP5, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { bP5Click(); }); });
    connect(ui->bLeave, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { showReport(u"leave"); }); });
    connect(ui->bSchedule, &QPushButton::clicked, this, [this] { zevra::widgets::guarded(this, [&] { showReport(u"schedule"); }); });

    // An error while the window is made is shown, and the window opens all the same.
    zevra::widgets::guarded(this, [&] {
        fillUnits(unit);
        FormCreate();
    });
    ui->DBGrid1->setFocus();
    ui->DBGrid1->setAccessibleName(QStringLiteral("Працівники"));
}

TfReport::~TfReport() = default;

void TfReport::showPeriod()
{
    ui->lBeginDate->setText(QStringLiteral("З   ") + zevra::dates::shortDate(ReportBegin.date()));
    ui->lEndDate->setText(QStringLiteral("По ") + zevra::dates::shortDate(ReportEnd.date()));
}

void TfReport::FormCreate()
{
    const QDate today = QDate::currentDate();
    ReportBegin = midnight(today.addDays(-today.day()).addDays(1));
    ReportEnd = midnight(today);
    showPeriod();
    listUnitsEmployees();
}

void TfReport::fillUnits(const QString &unit)
{
    for (const zevra::app::UnitChoice &choice : zevra::app::unitChoices(m_db, zevra::app::ClosedUnits::Listed))
        ui->unitBox->addItem(choice.caption, choice.code);
    const int chosen = ui->unitBox->findData(unit);
    ui->unitBox->setCurrentIndex(qMax(0, chosen));
    ui->cbUnit->setChecked(!unit.isEmpty() && chosen >= 0);
    ui->cbUnit->setEnabled(ui->unitBox->count() > 0);
    ui->unitBox->setEnabled(ui->unitBox->count() > 0);
    // A timekeeper's or a viewer's reports are always of a unit of theirs.
    if (!zevra::app::everyUnitOffered(m_db)) {
        ui->cbUnit->setChecked(ui->unitBox->count() > 0);
        ui->cbUnit->setEnabled(false);
    }
}

QString TfReport::chosenUnit() const { return ui->cbUnit->isChecked() ? ui->unitBox->currentData().toString() : QString(); }

void TfReport::listUnitsEmployees()
{
    const QString unit = chosenUnit();
    if (unit.isEmpty()) {
        tWorks->setServerFilter({}, {});
    } else {
        const zevra::app::SqlCondition covered = zevra::app::coveredCondition(QStringLiteral("tab_N"), unit, ReportBegin.date(), ReportEnd.date());
        tWorks->setServerFilter(covered.sql, covered.values);
    }
    tWorks->close();
    tWorks->open();
}

void TfReport::rbPeriodClick()
{
    // A report that always covers all employees (the chart) is not offered for one.
    ui->bAnaliz->setEnabled(ui->rbAll->isChecked() || zevra::app::reportKind(u"chart").forOneEmployee);
    ui->bSchedule->setEnabled(ui->rbAll->isChecked() || zevra::app::reportKind(u"schedule").forOneEmployee);
}

void TfReport::bPeriodClick()
{
    auto fPeriod = std::make_unique<TfPeriod>(this);
    if (fPeriod->exec() == QDialog::Accepted) {
        ReportBegin = midnight(fPeriod->beginDate());
        ReportEnd = midnight(fPeriod->endDate());
        showPeriod();
        if (!chosenUnit().isEmpty())
            listUnitsEmployees();
    }
}

bool TfReport::chooseEmployee(std::optional<qint64> &employee)
{
    employee.reset();
    if (!ui->rbOne->isChecked())
        return true;
    if (!tWorks->isActive() || tWorks->currentRow() < 0) {
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Виберіть працівника"));
        return false;
    }
    employee = tWorks->fieldByName(QStringLiteral("tab_N"))->asInteger();
    return true;
}

void TfReport::showReport(QStringView kindName)
{
    const zevra::app::ReportKind &kind = zevra::app::reportKind(kindName);
    zevra::app::ReportRequest request;
    if (kind.forOneEmployee && !chooseEmployee(request.employee))
        return;
    request.first = ReportBegin.date();
    request.last = ReportEnd.date();
    request.unit = chosenUnit();
    if (kind.period == zevra::app::PeriodKind::Month) {
        request.first = zevra::dates::firstDayOfMonth(request.first);
        request.last = request.first.addMonths(1).addDays(-1);
    }
    // The year's schedule is of the year the period begins in.
    if (kind.period == zevra::app::PeriodKind::Year) {
        request.first = QDate(request.first.year(), 1, 1);
        request.last = QDate(request.first.year(), 12, 31);
    }
    // A report on a date is made on the period's last day.
    if (kind.period == zevra::app::PeriodKind::OnDate)
        request.first = request.last;
    zevra::app::PreparedReport report = zevra::app::prepareReport(kind, m_db, request);
    for (const QString &warning : std::as_const(report.warnings))
        zevra::widgets::MessageBoxes::show(this, QMessageBox::Warning, warning, QMessageBox::Ok);
    zevra::reports::showPreview(this, report);
}

void TfReport::bzvitClick() { showReport(u"timesheet"); }

void TfReport::bAnalizClick() { showReport(u"chart"); }

void TfReport::bTotalsClick() { showReport(u"totals"); }

void TfReport::bP5Click() { showReport(u"p5"); }
