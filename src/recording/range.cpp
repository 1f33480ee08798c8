#include "recording/range.h"

#include "ui_range.h"

#include "app/AbsenceRangeEntry.h"
#include "app/LeaveBalance.h"
#include "base/Errors.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "help/HelpKeywords.h"
#include "recording/rangeworks.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <algorithm>

using zevra::data::Schema;
using zevra::widgets::guarded;

TfRange::TfRange(zevra::data::Database &db, const QDate &period, int employee, const QString &employeeName, QWidget *parent,
                 const QString &nameAsRead)
    : PlainDialog(parent), tReason(&db, this), m_db(db), m_period(period), m_employee(employee), m_employeeName(employeeName),
      ui(std::make_unique<Ui::TfRange>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fRange"));
    declareData();
    guarded(this, [&] { tReason.open(); });
    for (int row = 0; row < tReason.rowCount(); ++row)
        ui->reasonBox->addItem(tReason.cellValue(row, tReason.fieldByName(QStringLiteral("name_nevih"))->index()).toString(),
                               tReason.cellValue(row, tReason.fieldByName(QStringLiteral("id_nevih"))->index()));

    // Today when it is in the working month, else the month's first day.
    const QDate today = QDate::currentDate();
    const QDate day = period.isValid() && zevra::dates::firstDayOfMonth(today) == zevra::dates::firstDayOfMonth(period)
                          ? today
                          : (period.isValid() ? zevra::dates::firstDayOfMonth(period) : QDate());
    for (QLineEdit *edit : {ui->firstDate, ui->lastDate}) {
        edit->setInputMask(zevra::dates::inputMask());
        if (day.isValid())
            edit->setText(zevra::dates::shortDate(day));
    }
    const zevra::data::SchemaColumn &hours = Schema::column(u"tabel", u"tabel_hour");
    ui->hoursBox->setRange(hours.minimum, hours.maximum);
    connect(ui->byHours, &QRadioButton::toggled, ui->hoursBox, &QWidget::setEnabled);
    connect(ui->bYes, &QPushButton::clicked, this, [this] { guarded(this, [&] { bYesClick(); }); });
    connect(ui->bNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->bSeveral, &QPushButton::clicked, this, [this] { guarded(this, [&] { bSeveralClick(); }); });
    if (!nameAsRead.isEmpty())
        m_namesAsRead.insert(employee, nameAsRead);
    setEmployees({employee});
    ui->reasonBox->setFocus();
}

TfRange::~TfRange() = default;

void TfRange::declareData()
{
    tReason.setObjectName(QStringLiteral("tReason"));
    tReason.setTableName(Schema::table(u"reason").nameText());
    tReason.setReadOnly(true);
}

void TfRange::setEmployees(const QList<int> &employees)
{
    m_employees = employees;
    if (employees == QList<int>{m_employee}) {
        ui->employeeName->setText(m_employeeName);
        ui->employeeName->setToolTip({});
        return;
    }
    // Which ones, by surname, so that the clerk sees whom "Так" writes for.
    QStringList names;
    guarded(this, [&] {
        for (const int tabN : employees)
            if (QSqlQuery found = m_db.exec(QStringLiteral("SELECT f_rab FROM works WHERE tab_N = ?"), {tabN}); found.next())
                names << found.value(0).toString().trimmed();
    });
    const QString all = names.join(QStringLiteral(", "));
    ui->employeeName->setText(QStringLiteral("обрано працівників: %1").arg(employees.size())
                              + (names.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ui->employeeName->fontMetrics().elidedText(all, Qt::ElideRight, 260))));
    ui->employeeName->setToolTip(all);
}

zevra::app::AbsenceRange TfRange::request() const
{
    zevra::app::AbsenceRange range;
    range.employees = m_employees;
    range.namesAsRead = m_namesAsRead;
    range.reason = ui->reasonBox->currentData().toInt();
    range.first = zevra::dates::parseMasked(ui->firstDate->displayText());
    range.last = zevra::dates::parseMasked(ui->lastDate->displayText());
    if (ui->byHours->isChecked())
        range.hours = ui->hoursBox->value();
    range.workingDaysOnly = ui->workingDaysOnly->isChecked();
    return range;
}

void TfRange::bYesClick()
{
    zevra::app::AbsenceRangeEntry entry(m_db, m_period);
    zevra::app::AbsenceRange range = request();
    // Days that hold another absence are named before anything is written.
    if (const QList<zevra::app::AbsenceClash> clashes = entry.clashes(range); !clashes.isEmpty()) {
        const QString question = zevra::app::AbsenceRangeEntry::clashQuestion(range, clashes, ui->reasonBox->currentText());
        if (zevra::widgets::MessageBoxes::show(this, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            throw zevra::Abort();
        range.beyondNormConfirmed = true;
    }
    // A leave longer than the days left is the clerk's to decide: named, and written if they say so.
    if (const QString longer = zevra::app::leaveLongerWarning(m_db, range); !longer.isEmpty())
        if (zevra::widgets::MessageBoxes::show(this, QMessageBox::Warning, longer, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            throw zevra::Abort();
    m_results = entry.write(range);
    const bool beyondNorm = std::any_of(m_results.cbegin(), m_results.cend(), [](const auto &result) { return !result.beyondNorm.isEmpty(); });
    zevra::widgets::MessageBoxes::show(this, beyondNorm ? QMessageBox::Warning : QMessageBox::NoIcon,
                                       zevra::app::AbsenceRangeEntry::summary(m_results, ui->reasonBox->currentText()), QMessageBox::Ok);
    accept();
}

void TfRange::keyPressEvent(QKeyEvent *event)
{
    // A dialog of one request, nothing typed into it kept: Esc leaves it.
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    PlainDialog::keyPressEvent(event);
}

void TfRange::bSeveralClick()
{
    TfRangeWorks list(m_db, m_employees, this);
    if (list.exec() == QDialog::Accepted) {
        setEmployees(list.ticked());
        m_namesAsRead.insert(list.tickedNames());
    }
}
