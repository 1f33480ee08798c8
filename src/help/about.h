#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfAbout;
}

// The About dialog: what Zevra is for, its version and who wrote it. It has
// no title bar and no close box; only "Ok" (or Enter, or Space) closes it.
class TfAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfAbout(QWidget *owner = nullptr);
    ~TfAbout() override;

private Q_SLOTS:
    void bOkClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::TfAbout> ui;
};

// The About box while it is shown, else null.
TfAbout *fAbout();
