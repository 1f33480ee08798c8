#include "reports/P5Layout.h"

#include "calendar/WorkCalendar.h"
#include "dates/DateFormat.h"
#include "reports/P5Texts.h"
#include "reports/P5Timesheet.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/TextMeasure.h"

#include <algorithm>
#include <array>
#include <deque>

namespace zevra::reports {

namespace {

const QSizeF landscapeA4{297, 210};
const QMarginsF pageMargins{8, 8, 8, 10};
const QString family = QStringLiteral("Arial");
const FontSpec cellFont{family, 6, false};
const FontSpec headingFont{family, 5, false};
const FontSpec positionFont{family, 5, false};
const FontSpec namesFont{family, 4.5, false}; // the narrow columns' names under their titles
const FontSpec textFont{family, 7, false};
const FontSpec boldText{family, 7, true};
const FontSpec titleFont{family, 11, true};

// Millimetres.
constexpr double numberWidth = 5;
constexpr double tabNWidth = 11;
constexpr double sexWidth = 6;
constexpr double nameWidth = 26;
constexpr double dayWidth = 6.9;
constexpr int dayColumns = 16; // days 1–15 and «Х»; days 16–31
constexpr double workedDaysWidth = 6.5;
constexpr double workedHoursWidth = 8;
constexpr int ofWhichColumns = 5;
constexpr double ofWhichWidth = 6.6;
constexpr double minimumDayPoints = 3.5; // a day's codes shrink no smaller
constexpr double subline = 3.1;        // one of the block's four lines of text
constexpr double blockHeight = 4 * subline;
constexpr double headingTitleHeight = 5;
constexpr double headingRowHeight = 3.5;
constexpr double minimumNamesHeight = 12; // under the titles: the columns' names, wrapped
constexpr double formHeaderHeight = 34;
constexpr double padding = 0.4;
constexpr double legendRow = 3.2;
constexpr double sectionGap = 2;
constexpr double signatureRow = 10;
constexpr int unmappedLineLength = 170; // characters of the unmapped line before it wraps

QStringList numberedNames(const QString &stem, int count, int first)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << stem + QString::number(first + i);
    return names;
}

const QStringList &codeNames()
{
    static const QStringList names = numberedNames(QStringLiteral("code"), 31, 1);
    return names;
}
const QStringList &hoursNames()
{
    static const QStringList names = numberedNames(QStringLiteral("hours"), 31, 1);
    return names;
}
// Far more than the groups a clerk could add.
constexpr int columnNames = 64;
const QStringList &absenceDayNames()
{
    static const QStringList names = numberedNames(QStringLiteral("absenceDays"), columnNames, 0);
    return names;
}
const QStringList &absenceHourNames()
{
    static const QStringList names = numberedNames(QStringLiteral("absenceHours"), columnNames, 0);
    return names;
}

QString hoursOf(int minutes) { return formatSum(calendar::hoursOfMinutes(minutes)); }

PlacedItem text(const QString &name, const QString &value, const QRectF &rect, const FontSpec &font,
                Qt::Alignment alignment = Qt::AlignLeft)
{
    return fittedText(name, value, rect, font, alignment);
}

// A text under the one before it in the same cell of the form.
PlacedItem sameCell(PlacedItem item)
{
    item.sameCell = true;
    return item;
}

PlacedItem line(double x1, double y1, double x2, double y2, double width = 0.2)
{
    static const QString name = QStringLiteral("rule");
    return placedLine(name, QLineF(x1, y1, x2, y2), width);
}

// Where the table's columns lie across the page.
struct Columns
{
    double left = 0;
    double tabN = 0;
    double sex = 0;
    double name = 0;
    double days = 0;
    double worked = 0;      // days worked
    double workedHours = 0; // all hours, then «з них»
    double ofWhich = 0;
    double absences = 0;
    double absenceWidth = 0;
    double right = 0;
    int absenceCount = 0;

