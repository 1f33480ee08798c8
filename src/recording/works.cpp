#include "recording/works.h"

#include "ui_works.h"

#include "recording/card.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridFinder.h"
#include "widgets/OpenWindow.h"
#include "widgets/PixelFont.h"

using zevra::data::Schema;
using zevra::widgets::guarded;

TfWorks *fWorks() { return zevra::widgets::openWindow<TfWorks>(); }

TfWorks::TfWorks(zevra::data::Database &db, QWidget *parent)
    : GridDialog(parent), tWorks(&db, this), dsWorks(&tWorks, this), m_db(db), ui(std::make_unique<Ui::TfWorks>())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFixedSize(720, 437);
    zevra::help::setHelpKeyword(*this, QStringLiteral("fWorks"));
    // "Закрити" is neither the default nor the cancel button: Enter presses it only while it has the focus.
    ui->Button1->setAutoDefault(false);
    connect(ui->Button1, &QPushButton::clicked, this, &TfWorks::Button1Click);
    connect(ui->cardButton, &QPushButton::clicked, this, &TfWorks::cardClick);

    declareData();
    FormCreate();
    addEditedGrid(ui->DBGrid1);
    ui->DBGrid1->setFocus();
    ui->DBGrid1->setAccessibleName(QStringLiteral("Працівники"));
}

TfWorks::~TfWorks() = default;

void TfWorks::declareData()
{
    const zevra::data::SchemaTable &works = Schema::table(u"works");
    tWorks.setObjectName(QStringLiteral("tWorks"));
    tWorks.setTableName(works.nameText());
    tWorks.setPageSize(zevra::data::Dataset::gridPage);
    tWorks.addField(works.column(u"tab_N"));
    tWorks.addField(works.column(u"name_rab"));
    tWorks.addField(works.column(u"f_rab"));
    tWorks.addField(works.column(u"o_rab"));
    tWorks.addField(works.column(u"data_begin"));
    tWorks.addField(works.column(u"data_end"));
    dsWorks.setObjectName(QStringLiteral("dsWorks"));

    ui->DBGrid1->addColumn(works.column(u"tab_N"), 62);
    ui->DBGrid1->addColumn(works.column(u"f_rab"), 108);
    ui->DBGrid1->addColumn(works.column(u"name_rab"), 109);
    ui->DBGrid1->addColumn(works.column(u"o_rab"), 122);
    ui->DBGrid1->addColumn(works.column(u"data_begin"), 115);
    ui->DBGrid1->addColumn(works.column(u"data_end"), 130);
    ui->DBGrid1->setDataSource(&dsWorks);
    zevra::widgets::GridFinder::forEmployees(ui->DBGrid1);
}

void TfWorks::FormCreate()
{
    guarded(this, [&] { tWorks.open(); });
}

void TfWorks::Button1Click()
{
    accept();
}

// The card of the current employee: a row still in edit is posted first, so
// that the card is that of an employee the database holds.
void TfWorks::cardClick()
{
    guarded(this, [&] {
        tWorks.checkBrowseMode();
        if (tWorks.currentRow() < 0 || tWorks.fieldByName(QStringLiteral("tab_N"))->isNull())
            throw zevra::ValidationError(QStringLiteral("Спершу оберіть працівника: картка відкривається для поточного рядка довідника."));
        TfEmployeeCard card(m_db, &dsWorks, this);
        card.exec();
    });
}
