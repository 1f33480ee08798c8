#include "shell/ImportReportWindow.h"

#include "ui_ImportReportWindow.h"
#include "help/HelpKeywords.h"

#include <QFontDatabase>

TfImportReport::TfImportReport(const QString &summary, const QString &report, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfImportReport>())
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fImportReport"));
    setObjectName(QStringLiteral("fImportReport"));
    ui->lSummary->setText(summary);
    // The report lines its columns up with spaces.
    ui->mReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui->mReport->setPlainText(report);
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::accept);
}

TfImportReport::~TfImportReport() = default;

QString TfImportReport::reportText() const { return ui->mReport->toPlainText(); }