    Columns(const QRectF &area, int count) : absenceCount(count)
    {
        left = area.left();
        tabN = left + numberWidth;
        sex = tabN + tabNWidth;
        name = sex + sexWidth;
        days = name + nameWidth;
        worked = days + dayColumns * dayWidth;
        workedHours = worked + workedDaysWidth;
        ofWhich = workedHours + workedHoursWidth;
        absences = ofWhich + ofWhichColumns * ofWhichWidth;
        absenceWidth = count > 0 ? (area.right() - absences) / count : 0;
        right = absences + absenceWidth * count;
    }
    double day(int column) const { return days + column * dayWidth; }
    double of(int column) const { return ofWhich + column * ofWhichWidth; }
    double absence(int column) const { return absences + column * absenceWidth; }
};

QRectF cell(double x, double width, double top, double height = subline)
{
    return QRectF(x + padding, top + 0.35, width - 2 * padding, height - 0.35);
}

const QStringList &ofWhichNames()
{
    static const QStringList names = numberedNames(QStringLiteral("ofWhich"), ofWhichColumns, 0);
    return names;
}

} // namespace

// The form laid out as its employees come: a page is finished once the next
// one is begun, or once the footers are placed.
class P5Layout::Builder
{
public:
    explicit Builder(const P5Timesheet &form) : m_form(form), m_area(bandArea()), m_columns(m_area, int(form.columns.size()))
    {
        m_headingHeight = headingTitleHeight + namesHeight();
        newPage(true);
    }

    void add(const P5Timesheet::Employee &e)
    {
        if (m_y + blockHeight > m_area.bottom()) {
            closeTable();
            newPage(false);
        }
        if (!m_tableOpen)
            openTable();
        m_page->bands.push_back(block(e));
        m_y += blockHeight;
    }

    void end()
    {
        if (m_ended)
            return;
        if (!m_tableOpen)
            openTable(); // an empty month still shows its table's heading
        closeTable();
        m_y += sectionGap;
        if (!m_form.unmappedReasons.isEmpty())
            place(unmappedBand());
        place(legendBand());
        place(signaturesBand());
        m_ended = true;
    }

    std::optional<LayoutPage> takeFinished()
    {
        if (m_pages.empty() || (m_pages.size() == 1 && !m_ended))
            return std::nullopt;
        LayoutPage page = std::move(m_pages.front());
        m_pages.pop_front();
        return page;
    }

private:
    static QRectF bandArea()
    {
        ReportLayout layout;
        layout.paper = landscapeA4;
        layout.margins = pageMargins;
        return layout.bandArea();
    }

    void newPage(bool first)
    {
        m_pages.emplace_back();
        m_page = &m_pages.back();
        m_y = m_area.top();
        if (first) {
            m_page->bands.push_back(formHeader());
            m_y += formHeaderHeight;
        }
    }

    // The heading of the table, and where its lines start.
    void openTable()
    {
        m_tableTop = m_y;
        m_tableOpen = true;
        m_page->bands.push_back(tableHeading());
        m_y += m_headingHeight;
        m_rules.clear();
    }

