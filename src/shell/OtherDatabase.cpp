#include "shell/OtherDatabase.h"

#include "ui_OtherDatabase.h"

#include "data/Database.h"
#include "help/HelpKeywords.h"
#include "shell/FileChoice.h"
#include "shell/PgPassFile.h"
#include "widgets/ErrorHandler.h"

#include <QFileInfo>
#include <QUrl>

using zevra::ValidationError;

TfOtherDatabase::TfOtherDatabase(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfOtherDatabase>())
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fOtherDatabase"));
    setObjectName(QStringLiteral("fOtherDatabase"));
    connect(ui->bBrowse, &QPushButton::clicked, this, &TfOtherDatabase::bBrowseClick);
    connect(ui->bOk, &QPushButton::clicked, this, &TfOtherDatabase::bOkClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->rFile, &QRadioButton::toggled, this, &TfOtherDatabase::showKind);
    showKind();
}

TfOtherDatabase::~TfOtherDatabase() = default;

void TfOtherDatabase::showKind()
{
    const bool file = ui->rFile->isChecked();
    for (QWidget *field : {static_cast<QWidget *>(ui->eFile), static_cast<QWidget *>(ui->bBrowse)})
        field->setEnabled(file);
    for (QWidget *field : {static_cast<QWidget *>(ui->eAddress), static_cast<QWidget *>(ui->ePassword),
                           static_cast<QWidget *>(ui->cbSavePassword)})
        field->setEnabled(!file);
}

void TfOtherDatabase::bBrowseClick()
{
    const QString file = zevra::shell::chooseExistingFile(this, QStringLiteral("Файл бази даних"),
                                                          QStringLiteral("Бази даних SQLite (*.db *.sqlite);;Усі файли (*)"));
    if (!file.isEmpty())
        ui->eFile->setText(file);
}

void TfOtherDatabase::bOkClick()
{
    zevra::widgets::guarded(this, [&] {
        m_location = ui->rFile->isChecked() ? chosenFile() : chosenServer();
        accept();
    });
}

QString TfOtherDatabase::chosenFile() const
{
    const QString typed = ui->eFile->text().trimmed();
    if (typed.isEmpty())
        throw ValidationError(QStringLiteral("Оберіть файл бази даних SQLite."));
    const QFileInfo file(typed);
    if (!file.isFile())
        throw ValidationError(QStringLiteral("Файлу бази даних «%1» немає.").arg(zevra::shownInput(typed)));
    return file.absoluteFilePath();
}

QString TfOtherDatabase::chosenServer() const
{
    const QString address = ui->eAddress->text().trimmed();
    const QUrl url(address);
    // Said before the address's form, since a password in it is kept nowhere.
    if (zevra::data::Database::holdsPassword(url))
        throw ValidationError(QStringLiteral("Пароль в адресі не приймається: приберіть його з адреси і введіть у поле «Пароль»."));
    zevra::data::Database::checkServerAddress(address);
    const QString password = ui->ePassword->text();
    if (!password.isEmpty()) {
        if (!ui->cbSavePassword->isChecked())
            throw ValidationError(QStringLiteral("Пароль програма не запам'ятовує сама: позначте «Зберегти пароль у файлі паролів "
                                                 "PostgreSQL» або залиште поле порожнім, якщо пароль уже є у ~/.pgpass чи PGPASSWORD."));
        zevra::shell::PgPassFile::store(url, password);
    }
    return address;
}
