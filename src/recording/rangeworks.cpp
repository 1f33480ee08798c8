#include "recording/rangeworks.h"

#include "data/Access.h"

#include "ui_rangeworks.h"

#include "app/AbsenceRangeEntry.h"
#include "data/Schema.h"
#include "help/HelpKeywords.h"
#include "widgets/ErrorHandler.h"
#include "widgets/GridFinder.h"
#include "widgets/PixelFont.h"

#include <QKeyEvent>
#include <QMouseEvent>

using zevra::data::Dataset;
using zevra::data::Schema;
using zevra::widgets::guarded;

namespace {

const QString markField = QStringLiteral("mark");

} // namespace

TfRangeWorks::TfRangeWorks(zevra::data::Database &db, const QList<int> &ticked, QWidget *parent)
    : PlainDialog(parent), tNowWorks(&db, this), dsNowWorks(&tNowWorks, this), ui(std::make_unique<Ui::TfRangeWorks>()),
      m_ticked(ticked.begin(), ticked.end())
{
    ui->setupUi(this);
    setFont(zevra::widgets::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    zevra::help::setHelpKeyword(*this, QStringLiteral("fRangeWorks"));
    declareData();
    guarded(this, [&] { tNowWorks.open(); });
    ui->DBGrid1->installEventFilter(this);
    ui->DBGrid1->viewport()->installEventFilter(this);
    connect(ui->bYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->bNo, &QPushButton::clicked, this, &QDialog::reject);
    showCount();
    ui->DBGrid1->setFocus();
    ui->DBGrid1->setAccessibleName(QStringLiteral("Працівники"));
}

TfRangeWorks::~TfRangeWorks() = default;

void TfRangeWorks::declareData()
{
    const zevra::data::SchemaTable &nowWorks = Schema::table(u"Now_works");
    tNowWorks.setObjectName(QStringLiteral("tNowWorks"));
    tNowWorks.setTableName(nowWorks.nameText());
    tNowWorks.setReadOnly(true);
    for (const char16_t *column : {u"tab_N", u"f_rab", u"name_rab", u"o_rab"})
        tNowWorks.addField(nowWorks.column(column));
    // A timekeeper ticks among their own units' employees.
    const auto seen = zevra::data::Access::employeesSeen(*tNowWorks.database(), QStringLiteral("tab_N"));
    if (!seen.sql.isEmpty())
        tNowWorks.setServerFilter(seen.sql, seen.values);
    tNowWorks.addCalculatedField(markField, zevra::data::FieldType::Text, 1);
    tNowWorks.setCalcFields([this](Dataset &d) {
        d.fieldByName(markField)->setValue(m_ticked.contains(int(d.fieldByName(QStringLiteral("tab_N"))->asInteger()))
                                               ? QStringLiteral("✓")
                                               : QString());
    });

    ui->DBGrid1->addColumn(markField, QStringLiteral("Обрано"), 72);
    ui->DBGrid1->addColumn(nowWorks.column(u"tab_N"), 62);
    ui->DBGrid1->addColumn(nowWorks.column(u"f_rab"), 108);
    ui->DBGrid1->addColumn(nowWorks.column(u"name_rab"), 109);
    ui->DBGrid1->addColumn(nowWorks.column(u"o_rab"), 122);
    ui->DBGrid1->setReadOnly(true);
    ui->DBGrid1->setDataSource(&dsNowWorks);
    zevra::widgets::GridFinder::forEmployees(ui->DBGrid1);
}

int TfRangeWorks::tabNOf(int row) const
{
    return tNowWorks.cellValue(row, tNowWorks.fieldByName(QStringLiteral("tab_N"))->index()).toInt();
}

QHash<int, QString> TfRangeWorks::tickedNames() const
{
    QHash<int, QString> names;
    const auto text = [&](int row, const char *field) {
        return tNowWorks.cellValue(row, tNowWorks.fieldByName(QString::fromLatin1(field))->index()).toString();
    };
    for (int row = 0; row < tNowWorks.rowCount(); ++row)
        if (m_ticked.contains(tabNOf(row)))
            names.insert(tabNOf(row), zevra::app::AbsenceRangeEntry::employeeName(text(row, "f_rab"), text(row, "name_rab")));
    return names;
}

QList<int> TfRangeWorks::ticked() const
{
    QList<int> numbers;
    for (int row = 0; row < tNowWorks.rowCount(); ++row)
        if (m_ticked.contains(tabNOf(row)))
            numbers << tabNOf(row);
    return numbers;
}

void TfRangeWorks::toggle(int row)
{
    if (row < 0 || row >= tNowWorks.rowCount())
        return;
    const int tabN = tabNOf(row);
    if (!m_ticked.remove(tabN))
        m_ticked.insert(tabN);
    tNowWorks.recalculate(row);
    showCount();
}

void TfRangeWorks::showCount()
{
    ui->countLabel->setText(QStringLiteral("Обрано працівників: %1").arg(ticked().size()));
}

bool TfRangeWorks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (key->key() == Qt::Key_Space) {
            guarded(this, [&] { toggle(tNowWorks.currentRow()); });
            return true;
        }
        // A list to tick, not a form: Enter takes the choice as "Так" does, Esc leaves it as "Ні".
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            accept();
            return true;
        }
        if (plain && key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    if (watched == ui->DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex index = ui->DBGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            guarded(this, [&] { toggle(index.row()); });
        return true;
    }
    return PlainDialog::eventFilter(watched, event);
}