    // The table's lines on this page, down to its last block.
    void closeTable()
    {
        if (!m_tableOpen)
            return;
        const Columns &c = m_columns;
        const double top = m_tableTop;
        const double titleBottom = top + headingTitleHeight;
        const double bottom = m_y;
        PlacedBand rules;
        rules.name = QStringLiteral("rules");
        rules.kind = BandKind::GroupHeader;
        rules.rect = QRectF(c.left, top, c.right - c.left, bottom - top);
        rules.items = std::move(m_rules);
        const double headingBottom = top + m_headingHeight;
        const double hoursBottom = titleBottom + headingRowHeight;  // under «годин»
        const double ofWhichBottom = hoursBottom + headingRowHeight; // under «з них»
        const double dayNumbers = headingBottom - 2 * headingRowHeight;
        rules.items << line(c.left, top, c.right, top) << line(c.worked, titleBottom, c.right, titleBottom)
                    << line(c.workedHours, hoursBottom, c.absences, hoursBottom) << line(c.ofWhich, ofWhichBottom, c.absences, ofWhichBottom)
                    << line(c.days, dayNumbers, c.worked, dayNumbers) << line(c.days, dayNumbers + headingRowHeight, c.worked, dayNumbers + headingRowHeight)
                    << line(c.left, headingBottom, c.right, headingBottom, 0.3);
        for (double x : {c.left, c.tabN, c.sex, c.name, c.days, c.worked, c.absences, c.right})
            rules.items << line(x, top, x, bottom);
        rules.items << line(c.workedHours, titleBottom, c.workedHours, bottom) << line(c.ofWhich, hoursBottom, c.ofWhich, bottom);
        for (int o = 1; o < ofWhichColumns; ++o)
            rules.items << line(c.of(o), ofWhichBottom, c.of(o), bottom);
        for (int d = 1; d < dayColumns; ++d)
            rules.items << line(c.day(d), dayNumbers, c.day(d), bottom);
        for (int a = 1; a < c.absenceCount; ++a)
            rules.items << line(c.absence(a), titleBottom, c.absence(a), bottom);
        m_page->bands.push_back(std::move(rules));
        m_tableOpen = false;
    }

    // A band after the table: on this page if it fits, else at the top of the next.
    void place(PlacedBand band)
    {
        if (m_y + band.rect.height() > m_area.bottom())
            newPage(false);
        const double shift = m_y - band.rect.top();
        band.rect.translate(0, shift);
        for (PlacedItem &item : band.items) {
            item.rect.translate(0, shift);
            item.line.translate(0, shift);
        }
        m_y += band.rect.height();
        m_page->bands.push_back(std::move(band));
    }

    PlacedBand formHeader() const
    {
        const double top = m_area.top();
        const double left = m_area.left();
        const double right = m_area.right();
        PlacedBand band;
        band.name = QStringLiteral("formHeader");
        band.kind = BandKind::Title;
        band.rect = QRectF(left, top, m_area.width(), formHeaderHeight);
        const double labelWidth = 48;
        const double valueWidth = 120;
        const QStringList names{QStringLiteral("enterpriseName"), QStringLiteral("edrpou"), QStringLiteral("unit")};
        const QList<P5Timesheet::Labelled> details = m_form.enterpriseLines();
        for (qsizetype i = 0; i < details.size() && i < names.size(); ++i) {
            const double y = top + i * 4.5;
            band.items << text(QStringLiteral("label%1").arg(i), details[i].caption + u':', QRectF(left, y, labelWidth, 4), textFont)
                       << text(names[i], details[i].value, QRectF(left + labelWidth, y, valueWidth, 4), boldText)
                       << line(left + labelWidth, y + 3.6, left + labelWidth + valueWidth, y + 3.6, 0.15);
        }
        const double formLeft = right - 90;
        band.items << text(QStringLiteral("formName"), p5::formName, QRectF(formLeft, top, 90, 4), boldText, Qt::AlignRight)
                   << text(QStringLiteral("approval"), p5::approval, QRectF(formLeft, top + 4.5, 90, 4), textFont, Qt::AlignRight);

        band.items << text(QStringLiteral("title"), p5::title, QRectF(left, top + 16, m_area.width(), 6), titleFont, Qt::AlignHCenter);
        const QString period = p5::periodPattern.arg(dates::shortDate(m_form.first), dates::shortDate(m_form.last));
        band.items << text(QStringLiteral("period"), period, QRectF(left, top + 24, m_area.width(), 5), boldText, Qt::AlignHCenter);

        // The document's number and date, in a box of two cells.
        const double boxWidth = 30;
        const double boxLeft = right - 2 * boxWidth;
        const double boxTop = top + 15;
        band.items << text(QStringLiteral("numberLabel"), p5::documentNumber, cell(boxLeft, boxWidth, boxTop, 3.5), headingFont, Qt::AlignHCenter)
                   << text(QStringLiteral("dateLabel"), p5::compiledDate, cell(boxLeft + boxWidth, boxWidth, boxTop, 3.5), headingFont, Qt::AlignHCenter)
                   << text(QStringLiteral("compiled"), dates::shortDate(m_form.compiled), cell(boxLeft + boxWidth, boxWidth, boxTop + 3.5, 4),
                           textFont, Qt::AlignHCenter);
        for (double y : {boxTop, boxTop + 3.5, boxTop + 7.5})
            band.items << line(boxLeft, y, right, y, 0.15);
        for (double x : {boxLeft, boxLeft + boxWidth, right})
            band.items << line(x, boxTop, x, boxTop + 7.5, 0.15);
        return band;
    }

