#include "recording/card.h"

#include "ui_card.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveBalance.h"
#include "data/Database.h"
#include "data/Field.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "help/HelpKeywords.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

using zevra::app::EmployeeRecordRow;
using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::DataGrid;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

namespace {

// An empty cell of the schedule reads as the full week's value.
double floatOr(const zevra::data::Field *field, double empty) { return field->isNull() ? empty : field->asFloat(); }

EmployeeRecordRow rowOf(const Dataset &d)
{
    EmployeeRecordRow row;
    row.tabN = int(d.fieldByName(QStringLiteral("rec_tab_N"))->asInteger());
    const zevra::data::Field *from = d.fieldByName(QStringLiteral("rec_from"));
    row.from = from->isNull() ? QDate() : from->asDateTime().date();
    row.unit = d.fieldByName(QStringLiteral("rec_unit"))->asString();
    row.position = d.fieldByName(QStringLiteral("rec_position"))->asString();
    row.schedule.dayHours = floatOr(d.fieldByName(QStringLiteral("rec_day_hours")), zevra::app::WorkSchedule::fullDayHours);
    const QString days = d.fieldByName(QStringLiteral("rec_week_days"))->asString().trimmed();
    if (!days.isEmpty())
        row.schedule.weekDays = days;
    row.schedule.share = floatOr(d.fieldByName(QStringLiteral("rec_share")), 1.0);
    return row;
}

} // namespace

TfEmployeeCard::TfEmployeeCard(zevra::data::Database &db, zevra::data::DataSource *employee, QWidget *parent)
    : GridDialog(parent), tRecord(&db, this), dsRecord(&tRecord, this), m_db(db), ui(std::make_unique<Ui::TfEmployeeCard>())
{
    ui->setupUi(this);
    ui->recordGrid->setAccessibleName(QStringLiteral("Кадрові дані працівника за датами"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    zevra::help::setHelpKeyword(*this, QStringLiteral("fEmployeeCard"));
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfEmployeeCard::accept);
    ui->sexBox->addItems({QString(), QStringLiteral("ч"), QStringLiteral("ж")});

    declareData(employee);
    guarded(this, [&] {
        showEmployee(*employee->dataset());
        tRecord.open();
    });
    connect(ui->sexBox, &QComboBox::activated, this, &TfEmployeeCard::sexChosen);
    addEditedGrid(ui->recordGrid);
    ui->recordGrid->setFocus();
}

TfEmployeeCard::~TfEmployeeCard() = default;

void TfEmployeeCard::declareData(zevra::data::DataSource *employee)
{
    const zevra::data::SchemaTable &record = Schema::table(u"employee_record");
    tRecord.setObjectName(QStringLiteral("tRecord"));
    tRecord.setTableName(record.nameText());
    for (const auto &column : record.columns)
        tRecord.addField(column);
    tRecord.setIndexFieldNames(QStringLiteral("rec_tab_N;rec_from"));
    tRecord.setMasterFields(QStringLiteral("tab_N"));
    tRecord.setMasterSource(employee);
    tRecord.setDescending(true);
    tRecord.setBeforePost([this](Dataset &d) { zevra::app::checkRecordPost(m_db, rowOf(d)); });
    dsRecord.setObjectName(QStringLiteral("dsRecord"));

    DataGrid *grid = ui->recordGrid;
    grid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    grid->addColumn(record.column(u"rec_from"), 85);
    grid->addColumn(record.column(u"rec_unit"), 80);
    grid->addColumn(record.column(u"rec_position"), 190);
    grid->addColumn(record.column(u"rec_day_hours"), 90);
    grid->addColumn(record.column(u"rec_week_days"), 110);
    grid->addColumn(record.column(u"rec_share"), 90);
    grid->setDataSource(&dsRecord);
}

void TfEmployeeCard::showEmployee(Dataset &employee)
{
    m_tabN = int(employee.fieldByName(QStringLiteral("tab_N"))->asInteger());
    ui->employeeLabel->setText(QStringLiteral("Таб № %1: %2 %3 %4")
                                   .arg(m_tabN)
                                   .arg(employee.fieldByName(QStringLiteral("f_rab"))->asString().trimmed(),
                                        employee.fieldByName(QStringLiteral("name_rab"))->asString().trimmed(),
                                        employee.fieldByName(QStringLiteral("o_rab"))->asString().trimmed())
                                   .trimmed());
    ui->sexBox->setCurrentIndex(qMax(0, ui->sexBox->findText(zevra::app::sexOf(m_db, m_tabN))));
    showLeave(employee.findField(QStringLiteral("data_end")));
}

// The leave left today; for a dismissed employee, the days to compensate on the dismissal date.
void TfEmployeeCard::showLeave(const zevra::data::Field *dismissal)
{
    const QDate dismissed = dismissal && !dismissal->isNull() ? dismissal->asDateTime().date() : QDate();
    const QDate on = dismissed.isValid() ? dismissed : QDate::currentDate();
    const zevra::app::LeaveBalance balance = zevra::app::leaveBalance(m_db, m_tabN, on);
    const zevra::app::KindBalance *basic = balance.basic();
    if (balance.dismissed)
        ui->leaveLabel->setText(QStringLiteral("До компенсації при звільненні: %1 дн. відпустки").arg(balance.compensationDays()));
    else
        ui->leaveLabel->setText(basic ? QStringLiteral("Залишок відпустки на %1: %2 дн.").arg(zevra::dates::shortDate(on)).arg(basic->left)
                                      : QString());
}

void TfEmployeeCard::sexChosen(int index)
{
    guarded(this, [&] { zevra::app::setSex(m_db, m_tabN, ui->sexBox->itemText(index)); });
}
