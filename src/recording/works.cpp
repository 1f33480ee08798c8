#include "recording/works.h"

#include "ui_works.h"

#include "data/Database.h"
#include "widgets/ErrorHandler.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"

using zevra::data::FieldType;
using zevra::widgets::guarded;

TfWorks *fWorks() { return zevra::widgets::openWindow<TfWorks>(); }

TfWorks::TfWorks(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tWorks(&db, this), dsWorks(&tWorks, this), ui(std::make_unique<Ui::TfWorks>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(720, 437);
    setProperty("helpKeyword", QStringLiteral("Довідник працівників"));
    // "Закрити" is neither the default nor the cancel button: Enter presses it only while it has the focus.
    ui->Button1->setAutoDefault(false);
    connect(ui->Button1, &QPushButton::clicked, this, &TfWorks::Button1Click);

    declareData();
    FormCreate();
    addEditedGrid(ui->DBGrid1);
    ui->DBGrid1->setFocus();
}

TfWorks::~TfWorks() = default;

void TfWorks::declareData()
{
    const QString dateMask = QStringLiteral("!99/99/9999;1;_");
    tWorks.setObjectName(QStringLiteral("tWorks"));
    tWorks.setTableName(QStringLiteral("works"));
    tWorks.addField(QStringLiteral("tab_N"), FieldType::Integer);
    tWorks.addField(QStringLiteral("name_rab"), FieldType::Text, 15);
    tWorks.addField(QStringLiteral("f_rab"), FieldType::Text, 15);
    tWorks.addField(QStringLiteral("o_rab"), FieldType::Text, 15);
    tWorks.addField(QStringLiteral("data_begin"), FieldType::DateTime)->setEditMask(dateMask);
    tWorks.addField(QStringLiteral("data_end"), FieldType::DateTime)->setEditMask(dateMask);
    dsWorks.setObjectName(QStringLiteral("dsWorks"));

    ui->DBGrid1->addColumn(QStringLiteral("tab_N"), QStringLiteral("Таб №"), 62);
    ui->DBGrid1->addColumn(QStringLiteral("f_rab"), QStringLiteral("Прізвище"), 108);
    ui->DBGrid1->addColumn(QStringLiteral("name_rab"), QStringLiteral("Ім'я"), 109);
    ui->DBGrid1->addColumn(QStringLiteral("o_rab"), QStringLiteral("По батькові"), 122);
    ui->DBGrid1->addColumn(QStringLiteral("data_begin"), QStringLiteral("Дата прийому"), 115);
    ui->DBGrid1->addColumn(QStringLiteral("data_end"), QStringLiteral("Дата звільнення"), 130);
    ui->DBGrid1->setDataSource(&dsWorks);
}

void TfWorks::FormCreate()
{
    guarded(this, [&] { tWorks.open(); });
}

void TfWorks::Button1Click()
{
    accept();
}