    // A heading wrapped to its column's width (inside a word where the word
    // alone is wider), centred in its cell.
    void wrapped(PlacedBand &band, const QString &name, const QString &value, double x, double width, double top, double height,
                 const FontSpec &font = headingFont)
    {
        const QStringList lines = m_measure.wrap(font, value, width - 2 * padding);
        const double pitch = m_measure.lineHeight(font);
        const double y = top + std::max(0.0, (height - lines.size() * pitch) / 2);
        PlacedItem item = text(name, value, QRectF(x + padding, y, width - 2 * padding, lines.size() * pitch), font, Qt::AlignHCenter);
        item.lines = lines;
        item.linePitch = pitch;
        band.items << item;
    }
    double wrappedHeight(const QString &value, double width)
    {
        return m_measure.wrap(namesFont, value, width - 2 * padding).size() * m_measure.lineHeight(namesFont) + 1;
    }

    // Under the titles, as tall as the longest wrapped name needs.
    double namesHeight()
    {
        double height = minimumNamesHeight;
        for (const P5Timesheet::Column &column : m_form.columns)
            height = std::max(height, wrappedHeight(column.headedName(), m_columns.absenceWidth));
        for (const QString &name : p5::ofWhichHeadings)
            height = std::max(height, 2 * headingRowHeight + wrappedHeight(name, ofWhichWidth));
        return height;
    }

    PlacedBand tableHeading()
    {
        const Columns &c = m_columns;
        const double top = m_y;
        const double height = m_headingHeight;
        const double bottom = top + height;
        PlacedBand band;
        band.name = QStringLiteral("tableHeading");
        band.kind = BandKind::GroupHeader;
        band.rect = QRectF(c.left, top, c.right - c.left, height);
        wrapped(band, QStringLiteral("numberHeading"), p5::numberHeading, c.left, numberWidth, top, height);
        wrapped(band, QStringLiteral("tabNHeading"), p5::tabNHeading, c.tabN, tabNWidth, top, height);
        wrapped(band, QStringLiteral("sexHeading"), p5::sexHeading, c.sex, sexWidth, top, height);
        wrapped(band, QStringLiteral("nameHeading"), p5::nameHeading, c.name, nameWidth, top, height);
        const double dayNumbers = bottom - 2 * headingRowHeight;
        wrapped(band, QStringLiteral("daysHeading"), p5::daysHeading, c.days, dayColumns * dayWidth, top, dayNumbers - top);
        wrapped(band, QStringLiteral("workedHeading"), p5::workedHeading, c.worked, c.absences - c.worked, top, headingTitleHeight);
        wrapped(band, QStringLiteral("absencesHeading"), p5::absencesHeading, c.absences, c.right - c.absences, top, headingTitleHeight);
        for (int d = 0; d < dayColumns; ++d) {
            const QString first = d < 15 ? QString::number(d + 1) : p5::noDay;
            band.items << text(QStringLiteral("dayNumber%1").arg(d), first, cell(c.day(d), dayWidth, dayNumbers, headingRowHeight), headingFont,
                               Qt::AlignHCenter)
                       << text(QStringLiteral("dayNumber%1").arg(d + dayColumns), QString::number(d + 16),
                               cell(c.day(d), dayWidth, dayNumbers + headingRowHeight, headingRowHeight), headingFont, Qt::AlignHCenter);
        }
        const double titleBottom = top + headingTitleHeight;
        const double hoursBottom = titleBottom + headingRowHeight;
        const double ofWhichBottom = hoursBottom + headingRowHeight;
        wrapped(band, QStringLiteral("workedDaysHeading"), p5::daysCaption, c.worked, workedDaysWidth, titleBottom, bottom - titleBottom);
        wrapped(band, QStringLiteral("workedHoursHeading"), p5::hoursCaption, c.workedHours, c.absences - c.workedHours, titleBottom, headingRowHeight);
        wrapped(band, QStringLiteral("allHoursHeading"), p5::allHoursCaption, c.workedHours, workedHoursWidth, hoursBottom, bottom - hoursBottom);
        wrapped(band, QStringLiteral("ofWhichHeading"), p5::ofWhichCaption, c.ofWhich, c.absences - c.ofWhich, hoursBottom, headingRowHeight);
        for (int o = 0; o < ofWhichColumns; ++o)
            wrapped(band, ofWhichNames()[o] + QStringLiteral("Heading"), p5::ofWhichHeadings[o], c.of(o), ofWhichWidth, ofWhichBottom,
                    bottom - ofWhichBottom, namesFont);
        for (int a = 0; a < c.absenceCount; ++a)
            wrapped(band, QStringLiteral("column%1").arg(a), m_form.columns[a].headedName(), c.absence(a), c.absenceWidth, titleBottom,
                    bottom - titleBottom, namesFont);
        return band;
    }

