#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TfFirstLogin; }

// The clerk's own first login for a new database: a name and a password typed
// twice. It closes only on a login that can be stored; a refusal is said and
// the typing stays to be corrected.
class TfFirstLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfFirstLogin(QWidget *parent = nullptr);
    ~TfFirstLogin() override;

    QString login() const;
    QString password() const;

public Q_SLOTS:
    void bOkClick();

private:
    std::unique_ptr<Ui::TfFirstLogin> ui;
};
