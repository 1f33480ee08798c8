#include "recording/journal.h"

#include "ui_journal.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/LogIntegrity.h"
#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"
#include "widgets/WindowPlacement.h"

#include <QIntValidator>
#include <QRegularExpression>
#include <limits>

using zevra::data::ChangeLog;
using zevra::data::Dataset;
using zevra::widgets::guarded;

TfJournal *fJournal() { return zevra::widgets::openWindow<TfJournal>(); }

TfJournal::TfJournal(zevra::data::Database &db, QWidget *parent)
    : PlainDialog(parent), qLog(&db, this), dsLog(&qLog, this), ui(std::make_unique<Ui::TfJournal>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fJournal"));
    for (QLineEdit *date : {ui->eFrom, ui->eTo})
        date->setInputMask(zevra::dates::inputMask());
    ui->cbTable->addItem(QStringLiteral("усі"));
    for (const zevra::data::AuditedTable &table : ChangeLog::auditedTables())
        ui->cbTable->addItem(table.titleText(), table.nameText());
    ui->eEmployee->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), ui->eEmployee));
    connect(ui->bShow, &QPushButton::clicked, this, [this] { guarded(this, [&] { bShowClick(); }); });
    // Enter in a filter shows what it asks for, as "Показати" does.
    for (QLineEdit *filter : {ui->eFrom, ui->eTo, ui->eLogin, ui->eEmployee})
        connect(filter, &QLineEdit::returnPressed, ui->bShow, &QPushButton::click);
    connect(ui->bVerify, &QPushButton::clicked, this, [this] { guarded(this, [&] { bVerifyClick(); }); });
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(&qLog, &Dataset::currentRowChanged, this, [this] { showValues(); });
    connect(&qLog, &Dataset::rowsReset, this, [this] { showValues(); });

    declareData();
    guarded(this, [&] { bShowClick(); });
    zevra::widgets::centreOnScreen(this);
    ui->DBGrid1->setFocus();
    using zevra::widgets::nameByCaption;
    nameByCaption(ui->lFrom, ui->eFrom);
    nameByCaption(ui->lTo, ui->eTo);
    nameByCaption(ui->lLogin, ui->eLogin);
    nameByCaption(ui->lTable, ui->cbTable);
    nameByCaption(ui->lEmployee, ui->eEmployee);
    nameByCaption(ui->lBefore, ui->mBefore);
    nameByCaption(ui->lAfter, ui->mAfter);
    // Nothing captions the list itself: the window's title says what it is.
    ui->DBGrid1->setAccessibleName(windowTitle());
}

void TfJournal::bVerifyClick()
{
    const zevra::data::LogIntegrityReport report = zevra::data::LogIntegrity::check(*qLog.database());
    zevra::widgets::MessageBoxes::show(this, report.isClean() ? QMessageBox::Information : QMessageBox::Warning,
                                       report.boxText(), QMessageBox::Ok, QMessageBox::NoButton, report.boxDetail());
}

TfJournal::~TfJournal() = default;

void TfJournal::declareData()
{
    const zevra::data::SchemaTable &log = zevra::data::Schema::table(u"change_log");
    qLog.setObjectName(QStringLiteral("qLog"));
    for (const zevra::data::SchemaColumn &column : log.columns)
        qLog.addField(column);
    qLog.addCalculatedField(QStringLiteral("shown_at"), zevra::data::FieldType::Text, 19);
    qLog.addCalculatedField(QStringLiteral("table_title"), zevra::data::FieldType::Text, 30);
    qLog.addCalculatedField(QStringLiteral("operation_title"), zevra::data::FieldType::Text, 10);
    qLog.addCalculatedField(QStringLiteral("row_shown"), zevra::data::FieldType::Text, 0);
    qLog.setCalcFields([this](Dataset &d) { qLogCalcFields(d); });
    dsLog.setObjectName(QStringLiteral("dsLog"));

    ui->DBGrid1->setTitlesWhole(true);
    ui->DBGrid1->addColumn(QStringLiteral("shown_at"), log.column(u"changed_at").titleText(), 118);
    ui->DBGrid1->addColumn(log.column(u"login"), 90);
    ui->DBGrid1->addColumn(QStringLiteral("table_title"), log.column(u"table_name").titleText(), 110);
    ui->DBGrid1->addColumn(QStringLiteral("operation_title"), log.column(u"operation").titleText(), 60);
    ui->DBGrid1->addColumn(QStringLiteral("row_shown"), log.column(u"row_key").titleText(), 150);
    ui->DBGrid1->addColumn(log.column(u"tab_N"), 50);
    ui->DBGrid1->setReadOnly(true);
    ui->DBGrid1->setDataSource(&dsLog);
}

zevra::data::ChangeLogFilter TfJournal::filter() const
{
    zevra::data::ChangeLogFilter filter;
    filter.from = zevra::dates::parseMasked(ui->eFrom->text());
    filter.to = zevra::dates::parseMasked(ui->eTo->text());
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw zevra::ValidationError(QStringLiteral("Початок періоду пізніший за його кінець."));
    filter.login = ui->eLogin->text();
    filter.table = ui->cbTable->currentData().toString();
    if (!ui->eEmployee->text().isEmpty())
        filter.employee = ui->eEmployee->text().toInt();
    return filter;
}

void TfJournal::bShowClick()
{
    const zevra::data::ChangeLog::Query select = ChangeLog::select(*qLog.database(), filter());
    qLog.close();
    qLog.setSql(select.sql);
    for (const auto &[name, value] : select.parameters)
        qLog.setParameter(name, value);
    qLog.open();
}

void TfJournal::qLogCalcFields(Dataset &dataset)
{
    const auto text = [&](const char *name) { return dataset.fieldByName(QLatin1String(name))->asString(); };
    dataset.fieldByName(QStringLiteral("shown_at"))->setAsString(ChangeLog::shownTime(text("changed_at")));
    dataset.fieldByName(QStringLiteral("table_title"))->setAsString(ChangeLog::tableTitle(text("table_name")));
    dataset.fieldByName(QStringLiteral("operation_title"))->setAsString(ChangeLog::operationTitle(text("operation")));
    // The row's key with its dates as ДД.ММ.РРРР.
    static const QRegularExpression isoDate(QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})"));
    dataset.fieldByName(QStringLiteral("row_shown"))->setAsString(QString(text("row_key")).replace(isoDate, QStringLiteral("\\3.\\2.\\1")));
}

void TfJournal::showValues()
{
    const bool any = qLog.isActive() && !qLog.isEmpty();
    const auto values = [&](const char *column) {
        return any ? ChangeLog::valuesText(qLog.fieldByName(QStringLiteral("table_name"))->asString(),
                                           qLog.fieldByName(QLatin1String(column))->asString(), qLog.database())
                   : QString();
    };
    ui->mBefore->setPlainText(values("before_values"));
    ui->mAfter->setPlainText(values("after_values"));
}