    // A day of several codes in a smaller size of the same face where the
    // cell's size would not hold them: "ВЧ/РН/Р" over "2/3/8" stays in its cell.
    FontSpec dayFont(const QString &codes, const QString &hours)
    {
        const double room = dayWidth - 2 * padding;
        FontSpec font = cellFont;
        // Sizes are not quite proportional on screen: a quarter point at a time.
        while (font.pointSize > minimumDayPoints && std::max(m_measure.width(font, codes), m_measure.width(font, hours)) > room)
            font.pointSize -= 0.25;
        return font;
    }

    PlacedBand block(const P5Timesheet::Employee &e)
    {
        const Columns &c = m_columns;
        const double top = m_y;
        PlacedBand band;
        band.name = QStringLiteral("employee");
        band.kind = BandKind::Detail;
        band.rect = QRectF(c.left, top, c.right - c.left, blockHeight);
        band.items.reserve(4 + 2 * 31 + 2 * c.absenceCount + 2);
        static const QString numberName = QStringLiteral("number"), tabNName = QStringLiteral("tabN"), nameName = QStringLiteral("name");
        const double identity = top + subline / 2;
        static const QString sexName = QStringLiteral("sex"), positionName = QStringLiteral("position");
        band.items << text(numberName, QString::number(e.number), cell(c.left, numberWidth, identity), cellFont, Qt::AlignHCenter)
                   << text(tabNName, QString::number(e.tabN), cell(c.tabN, tabNWidth, identity), cellFont, Qt::AlignHCenter)
                   << text(sexName, e.sex, cell(c.sex, sexWidth, identity), cellFont, Qt::AlignHCenter)
                   << text(nameName, e.name, cell(c.name, nameWidth, top), cellFont);
        if (!e.position.isEmpty()) {
            // The position under the name, on the block's other three lines at most.
            QStringList lines = m_measure.wrap(positionFont, e.position, nameWidth - 2 * padding).mid(0, 3);
            PlacedItem position = text(positionName, e.position, cell(c.name, nameWidth, top + subline, 3 * subline), positionFont);
            position.lines = lines;
            position.linePitch = subline;
            band.items << position;
        }
        static const QString crossName = QStringLiteral("cross");
        band.items << text(crossName, p5::noDay, cell(c.day(15), dayWidth, identity), cellFont, Qt::AlignHCenter);
        for (int d = 0; d < 31; ++d) {
            const int column = d < 15 ? d : d - 15;
            const double y = d < 15 ? top : top + 2 * subline;
            if (d >= m_form.daysInMonth()) {
                band.items << text(codeNames()[d], p5::noDay, cell(c.day(column), dayWidth, y + subline / 2), cellFont, Qt::AlignHCenter);
                continue;
            }
            const P5Timesheet::Day &day = e.days[size_t(d)];
            if (day.entries.isEmpty())
                continue;
            const QString codes = day.codeText();
            const QString hours = day.hoursText();
            const FontSpec font = dayFont(codes, hours);
            band.items << text(codeNames()[d], codes, cell(c.day(column), dayWidth, y), font, Qt::AlignHCenter)
                       << sameCell(text(hoursNames()[d], hours, cell(c.day(column), dayWidth, y + subline), font, Qt::AlignHCenter));
        }
        static const QString workedDays = QStringLiteral("workedDays"), workedHours = QStringLiteral("workedHours");
        const double daysY = top + subline / 2;
        const double hoursY = top + 2.5 * subline;
        const double middle = top + 1.5 * subline;
        band.items << text(workedDays, QString::number(e.worked.days), cell(c.worked, workedDaysWidth, middle), cellFont, Qt::AlignHCenter)
                   << text(workedHours, hoursOf(e.worked.minutes), cell(c.workedHours, workedHoursWidth, middle), cellFont, Qt::AlignHCenter);
        const std::array<int, 5> ofWhich = e.ofWhich.inFormOrder();
        for (int o = 0; o < ofWhichColumns; ++o)
            if (ofWhich[size_t(o)] != 0)
                band.items << text(ofWhichNames()[o], hoursOf(ofWhich[size_t(o)]), cell(c.of(o), ofWhichWidth, middle), cellFont, Qt::AlignHCenter);
        for (int a = 0; a < c.absenceCount && a < columnNames; ++a) {
            const P5Timesheet::Sum &sum = e.absences[a];
            if (sum.days == 0 && sum.minutes == 0)
                continue;
            band.items << text(absenceDayNames()[a], QString::number(sum.days), cell(c.absence(a), c.absenceWidth, daysY), cellFont, Qt::AlignHCenter)
                       << text(absenceHourNames()[a], hoursOf(sum.minutes), cell(c.absence(a), c.absenceWidth, hoursY), cellFont, Qt::AlignHCenter);
        }
        m_rules << line(c.left, top + blockHeight, c.right, top + blockHeight)
                << line(c.days, top + 2 * subline, c.worked, top + 2 * subline, 0.1)
                << line(c.absences, top + 2 * subline, c.right, top + 2 * subline, 0.1);
        return band;
    }

