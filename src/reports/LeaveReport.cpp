#include "reports/LeaveReport.h"

#include "data/Schema.h"
#include "dates/DateFormat.h"
#include "reports/TableLayoutRun.h"

namespace zevra::reports {

const QString LeaveReport::title = QStringLiteral("Залишки відпусток");
const QString LeaveReport::Headings::kind = QStringLiteral("Вид відпустки");
const QString LeaveReport::Headings::year = QStringLiteral("Робочий рік");
const QString LeaveReport::Headings::owed = QStringLiteral("Належить");
const QString LeaveReport::Headings::taken = QStringLiteral("Використано");
const QString LeaveReport::Headings::left = QStringLiteral("Залишок");
const QString LeaveReport::Headings::compensation = QStringLiteral("До компенсації");

namespace {

QList<TableColumn> columns()
{
    const data::SchemaTable &works = data::Schema::table(u"works");
    using H = LeaveReport::Headings;
    return {{QStringLiteral("tabN"), works.column(u"tab_N").titleText(), 16, true},
            {QStringLiteral("surname"), works.column(u"f_rab").titleText(), 32, false},
            {QStringLiteral("name"), works.column(u"name_rab").titleText(), 26, false},
            {QStringLiteral("patronymic"), works.column(u"o_rab").titleText(), 32, false},
            {QStringLiteral("kind"), H::kind, 46, false},
            {QStringLiteral("year"), H::year, 40, false},
            {QStringLiteral("owed"), H::owed, 18, true},
            {QStringLiteral("taken"), H::taken, 25, true},
            {QStringLiteral("left"), H::left, 18, true},
            {QStringLiteral("compensation"), H::compensation, 24, true}};
}

RowTexts rowTexts(const LeaveRow &row)
{
    return {{QStringLiteral("tabN"), QString::number(row.tabN)},
            {QStringLiteral("surname"), row.surname},
            {QStringLiteral("name"), row.name},
            {QStringLiteral("patronymic"), row.patronymic},
            {QStringLiteral("kind"), row.kind},
            {QStringLiteral("year"), row.yearFirst.isValid() ? dates::shortDate(row.yearFirst) + u'–' + dates::shortDate(row.yearLast) : QString()},
            {QStringLiteral("owed"), QString::number(row.owed)},
            {QStringLiteral("taken"), QString::number(row.taken)},
            {QStringLiteral("left"), QString::number(row.left)},
            {QStringLiteral("compensation"), row.compensation ? QString::number(row.compensation) : QString()}};
}

} // namespace

LeaveReport::LeaveReport(const QDate &on, const QString &unitName, std::function<LeaveRowSource()> open)
    : m_on(on), m_unitName(unitName), m_open(std::move(open))
{
}

QString LeaveReport::periodText() const
{
    QString text = QStringLiteral("на ") + dates::shortDate(m_on);
    if (!m_unitName.isEmpty())
        text += QStringLiteral(", ") + m_unitName;
    return text;
}

const LeaveRows &LeaveReport::rows()
{
    if (!m_rows) {
        LeaveRows rows{m_on, m_unitName, {}};
        const LeaveRowSource source = m_open();
        while (std::optional<LeaveRow> row = source())
            rows.rows << std::move(*row);
        m_rows = std::move(rows);
    }
    return *m_rows;
}

std::unique_ptr<LayoutRun> LeaveReport::startLayout()
{
    TableContent content;
    content.caption = title;
    content.periodLine = periodText();
    content.groups = {columns()};
    content.nextRow = [source = m_open()]() -> std::optional<RowTexts> {
        const std::optional<LeaveRow> row = source();
        return row ? std::optional<RowTexts>(rowTexts(*row)) : std::nullopt;
    };
    return std::make_unique<TableLayoutRun>(std::move(content));
}

ReportLayout LeaveReport::layout() { return startLayout()->takeAll(); }

} // namespace zevra::reports
