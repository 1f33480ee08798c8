#include "shell/FirstStart.h"

#include "ui_FirstStart.h"

#include "app/DatabaseCreation.h"
#include "app/DemoData.h"
#include "data/Database.h"
#include "help/HelpKeywords.h"
#include "import/ImportReport.h"
#include "import/ImportWriter.h"
#include "import/ReaderProcess.h"
#include "shell/FileChoice.h"
#include "shell/FirstLogin.h"
#include "shell/ImportReportWindow.h"
#include "shell/OtherDatabase.h"
#include "widgets/BusyCursor.h"
#include "widgets/ErrorHandler.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <optional>

using zevra::widgets::BusyCursor;
using zevra::widgets::guarded;

TfFirstStart::TfFirstStart(const QString &location, Reason reason, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfFirstStart>()), m_location(location)
{
    ui->setupUi(this);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fFirstStart"));
    setObjectName(QStringLiteral("fFirstStart"));
    const QString shown = zevra::data::Database::shownLocation(location);
    if (reason == Reason::Missing) {
        ui->lMessage->setText(QStringLiteral("Бази даних «%1» ще немає.\nЗ чого почати роботу?").arg(shown));
    } else {
        ui->lMessage->setText(QStringLiteral("Базу даних «%1» не вдалося відкрити.\nОберіть іншу базу даних або вийдіть з програми.")
                                  .arg(shown));
        ui->bNew->hide();
        ui->bDemo->hide();
        ui->bImport->hide();
    }
    connect(ui->bNew, &QPushButton::clicked, this, &TfFirstStart::bNewClick);
    connect(ui->bDemo, &QPushButton::clicked, this, &TfFirstStart::bDemoClick);
    connect(ui->bImport, &QPushButton::clicked, this, &TfFirstStart::bImportClick);
    connect(ui->bOpen, &QPushButton::clicked, this, &TfFirstStart::bOpenClick);
    connect(ui->bExit, &QPushButton::clicked, this, &QDialog::reject);
    // Centred at the size its message and buttons take, not at a default one.
    adjustSize();
    zevra::widgets::centreOnScreen(this);
}

TfFirstStart::~TfFirstStart() = default;

void TfFirstStart::bNewClick()
{
    guarded(this, [&] {
        const std::optional<Login> login = askLogin();
        if (!login)
            return;
        create([&](zevra::data::Database &database) { zevra::app::addUser(database, login->name, login->password); });
        startOn(m_location);
    });
}

void TfFirstStart::bDemoClick()
{
    guarded(this, [&] {
        const std::optional<Login> login = askLogin();
        if (!login)
            return;
        create([&](zevra::data::Database &database) {
            zevra::app::writeDemoData(database, {}, QDate::currentDate());
            zevra::app::addUser(database, login->name, login->password);
        });
        startOn(m_location);
    });
}

void TfFirstStart::bImportClick()
{
    guarded(this, [&] {
        const QString source = zevra::shell::chooseExistingFile(this, QStringLiteral("Перенести дані з Access"),
                                                                QStringLiteral("Бази даних Access (*.mdb);;Усі файли (*)"));
        if (source.isEmpty())
            return;
        std::optional<zevra::import::ImportWriter> writer;
        {
            const BusyCursor busy;
            zevra::import::ReaderProcess reader;
            writer.emplace(reader.read(source, zevra::import::ImportReport::tables()));
        }
        if (!writer->canWrite()) {
            TfImportReport(QStringLiteral("Перенесення зупинено: деякі рядки файлу Зевра не може прийняти без втрат (їх "
                                          "перелічено нижче). Виправте їх у файлі Access і повторіть перенесення. "
                                          "Базу даних не створено."),
                           writer->report().text(), this)
                .exec();
            return;
        }
        // Imported logins work as they did; a file without any needs a first one.
        std::optional<Login> login;
        if (writer->rows(QStringLiteral("users")).isEmpty()) {
            login = askLogin();
            if (!login)
                return;
        }
        create([&](zevra::data::Database &database) {
            writer->write(database, false);
            if (login)
                zevra::app::addUser(database, login->name, login->password);
        });
        TfImportReport(QStringLiteral("Дані з файлу «%1» перенесено до бази даних «%2».")
                           .arg(QDir::toNativeSeparators(source), zevra::data::Database::shownLocation(m_location)),
                       writer->report().text(), this)
            .exec();
        startOn(m_location);
    });
}

void TfFirstStart::bOpenClick()
{
    guarded(this, [&] {
        TfOtherDatabase dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            startOn(dialog.location());
    });
}

std::optional<TfFirstStart::Login> TfFirstStart::askLogin()
{
    TfFirstLogin dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Login{dialog.login(), dialog.password()};
}

void TfFirstStart::create(const std::function<void(zevra::data::Database &)> &fill)
{
    const BusyCursor busy;
    // The user's data folder is made on the first start.
    QDir().mkpath(QFileInfo(m_location).absolutePath());
    zevra::app::createDatabase(m_location, fill);
}

void TfFirstStart::startOn(const QString &location)
{
    m_chosen = location;
    accept();
}
