#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TfImportReport; }

// The Access import's full report, as `zevra import` prints it, with a line
// above that says whether the data was taken.
class TfImportReport : public QDialog
{
    Q_OBJECT
public:
    TfImportReport(const QString &summary, const QString &report, QWidget *parent = nullptr);
    ~TfImportReport() override;

    QString reportText() const;

private:
    std::unique_ptr<Ui::TfImportReport> ui;
};
