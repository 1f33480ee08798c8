#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace zevra::data { class Database; }
namespace Ui { class TfFirstStart; }

// What the program started from the desktop offers when its database is not
// there (create it empty, with the demo, or from the old Access file; open
// another; leave), or could not be opened (only open another, or leave).
// Nothing is created but at the location it names, and only on the clerk's
// choice.
class TfFirstStart : public QDialog
{
    Q_OBJECT
public:
    enum class Reason { Missing, Failed };

    TfFirstStart(const QString &location, Reason reason, QWidget *parent = nullptr);
    ~TfFirstStart() override;

    // The database to start on, once accepted: the one made here or the one chosen.
    QString chosenDatabase() const { return m_chosen; }

public Q_SLOTS:
    void bNewClick();
    void bDemoClick();
    void bImportClick();
    void bOpenClick();

private:
    // The clerk's own login for a new database, or nothing when they go back.
    struct Login
    {
        QString name;
        QString password;
    };
    std::optional<Login> askLogin();
    // The database at the location this dialog names, with `fill` in its
    // first transaction.
    void create(const std::function<void(zevra::data::Database &)> &fill);
    void startOn(const QString &location);

    std::unique_ptr<Ui::TfFirstStart> ui;
    QString m_location;
    QString m_chosen;
};
