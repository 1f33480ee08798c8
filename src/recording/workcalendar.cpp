#include "recording/workcalendar.h"

#include "ui_workcalendar.h"

#include "calendar/WorkCalendar.h"
#include "data/DayPeriod.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/WorkCalendarData.h"
#include "help/HelpKeywords.h"
#include "dates/Plural.h"
#include "widgets/Captions.h"
#include "widgets/DataGrid.h"
#include "widgets/ErrorHandler.h"
#include "widgets/PixelFont.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>

using zevra::calendar::DayKind;
using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

namespace {

enum MonthColumn { MonthName, Days, Hours, Marks, PeacetimeDays, PeacetimeHours };

// "250 робочих днів, 1992 години".
QString normText(const zevra::calendar::Norm &norm)
{
    return QStringLiteral("%1, %2").arg(zevra::dates::countOf(norm.days, QStringLiteral("робочий день"), QStringLiteral("робочі дні"),
                                                              QStringLiteral("робочих днів")),
                                        zevra::dates::hoursCount(zevra::calendar::hoursText(norm.minutes)));
}

// "святкові 1, 7; скорочені 6": the month's special days by kind.
QString marksOf(const zevra::calendar::WorkCalendar &calendar, int year, int month)
{
    QMap<DayKind, QStringList> days;
    const QDate first(year, month, 1);
    for (QDate day = first; day.month() == month; day = day.addDays(1))
        if (const auto *special = calendar.specialDay(day))
            days[special->kind] << QString::number(day.day());
    static const QList<std::pair<DayKind, QString>> labels{{DayKind::Holiday, QStringLiteral("святкові")},
                                                           {DayKind::DayOff, QStringLiteral("вихідні замість робочих")},
                                                           {DayKind::WorkingDay, QStringLiteral("робочі замість вихідних")},
                                                           {DayKind::Shortened, QStringLiteral("скорочені")}};
    QStringList parts;
    for (const auto &[kind, label] : labels)
        if (days.contains(kind))
            parts << label + u' ' + days[kind].join(QStringLiteral(", "));
    QString text = parts.join(QStringLiteral("; "));
    if (!text.isEmpty() && calendar.holidaysSuspended(first) && calendar.holidaysSuspended(first.addMonths(1).addDays(-1)))
        text += QStringLiteral(" (воєнний стан: не діють)");
    return text;
}

// A year the calendar was not filled for holds the week alone until its days are entered.
QString seedHint(int year)
{
    if (year >= zevra::data::firstSeededYear && year <= zevra::data::lastSeededYear)
        return {};
    return QStringLiteral(". Свята й перенесення заповнено на %1–%2 роки: дні цього року внесіть в «Особливі дні року».")
        .arg(zevra::data::firstSeededYear)
        .arg(zevra::data::lastSeededYear);
}

} // namespace

TfWorkCalendar::TfWorkCalendar(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tKinds(&db, this), tSpecialDays(&db, this), dsSpecialDays(&tSpecialDays, this), tWeek(&db, this),
      dsWeek(&tWeek, this), tMartialLaw(&db, this), dsMartialLaw(&tMartialLaw, this), m_db(db),
      ui(std::make_unique<Ui::TfWorkCalendar>())
{
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fWorkCalendar"));
    ui->closeButton->setAutoDefault(false);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfWorkCalendar::accept);
    ui->yearBox->setRange(1900, 2100);
    ui->yearBox->setValue(QDate::currentDate().year());
    connect(ui->yearBox, &QSpinBox::valueChanged, this, [this] { guarded(this, [&] { showYear(); }); });

    declareData();
    guarded(this, [&] {
        tKinds.open();
        tWeek.open();
        tMartialLaw.open();
        showYear();
    });
    addEditedGrid(ui->specialDaysGrid);
    addEditedGrid(ui->weekGrid);
    addEditedGrid(ui->martialLawGrid);
    zevra::widgets::nameByCaption(ui->specialDaysLabel, ui->specialDaysGrid);
    zevra::widgets::nameByCaption(ui->weekLabel, ui->weekGrid);
    zevra::widgets::nameByCaption(ui->martialLawLabel, ui->martialLawGrid);
    ui->monthsTable->setAccessibleName(QStringLiteral("Норми робочого часу за місяцями"));
}

TfWorkCalendar::~TfWorkCalendar() = default;

int TfWorkCalendar::year() const { return ui->yearBox->value(); }

void TfWorkCalendar::setYear(int year) { ui->yearBox->setValue(year); }

QString TfWorkCalendar::monthCell(int month, int column) const
{
    const QTableWidgetItem *item = ui->monthsTable->item(month - 1, column);
    return item ? item->text() : QString();
}

zevra::widgets::DataGrid *TfWorkCalendar::specialDaysGrid() const { return ui->specialDaysGrid; }