    PlacedBand unmappedBand() const
    {
        QStringList lines;
        QString current;
        for (const QString &reason : m_form.unmappedReasons) {
            const QString next = current.isEmpty() ? reason : current + QStringLiteral(", ") + reason;
            if (!current.isEmpty() && next.size() > unmappedLineLength) {
                lines << current + u',';
                current = reason;
            } else {
                current = next;
            }
        }
        lines << current;
        lines[0] = p5::unmappedPattern.arg(lines[0]);
        PlacedBand band;
        band.name = QStringLiteral("unmapped");
        band.kind = BandKind::GroupFooter;
        band.rect = QRectF(m_area.left(), 0, m_area.width(), lines.size() * legendRow + sectionGap);
        for (qsizetype i = 0; i < lines.size(); ++i)
            band.items << text(QStringLiteral("unmapped%1").arg(i), lines[i], QRectF(m_area.left(), i * legendRow, m_area.width(), legendRow), boldText);
        return band;
    }

    // Two columns of "code (digit) — meaning": every code the month shows, and Р.
    PlacedBand legendBand() const
    {
        PlacedBand band;
        band.name = QStringLiteral("legend");
        band.kind = BandKind::GroupFooter;
        const double half = m_area.width() / 2;
        double y = 0;
        band.items << text(QStringLiteral("codeHeading"), p5::legendHeading, QRectF(m_area.left(), y, m_area.width(), legendRow), boldText);
        y += legendRow + 0.5;
        const qsizetype rows = (m_form.legend.size() + 1) / 2;
        for (qsizetype i = 0; i < m_form.legend.size(); ++i) {
            const P5Timesheet::LegendEntry &entry = m_form.legend[i];
            band.items << text(QStringLiteral("code") + QString::number(i), p5::legendLine(entry.code, entry.digit, entry.meaning),
                               QRectF(m_area.left() + (i / rows) * half, y + (i % rows) * legendRow, half - 3, legendRow), cellFont);
        }
        y += rows * legendRow + sectionGap;
        band.rect = QRectF(m_area.left(), 0, m_area.width(), y);
        return band;
    }

