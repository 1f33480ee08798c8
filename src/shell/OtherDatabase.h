#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class TfOtherDatabase; }

// Another database to work on: an existing SQLite file, or a PostgreSQL
// address. A server password is never part of the address: typed in its own
// field, it goes to libpq's password file when the clerk allows it.
class TfOtherDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfOtherDatabase(QWidget *parent = nullptr);
    ~TfOtherDatabase() override;

    // The file or the address chosen, once accepted.
    QString location() const { return m_location; }

public Q_SLOTS:
    void bBrowseClick();
    void bOkClick();

private:
    QString chosenFile() const;
    QString chosenServer() const;
    void showKind();

    std::unique_ptr<Ui::TfOtherDatabase> ui;
    QString m_location;
};