void TfWorkCalendar::declareData()
{
    const auto &kinds = Schema::table(u"day_kind");
    const auto &special = Schema::table(u"special_day");
    const auto &week = Schema::table(u"work_week");
    const auto &martial = Schema::table(u"martial_law");

    tKinds.setTableName(kinds.nameText());
    tKinds.setReadOnly(true);
    tSpecialDays.setTableName(special.nameText());
    tSpecialDays.setIndexFieldNames(QStringLiteral("special_date"));
    for (const auto &column : special.columns)
        tSpecialDays.addField(column);
    tSpecialDays.addLookupField(QStringLiteral("kind_title"), 40,
                                {QStringLiteral("special_kind"), &tKinds, QStringLiteral("kind_id"), QStringLiteral("kind_name")});
    tWeek.setTableName(week.nameText());
    tWeek.setIndexFieldNames(QStringLiteral("week_day"));
    for (const auto &column : week.columns)
        tWeek.addField(column)->setRange(column.minimum, column.maximum);
    // The day's name beside its number, as the clerk reads a week.
    tWeek.addCalculatedField(QStringLiteral("day_name"), zevra::data::FieldType::Text, 12);
    tWeek.setCalcFields([](Dataset &d) {
        const qint64 day = d.fieldByName(QStringLiteral("week_day"))->asInteger();
        const QString name = day >= 1 && day <= 7 ? QLocale(QLocale::Ukrainian).standaloneDayName(int(day), QLocale::LongFormat) : QString();
        d.fieldByName(QStringLiteral("day_name"))->setValue(name.left(1).toUpper() + name.mid(1));
    });
    tMartialLaw.setTableName(martial.nameText());
    tMartialLaw.setIndexFieldNames(QStringLiteral("martial_begin"));
    for (const auto &column : martial.columns)
        tMartialLaw.addField(column);

    // The norms follow what the clerk posts or deletes.
    for (Dataset *dataset : {static_cast<Dataset *>(&tSpecialDays), static_cast<Dataset *>(&tWeek), static_cast<Dataset *>(&tMartialLaw)})
        for (auto signal : {&Dataset::rowChanged, &Dataset::rowRemoved})
            connect(dataset, signal, this, [this] { guarded(this, [&] { showNorms(); }); });

    // Titles whole, and the notes take what the window gives when it grows.
    for (zevra::widgets::DataGrid *grid : {ui->specialDaysGrid, ui->weekGrid, ui->martialLawGrid}) {
        grid->setTitlesWhole(true);
        grid->setDeleteQuestionInUkrainian(true);
    }
    ui->specialDaysGrid->horizontalHeader()->setStretchLastSection(true);
    ui->specialDaysGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->specialDaysGrid->addColumn(special.column(u"special_date"), 80);
    ui->specialDaysGrid->addColumn(QStringLiteral("kind_title"), special.column(u"special_kind").titleText(), 200);
    ui->specialDaysGrid->addColumn(special.column(u"special_hours"), 50);
    ui->specialDaysGrid->addColumn(special.column(u"special_note"), 300);
    ui->specialDaysGrid->setDataSource(&dsSpecialDays);

    ui->weekGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->weekGrid->addColumn(week.column(u"week_day"), 80);
    ui->weekGrid->addColumn(QStringLiteral("day_name"), QStringLiteral("День"), 90);
    ui->weekGrid->addColumn(week.column(u"week_hours"), 60);
    ui->weekGrid->setDataSource(&dsWeek);

    ui->martialLawGrid->setFont(pixelFont(QStringLiteral("Arial"), 11));
    ui->martialLawGrid->addColumn(martial.column(u"martial_begin"), 90);
    ui->martialLawGrid->addColumn(martial.column(u"martial_end"), 90);
    ui->martialLawGrid->setDataSource(&dsMartialLaw);

    // Beside the norms the timesheet uses, those of peacetime that the trade
    // press publishes for a year under martial law («на випадок скасування»).
    ui->monthsTable->setColumnCount(6);
    ui->monthsTable->setRowCount(12);
    ui->monthsTable->setHorizontalHeaderLabels({QStringLiteral("Місяць"), QStringLiteral("Днів"), QStringLiteral("Годин"),
                                                QStringLiteral("Святкові, перенесені та скорочені дні"), QStringLiteral("Днів у мирний час"),
                                                QStringLiteral("Годин у мирний час")});
    ui->monthsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfWorkCalendar::showYear()
{
    tSpecialDays.close();
    tSpecialDays.setServerFilter(zevra::data::DayPeriod::condition(QStringLiteral("special_date")),
                                 zevra::data::DayPeriod{QDate(year(), 1, 1), QDate(year(), 12, 31)}.values());
    tSpecialDays.open();
    showNorms();
}

void TfWorkCalendar::showNorms()
{
    const zevra::calendar::WorkCalendar calendar = zevra::data::loadWorkCalendar(m_db);
    const zevra::calendar::WorkCalendar peacetime = calendar.peacetime();
    const QLocale ukrainian(QLocale::Ukrainian);
    const auto put = [this](int row, int column, const QString &text) {
        ui->monthsTable->setItem(row, column, new QTableWidgetItem(text));
    };
    for (int month = 1; month <= 12; ++month) {
        const zevra::calendar::Norm norm = calendar.monthNorm(year(), month);
        const QString name = ukrainian.standaloneMonthName(month, QLocale::LongFormat);
        put(month - 1, MonthName, name.left(1).toUpper() + name.mid(1));
        put(month - 1, Days, QString::number(norm.days));
        put(month - 1, Hours, zevra::calendar::hoursText(norm.minutes));
        put(month - 1, Marks, marksOf(calendar, year(), month));
        const zevra::calendar::Norm peace = peacetime.monthNorm(year(), month);
        put(month - 1, PeacetimeDays, QString::number(peace.days));
        put(month - 1, PeacetimeHours, zevra::calendar::hoursText(peace.minutes));
    }
    const zevra::calendar::Norm total = calendar.yearNorm(year());
    const zevra::calendar::Norm peace = peacetime.yearNorm(year());
    ui->yearNormLabel->setText(QStringLiteral("За рік: ") + normText(total)
                               + (peace == total ? QString() : QStringLiteral("; у мирний час: ") + normText(peace)) + seedHint(year()));
    ui->monthsTable->resizeColumnsToContents();
}
