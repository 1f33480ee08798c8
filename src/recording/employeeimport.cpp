#include "recording/employeeimport.h"

#include "ui_employeeimport.h"

#include "data/Database.h"
#include "help/HelpKeywords.h"
#include "widgets/Captions.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <QDate>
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
    zevra::help::setHelpKeyword(*this, QStringLiteral("fEmployeeImport"));
    for (QPushButton *button : {ui->chooseButton, ui->importButton, ui->closeButton})
        button->setAutoDefault(false);
    connect(ui->chooseButton, &QPushButton::clicked, this, &TfEmployeeImport::chooseClick);
    connect(ui->importButton, &QPushButton::clicked, this, &TfEmployeeImport::importClick);
    connect(ui->closeButton, &QPushButton::clicked, this, &TfEmployeeImport::accept);
    // Whether an existing number is an error depends on the choice: the file is checked again.
    connect(ui->updateBox, &QCheckBox::toggled, this, [this] {
        if (!m_file.isEmpty())
            guarded(this, [&] { loadFile(m_file); });
    });
    connect(ui->unitsBox, &QCheckBox::toggled, this, [this] {
        if (!m_file.isEmpty())
            guarded(this, [&] { loadFile(m_file); });
    });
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
    m_file.clear();
    m_plan = {};
    ui->fileEdit->setText(fileName);
    showPlan();
    m_plan = zevra::app::checkEmployeeFile(m_db, fileName, options());
    m_file = fileName;
    showPlan();
}

void TfEmployeeImport::showPlan()
{
    ui->mappingTable->setRowCount(int(m_plan.headings.size()));
    for (int row = 0; row < m_plan.headings.size(); ++row) {
        ui->mappingTable->setItem(row, 0, new QTableWidgetItem(m_plan.headings[row]));
        const QString mapped = m_plan.mappedTo.value(row);
        ui->mappingTable->setItem(row, 1, new QTableWidgetItem(mapped.isEmpty() ? QStringLiteral("(не розпізнано)") : mapped));
    }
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
        showPlan();
    });
}