    // Each signer's place, a line to sign on and the name, each line captioned under it.
    PlacedBand signaturesBand() const
    {
        const QList<P5Timesheet::Labelled> signers = m_form.signers();
        PlacedBand band;
        band.name = QStringLiteral("signatures");
        band.kind = BandKind::GroupFooter;
        band.rect = QRectF(m_area.left(), 0, m_area.width(), signers.size() * signatureRow);
        const double left = m_area.left();
        for (qsizetype i = 0; i < signers.size(); ++i) {
            const double y = i * signatureRow + 3;
            band.items << text(QStringLiteral("signer%1").arg(i), signers[i].caption, QRectF(left, y, 60, 4), textFont)
                       << line(left + 62, y + 3.6, left + 112, y + 3.6, 0.15)
                       << text(QStringLiteral("signature%1").arg(i), p5::signatureCaption, QRectF(left + 62, y + 3.8, 50, 2.6), headingFont,
                               Qt::AlignHCenter)
                       << text(QStringLiteral("signerName%1").arg(i), signers[i].value, QRectF(left + 116, y, 80, 4), boldText)
                       << line(left + 116, y + 3.6, left + 196, y + 3.6, 0.15)
                       << text(QStringLiteral("signerNameCaption%1").arg(i), p5::signerNameCaption, QRectF(left + 116, y + 3.8, 80, 2.6),
                               headingFont, Qt::AlignHCenter);
        }
        return band;
    }

    const P5Timesheet &m_form;
    QRectF m_area;
    Columns m_columns;
    std::deque<LayoutPage> m_pages; // the last one is being filled until the end
    LayoutPage *m_page = nullptr;
    double m_y = 0;
    double m_tableTop = 0;
    bool m_tableOpen = false;
    bool m_ended = false;
    QVector<PlacedItem> m_rules;
    TextMeasure m_measure;
    double m_headingHeight = 0;
};

P5Layout::P5Layout(const P5Timesheet &form) : m_builder(std::make_unique<Builder>(form)) {}
P5Layout::~P5Layout() = default;

void P5Layout::add(const P5Timesheet::Employee &employee) { m_builder->add(employee); }
void P5Layout::end() { m_builder->end(); }
std::optional<LayoutPage> P5Layout::takeFinishedPage() { return m_builder->takeFinished(); }

void P5Layout::finishPage(LayoutPage &page, int index, int count)
{
    page.extras.push_back(pageNumberItem(index, count, family, landscapeA4, pageMargins));
}

QSizeF P5Layout::paper() { return landscapeA4; }
QMarginsF P5Layout::margins() { return pageMargins; }

ReportLayout P5Layout::of(const P5Timesheet &form)
{
    P5Layout pages(form);
    for (const P5Timesheet::Employee &e : form.employees)
        pages.add(e);
    pages.end();
    ReportLayout whole;
    whole.paper = paper();
    whole.margins = margins();
    while (std::optional<LayoutPage> page = pages.takeFinishedPage())
        whole.pages.push_back(std::move(*page));
    for (int i = 0; i < whole.pageCount(); ++i)
        finishPage(whole.pages[i], i, whole.pageCount());
    return whole;
}

const QString &P5Layout::codeItem(int day) { return codeNames()[day - 1]; }
const QString &P5Layout::hoursItem(int day) { return hoursNames()[day - 1]; }
const QString &P5Layout::absenceDaysItem(int column) { return absenceDayNames()[column]; }
const QString &P5Layout::absenceHoursItem(int column) { return absenceHourNames()[column]; }

} // namespace zevra::reports
