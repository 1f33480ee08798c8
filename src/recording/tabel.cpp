#include "recording/tabel.h"

#include "ui_tabel.h"

#include "data/Database.h"
#include "data/Errors.h"
#include "dates/DateFormat.h"
#include "widgets/ErrorHandler.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PixelFont.h"

#include <optional>

using zevra::data::Dataset;
using zevra::data::FieldType;
using zevra::widgets::guarded;
using zevra::widgets::pixelFont;

TfTabel *fTabel = nullptr;

namespace {

const QString dateMask = QStringLiteral("!99/99/9999;1;_");

// The month a period text names, if it names one ("грудень 2026").
std::optional<QDate> monthOfPeriodText(const QString &text)
{
    bool ok = false;
    const int year = text.section(u' ', -1).toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        return std::nullopt;
    for (int month = 1; month <= 12; ++month) {
        const QDate first(year, month, 1);
        if (zevra::dates::periodText(first) == text)
            return first;
    }
    return std::nullopt;
}

} // namespace

TfTabel::TfTabel(zevra::data::Database &db, const QString &periodText, QWidget *parent)
    : GridDialog(parent), tNowWorks(&db, this), tReason(&db, this), tTabel(&db, this), dsNowWorks(&tNowWorks, this),
      dsTabel(&tTabel, this), ui(std::make_unique<Ui::TfTabel>()), m_periodText(periodText)
{
    fTabel = this;
    ui->setupUi(this);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    for (QLabel *label : {ui->Label1, ui->Label2}) {
        label->setFont(pixelFont(QStringLiteral("Book Antiqua"), 16, true));
        label->adjustSize();
    }
    setFixedSize(603, 454);
    setProperty("helpKeyword", QStringLiteral("Табель невиходів"));

    declareData();
    openData();
    FormCreate();
    // A row still in edit is not lost when the window closes: the clerk is asked.
    addEditedGrid(ui->DBGrid2);
    ui->DBGrid2->setFocus();
}

TfTabel::~TfTabel()
{
    if (fTabel == this)
        fTabel = nullptr;
}

void TfTabel::declareData()
{
    tNowWorks.setObjectName(QStringLiteral("tNowWorks"));
    tNowWorks.setTableName(QStringLiteral("Now_works"));
    tNowWorks.setReadOnly(true);
    tNowWorks.addField(QStringLiteral("tab_N"), FieldType::Integer);
    tNowWorks.addField(QStringLiteral("name_rab"), FieldType::Text, 15);
    tNowWorks.addField(QStringLiteral("f_rab"), FieldType::Text, 15);
    tNowWorks.addField(QStringLiteral("o_rab"), FieldType::Text, 15);
    tNowWorks.addField(QStringLiteral("data_begin"), FieldType::DateTime)->setEditMask(dateMask);
    dsNowWorks.setObjectName(QStringLiteral("dsNowWorks"));

    tReason.setObjectName(QStringLiteral("tReason"));
    tReason.setTableName(QStringLiteral("reason"));
    tReason.setReadOnly(true);

    tTabel.setObjectName(QStringLiteral("tTabel"));
    tTabel.setTableName(QStringLiteral("tabel"));
    tTabel.setIndexFieldNames(QStringLiteral("tabel_tab_N;tabel_data"));
    tTabel.setMasterSource(&dsNowWorks);
    tTabel.setMasterFields(QStringLiteral("tab_N"));
    tTabel.addField(QStringLiteral("tabel_tab_N"), FieldType::Integer);
    tTabel.addField(QStringLiteral("tabel_data"), FieldType::DateTime)->setEditMask(dateMask);
    tTabel.addField(QStringLiteral("tabel_id_nevih"), FieldType::Integer);
    tTabel.addField(QStringLiteral("tabel_hour"), FieldType::SmallInt)->setRange(0, 24);
    tTabel.addLookupField(QStringLiteral("Name_reason"), 30,
                          {QStringLiteral("tabel_id_nevih"), &tReason, QStringLiteral("id_nevih"), QStringLiteral("name_nevih")});
    tTabel.setFilterRecord([this](Dataset &d) { return tTabelFilterRecord(d); });
    tTabel.setFiltered(true);
    tTabel.setBeforePost([this](Dataset &d) { tTabelBeforePost(d); });
    // The database sends only the working month's rows (ten years of absences
    // stay instant); the filter handler still decides each row exactly.
    if (const auto month = monthOfPeriodText(m_periodText)) {
        const zevra::data::Dialect &dialect = tTabel.database()->dialect();
        QString condition = QStringLiteral("tabel_data >= ? AND tabel_data < ?");
        // A row without a date reads as 30.12.1899: it belongs to that month's period.
        if (*month == zevra::dates::firstDayOfMonth(zevra::dates::zeroDate().date()))
            condition = QStringLiteral("(%1) OR tabel_data IS NULL").arg(condition);
        tTabel.setServerFilter(condition, {dialect.dateTimeToDb(QDateTime(*month, QTime(0, 0))),
                                           dialect.dateTimeToDb(QDateTime(month->addMonths(1), QTime(0, 0)))});
    }
    dsTabel.setObjectName(QStringLiteral("dsTabel"));

    ui->DBGrid1->addColumn(QStringLiteral("tab_N"), QStringLiteral("Таб №"), 62);
    ui->DBGrid1->addColumn(QStringLiteral("f_rab"), QStringLiteral("Прізвище"), 108);
    ui->DBGrid1->addColumn(QStringLiteral("name_rab"), QStringLiteral("Ім'я"), 109);
    ui->DBGrid1->addColumn(QStringLiteral("o_rab"), QStringLiteral("По батькові"), 122);
    ui->DBGrid1->addColumn(QStringLiteral("data_begin"), QStringLiteral("Дата прийому"), 115);
    ui->DBGrid1->setDataSource(&dsNowWorks);

    ui->DBGrid2->addColumn(QStringLiteral("tabel_data"), QStringLiteral("Дата невиходу"));
    ui->DBGrid2->addColumn(QStringLiteral("Name_reason"), QStringLiteral("Назва невиходу"));
    ui->DBGrid2->addColumn(QStringLiteral("tabel_hour"), QStringLiteral("Години"));
    ui->DBGrid2->setDataSource(&dsTabel);
}

// The data objects open with the window; one that cannot is reported and its grid stays empty.
void TfTabel::openData()
{
    for (zevra::data::TableObject *table : {&tNowWorks, &tReason, &tTabel})
        guarded(this, [&] { table->open(); });
}

void TfTabel::FormCreate()
{
    openData();
}

bool TfTabel::tTabelFilterRecord(Dataset &dataset)
{
    return zevra::dates::periodText(dataset.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) == m_periodText;
}

void TfTabel::tTabelBeforePost(Dataset &dataset)
{
    if (zevra::dates::periodText(dataset.fieldByName(QStringLiteral("tabel_data"))->asDateTime()) != m_periodText) {
        zevra::widgets::MessageBoxes::inform(this, QStringLiteral("Введена дата не доривнює даті робочого періоду"));
        throw zevra::Abort();
    }
}
