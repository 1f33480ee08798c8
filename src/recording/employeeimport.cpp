#include "recording/employeeimport.h"

#include "ui_employeeimport.h"

#include "data/Database.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <QComboBox>
#include <QDate>
#include <QSignalBlocker>
#include <QFileDialog>

using zevra::widgets::guarded;

TfEmployeeImport::TfEmployeeImport(zevra::data::Database &db, QWidget *parent)
    : PlainDialog(parent), m_db(db), ui(std::make_unique<Ui::TfEmployeeImport>())
{
    ui->setupUi(this);
    ui->fileEdit->setAccessibleName(QStringLiteral("Файл працівників"));
    zevra::widgets::nameByCaption(ui->mappingLabel, ui->mappingTable);
    zevra::widgets::nameByCaption(ui->errorsLabel, ui->errorsList);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(size());
    ui->mappingTable->setColumnWidth(0, 100);
    ui->mappingTable->setColumnWidth(1, 124);
    ui->mappingTable->setToolTip(QStringLiteral("Для стовпця можна вибрати інше поле або «(не читати)»: файл тоді перевіряється знову."));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fEmployeeImport"));
    for (QPushButton *button : {ui->chooseButton, ui->importButton, ui->closeButton})
        button->setAutoDefault(false);
    connect(ui->chooseButton, &QPushButton::clicked, this, &TfEmployeeImport::chooseClick);
    connect(ui->importButton, &QPushButton::clicked, this, &TfEmployeeImport::importClick);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfEmployeeImport::accept);
    // Whether an existing number is an error depends on the choice: the file is checked again.
    connect(ui->updateBox, &QCheckBox::toggled, this, [this] { guarded(this, [&] { check(); }); });
    connect(ui->unitsBox, &QCheckBox::toggled, this, [this] { guarded(this, [&] { check(); }); });
    connect(ui->skipBox, &QCheckBox::toggled, this, [this] { showPlan(); });
    showPlan();
}

TfEmployeeImport::~TfEmployeeImport() = default;

zevra::app::EmployeeImportOptions TfEmployeeImport::options() const
{
    zevra::app::EmployeeImportOptions options;
    options.update = ui->updateBox->isChecked();
    options.from = QDate::currentDate();
    options.withoutRowsInError = ui->skipBox->isChecked();
    options.createUnits = ui->unitsBox->isChecked();
    options.mapping = m_mapping;
    return options;
}

void TfEmployeeImport::chooseClick()
{
    guarded(this, [&] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Таблиця працівників"), QString(),
                                                            QStringLiteral("Таблиці (*.csv *.xlsx);;Усі файли (*)"));
        if (!chosen.isEmpty())
            loadFile(chosen);
    });
}

void TfEmployeeImport::loadFile(const QString &fileName)
{
    m_file = fileName;
    m_mapping.clear();
    m_plan = {};
    ui->mappingTable->setRowCount(0);
    ui->fileEdit->setText(fileName);
    check();
}

void TfEmployeeImport::mappingChanged()
{
    QStringList mapping;
    for (int row = 0; row < ui->mappingTable->rowCount(); ++row) {
        const auto *field = qobject_cast<QComboBox *>(ui->mappingTable->cellWidget(row, 1));
        mapping << (field ? field->currentData().toString() : QString());
    }
    m_mapping = mapping;
    check();
}

void TfEmployeeImport::check()
{
    if (m_file.isEmpty())
        return;
    // Nothing of an earlier check stays to be imported if this one fails.
    m_plan = {};
    showPlan();
    m_plan = zevra::app::checkEmployeeFile(m_db, m_file, options());
    showPlan();
}

void TfEmployeeImport::showMapping()
{
    QTableWidget &table = *ui->mappingTable;
    const QStringList fields = zevra::app::employeeFileHeadings();
    const bool sameColumns = table.rowCount() == m_plan.headings.size();
    table.setRowCount(int(m_plan.headings.size()));
    for (int row = 0; row < m_plan.headings.size(); ++row) {
        table.setItem(row, 0, new QTableWidgetItem(m_plan.headings[row]));
        auto *field = qobject_cast<QComboBox *>(table.cellWidget(row, 1));
        if (!field || !sameColumns) {
            field = new QComboBox;
            field->addItem(QStringLiteral("(не читати)"), QString());
            for (const QString &name : fields)
                field->addItem(name, name);
            field->setAccessibleName(QStringLiteral("Поле для стовпця «%1»").arg(m_plan.headings[row]));
            connect(field, &QComboBox::activated, this, [this] { guarded(this, [&] { mappingChanged(); }); });
            table.setCellWidget(row, 1, field);
        }
        const QSignalBlocker quiet(field);
        field->setCurrentIndex(std::max(0, field->findData(m_plan.mappedTo.value(row))));
    }
}

void TfEmployeeImport::showPlan()
{
    // A failed check keeps the columns shown, so that the clerk can change a choice.
    if (!m_plan.headings.isEmpty() || m_file.isEmpty())
        showMapping();
    ui->errorsList->clear();
    ui->errorsList->addItems(m_plan.errors);
    ui->summaryLabel->setText(m_file.isEmpty() ? QString()
                                               : QStringLiteral("Рядків без помилок: %1; з помилками: %2.%3")
                                                     .arg(m_plan.rows.size())
                                                     .arg(m_plan.errors.size())
                                                     .arg(m_plan.newUnits.isEmpty() ? QString()
                                                                                    : QStringLiteral(" Нові підрозділи: %1.")
                                                                                          .arg(m_plan.newUnits.join(QStringLiteral(", ")))));
    ui->skipBox->setEnabled(!m_plan.errors.isEmpty() && !m_plan.rows.isEmpty());
    ui->importButton->setEnabled(!m_plan.rows.isEmpty() && (m_plan.errors.isEmpty() || ui->skipBox->isChecked()));
}

void TfEmployeeImport::importClick()
{
    guarded(this, [&] {
        const auto [added, updated] = zevra::app::importEmployees(m_db, m_plan, options());
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Імпортовано працівників: додано %1, оновлено %2.").arg(added).arg(updated));
        m_plan = {};
        m_file.clear();
        m_mapping.clear();
        showPlan();
    });
}
