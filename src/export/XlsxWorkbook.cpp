#include "export/XlsxWorkbook.h"

#include "base/Errors.h"
#include "data/SavedFile.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <minizip/zip.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <list>
#include <vector>
#include <clocale>
#include <locale.h>

namespace zevra::exports {

namespace {

constexpr double minimumWidth = 8;   // characters
constexpr double maximumWidth = 60;
constexpr double dateWidth = 11;
constexpr uint8_t a4Paper = 9;
constexpr double lineHeight = 15; // points, of a row in the default font
// A4 in points, and libxlsxwriter's margins, in which the page's header and footer print.
constexpr double a4Short = 595.3;
constexpr double a4Long = 841.9;
constexpr double sideMargins = 2 * 0.7 * 72;
constexpr double topAndBottomMargins = 2 * 0.75 * 72;
// Of the scale that fits a page exactly, what is taken: a spreadsheet
// program's rows come out a little taller than the nominal ones, and its
// columns wider (LibreOffice prints a column a quarter wider than Excel's
// nominal width in the default font).
constexpr double scaleAllowance = 0.95;
constexpr double columnWidening = 1.3;
const QByteArray author = QByteArrayLiteral("Зевра");

// A text in a page header, where "&" starts a code.
QByteArray headerText(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&")).toUtf8();
}

Error bookError(lxw_error error)
{
    return Error(QStringLiteral("Не вдалося скласти книгу Excel: %1.").arg(QString::fromUtf8(lxw_strerror(error))));
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw bookError(error);
}

bool isNumber(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

double textWidth(const QVariant &cell)
{
    if (cell.typeId() == QMetaType::QDate)
        return dateWidth;
    return double(cell.toString().size()) + 2;
}

// The width a heading asks for: its longest word, or a third of it, so that a
// long heading wraps onto a few lines instead of widening its column.
double headingWidth(const QString &heading)
{
    qsizetype longest = 0;
    for (const QString &word : heading.split(QRegularExpression(QStringLiteral("\\s+"))))
        longest = std::max(longest, word.size());
    return double(std::max(longest, (heading.size() + 2) / 3)) + 2;
}

// The lines a heading takes, wrapped at its words within `width` characters.
int headingLines(const QString &heading, double width)
{
    const qsizetype room = std::max<qsizetype>(1, qsizetype(width) - 2);
    int lines = 0;
    for (const QString &part : heading.split(u'\n')) {
        ++lines;
        qsizetype column = 0;
        for (const QString &word : part.split(u' ', Qt::SkipEmptyParts)) {
            if (column > 0 && column + 1 + word.size() > room) {
                ++lines;
                column = word.size();
            } else {
                column += (column > 0 ? 1 : 0) + word.size();
            }
        }
    }
    return lines;
}

// A column's width in points, as Excel turns characters of the default font into pixels.
double columnPoints(double characters)
{
    const double pixels = characters < 1 ? characters * 12 : characters * 7 + 5;
    return pixels * 0.75;
}

// The scale in percent at which every page of the sheet holds what the
// report's page does: the name columns and a group of columns across, a
// heading and the rows between two breaks down.
int printScale(const ExportTable &table, const QList<double> &widths, double headingPoints, int rows)
{
    const double pageWidth = (table.landscape ? a4Long : a4Short) - sideMargins;
    const double pageHeight = (table.landscape ? a4Short : a4Long) - topAndBottomMargins;
    double names = 0;
    for (qsizetype c = 0; c < std::min<qsizetype>(table.nameColumns, widths.size()); ++c)
        names += columnPoints(widths[c]);
    double widest = names;
    double group = names;
    QList<int> starts = table.pageColumns;
    starts << int(widths.size());
    qsizetype next = 0;
    for (qsizetype c = table.nameColumns; c < widths.size(); ++c) {
        if (c == starts[next]) {
            group = names;
            ++next;
        }
        group += columnPoints(widths[c]);
        widest = std::max(widest, group);
    }
    int tallest = 0;
    int previous = 0;
    for (int first : table.pageRows + QList<int>{rows}) {
        tallest = std::max(tallest, first - previous);
        previous = first;
    }
    double scale = 100;
    if (widest > 0)
        scale = std::min(scale, 100 * pageWidth / (widest * columnWidening));
    scale = std::min(scale, 100 * pageHeight / (headingPoints + lineHeight * tallest));
    return std::clamp(int(scale * scaleAllowance), 10, 100);
}

// libxlsxwriter prints numbers with the C library, which follows the
// process's LC_NUMERIC: under a Ukrainian locale "0,7" would land in the
// XML, and spreadsheet programs reject the file. The C numeric locale is
// used on this thread while the library runs.
class CNumericLocale
{
public:
    CNumericLocale()
    {
        m_c = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(LC_GLOBAL_LOCALE)));
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace

// libxlsxwriter writes the whole book only when it is closed, to a file of
// its own naming: here a temporary folder, from which the bytes go on to the
// chosen name through SavedFile. In constant memory a sheet's rows go to a
// temporary file there as each next row begins.
struct XlsxWorkbook::Book
{
    // What a sheet needs once its rows are written.
    struct Sheet
    {
        lxw_worksheet *sheet = nullptr;
        ExportTable table; // its heading and how it prints, without rows
        QList<double> widths;
        double headingPoints = lineHeight;
        lxw_row_t next = 1; // the row the next row goes to
        bool form = false;
        FormSheet setup; // a form's: its print area and heading, without cells
    };

    QTemporaryDir folder;
    QString path;
    QByteArray tmpdir;
    lxw_workbook *workbook = nullptr;
    lxw_format *heading = nullptr;
    lxw_format *bold = nullptr;
    lxw_format *date = nullptr;
    lxw_format *boldDate = nullptr;
    std::array<lxw_format *, FormSheet::styleCount> formStyles{};
    QString title;
    QString period;
    std::vector<Sheet> sheets;
    // Texts handed to the library, kept until the book is closed.
    std::list<QByteArray> texts;

    explicit Book(Cells cells)
    {
        if (!folder.isValid())
            throw Error(QStringLiteral("Не вдалося створити тимчасову теку для книги Excel: %1.").arg(folder.errorString()));
        path = folder.filePath(QStringLiteral("book.xlsx"));
        tmpdir = QFile::encodeName(folder.path());
        lxw_workbook_options options{};
        options.tmpdir = tmpdir.data();
        options.constant_memory = cells == Cells::Streamed ? LXW_TRUE : LXW_FALSE;
        workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!workbook)
            throw Error(QStringLiteral("Не вдалося почати книгу Excel: бракує пам'яті."));
        heading = workbook_add_format(workbook);
        format_set_bold(heading);
        format_set_bottom(heading, LXW_BORDER_THIN);
        format_set_text_wrap(heading);
        format_set_align(heading, LXW_ALIGN_VERTICAL_TOP);
        bold = workbook_add_format(workbook);
        format_set_bold(bold);
        date = workbook_add_format(workbook);
        format_set_num_format(date, "dd.mm.yyyy");
        boldDate = workbook_add_format(workbook);
        format_set_num_format(boldDate, "dd.mm.yyyy");
        format_set_bold(boldDate);
    }

    ~Book()
    {
        if (workbook)
            workbook_close(workbook);
    }

    char *kept(const QByteArray &text) { return texts.emplace_back(text).data(); }

    lxw_worksheet *newSheet(const QString &name)
    {
        if (!workbook)
            throw Error(QStringLiteral("Книгу Excel уже записано."));
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.toUtf8().constData());
        if (!sheet)
            throw Error(QStringLiteral("Не вдалося додати аркуш «%1» до книги Excel.").arg(name));
        return sheet;
    }

    Sheet &sheetAt(int index)
    {
        if (!workbook)
            throw Error(QStringLiteral("Книгу Excel уже записано."));
        return sheets.at(size_t(index));
    }

    void setProperties()
    {
        lxw_doc_properties properties{};
        properties.author = kept(author);
        if (!title.isEmpty())
            properties.title = kept(title.toUtf8());
        if (!period.isEmpty())
            properties.subject = kept(period.toUtf8());
        check(workbook_set_properties(workbook, &properties));
        if (!period.isEmpty())
            check(workbook_set_custom_property_string(workbook, kept(QByteArrayLiteral("Період")), kept(period.toUtf8())));
    }

    // A4 in the report's orientation, the heading row and the employee's
    // columns on every page, the title and period above, the page's number
    // below; broken where the report's pages break at a scale that fits
    // them, else one page wide.
    void setPrinting(const Sheet &s)
    {
        lxw_worksheet *sheet = s.sheet;
        const ExportTable &table = s.table;
        worksheet_set_paper(sheet, a4Paper);
        if (table.landscape)
            worksheet_set_landscape(sheet);
        else
            worksheet_set_portrait(sheet);
        if (table.pageRows.isEmpty() && table.pageColumns.isEmpty()) {
            worksheet_fit_to_pages(sheet, 1, 0);
        } else {
            // A spreadsheet program breaks a page fitted to the paper where it
            // likes, ignoring the breaks set: those need a scale of their own.
            worksheet_set_print_scale(sheet, uint16_t(printScale(table, s.widths, s.headingPoints, int(s.next) - 1)));
            // Across first, then down, as the report's pages go.
            worksheet_print_across(sheet);
            // Breaks are before a sheet row; the data's rows start below the heading.
            std::vector<lxw_row_t> rows;
            for (int row : table.pageRows)
                rows.push_back(lxw_row_t(row + 1));
            rows.push_back(0);
            check(worksheet_set_h_pagebreaks(sheet, rows.data()));
            std::vector<lxw_col_t> columns(table.pageColumns.begin(), table.pageColumns.end());
            columns.push_back(0);
            check(worksheet_set_v_pagebreaks(sheet, columns.data()));
        }
        check(worksheet_repeat_rows(sheet, 0, 0));
        if (table.nameColumns > 0)
            check(worksheet_repeat_columns(sheet, 0, lxw_col_t(table.nameColumns - 1)));
        check(worksheet_set_header(sheet, kept("&L&B" + headerText(title.isEmpty() ? table.name : title) + "&R" + headerText(period))));
        check(worksheet_set_footer(sheet, kept(QByteArrayLiteral("&CСторінка &P з &N"))));
    }

    // The rows as a table with an autofilter, the headings its columns' names.
    void addTable(const Sheet &s)
    {
        const ExportTable &table = s.table;
        std::vector<lxw_table_column> columns(size_t(table.headers.size()));
        std::vector<lxw_table_column *> pointers;
        for (qsizetype c = 0; c < table.headers.size(); ++c) {
            columns[size_t(c)].header = kept(table.headers[c].toUtf8());
            columns[size_t(c)].header_format = heading;
            pointers.push_back(&columns[size_t(c)]);
        }
        pointers.push_back(nullptr);
        lxw_table_options options{};
        options.style_type = LXW_TABLE_STYLE_TYPE_LIGHT;
        options.style_type_number = 9;
        options.columns = pointers.data();
        // libxlsxwriter 1.1 refuses a table in constant memory, as it would
        // write the heading's cells, which are written already: the table is
        // added as in a sheet that keeps its cells, those cells then unused.
        const uint8_t streamed = std::exchange(s.sheet->optimize, 0);
        // A table holds one row at least, empty if there is no data.
        const lxw_error added = worksheet_add_table(s.sheet, 0, 0, std::max<lxw_row_t>(s.next - 1, 1), lxw_col_t(table.headers.size() - 1),
                                                    &options);
        s.sheet->optimize = streamed;
        check(added);
    }

    // A pie of the second column by the first, right of the rows.
    void addPieChart(const Sheet &s)
    {
        const ExportTable &table = s.table;
        if (s.next <= 1)
            return;
        lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_PIE);
        if (!chart)
            throw Error(QStringLiteral("Не вдалося додати діаграму до книги Excel: бракує пам'яті."));
        chart_title_set_name(chart, kept((title.isEmpty() ? table.name : title).toUtf8()));
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        if (!series)
            throw Error(QStringLiteral("Не вдалося додати діаграму до книги Excel: бракує пам'яті."));
        const char *sheetName = kept(table.name.toUtf8());
        const lxw_row_t last = s.next - 1;
        chart_series_set_categories(series, sheetName, 1, 0, last, 0);
        chart_series_set_values(series, sheetName, 1, 1, last, 1);
        chart_series_set_name(series, kept(table.headers.value(1).toUtf8()));
        chart_series_set_labels(series);
        chart_series_set_labels_options(series, LXW_FALSE, LXW_FALSE, LXW_FALSE);
        chart_series_set_labels_percentage(series);
        chart_legend_set_position(chart, LXW_CHART_LEGEND_RIGHT);
        lxw_chart_options placement{};
        placement.x_scale = 1.5;
        placement.y_scale = 1.5;
        check(worksheet_insert_chart_opt(s.sheet, 0, lxw_col_t(table.headers.size() + 1), chart, &placement));
    }

    // Widths, table, printing and chart: what needs every row of the sheet.
    void finishTable(Sheet &s)
    {
        for (qsizetype column = 0; column < s.widths.size(); ++column) {
            s.widths[column] = std::min(s.widths[column], maximumWidth);
            check(worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column), s.widths[column], nullptr));
        }
        if (s.table.dataTable)
            addTable(s);
        worksheet_freeze_panes(s.sheet, 1, 0);
        setPrinting(s);
        if (s.table.pieChart)
            addPieChart(s);
    }

    void finishForm(const Sheet &s)
    {
        const FormSheet &form = s.setup;
        worksheet_set_landscape(s.sheet);
        worksheet_set_paper(s.sheet, a4Paper);
        worksheet_set_margins(s.sheet, 0.3, 0.3, 0.4, 0.4);
        worksheet_fit_to_pages(s.sheet, 1, 0);
        check(worksheet_print_area(s.sheet, 0, 0, lxw_row_t(form.lastRow), lxw_col_t(form.lastColumn)));
        if (form.headingFirstRow >= 0)
            check(worksheet_repeat_rows(s.sheet, lxw_row_t(form.headingFirstRow), lxw_row_t(form.headingLastRow)));
        worksheet_freeze_panes(s.sheet, lxw_row_t(form.frozenRows), lxw_col_t(form.frozenColumns));
    }

    void finish()
    {
        for (Sheet &s : sheets) {
            if (s.form)
                finishForm(s);
            else
                finishTable(s);
        }
    }

    lxw_format *formStyle(FormSheet::Style style)
    {
        lxw_format *&format = formStyles[size_t(style)];
        if (format)
            return format;
        format = workbook_add_format(workbook);
        format_set_font_name(format, "Arial");
        format_set_font_size(format, 8);
        switch (style) {
        case FormSheet::Style::Plain:
            break;
        case FormSheet::Style::Bold:
            format_set_bold(format);
            break;
        case FormSheet::Style::Title:
            format_set_bold(format);
            format_set_font_size(format, 12);
            format_set_align(format, LXW_ALIGN_CENTER);
            break;
        case FormSheet::Style::Heading:
            format_set_bold(format);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        case FormSheet::Style::Cell:
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        case FormSheet::Style::NameCell:
            format_set_align(format, LXW_ALIGN_LEFT);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(format);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        case FormSheet::Style::SmallCell:
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_shrink(format);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        case FormSheet::Style::VerticalHeading:
            format_set_font_size(format, 7);
            format_set_rotation(format, 90);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        case FormSheet::Style::Caption:
            format_set_font_size(format, 6);
            format_set_align(format, LXW_ALIGN_CENTER);
            break;
        case FormSheet::Style::DateCell:
            format_set_num_format(format, "dd.mm.yyyy");
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            format_set_border(format, LXW_BORDER_THIN);
            break;
        }
        return format;
    }

    static void writeDate(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QDate &day, lxw_format *format)
    {
        lxw_datetime value{day.year(), day.month(), day.day(), 0, 0, 0};
        check(worksheet_write_datetime(sheet, row, column, &value, format));
    }

    void writeFormCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &cell, FormSheet::Style style)
    {
        lxw_format *format = formStyle(style);
        if (!cell.isValid()) {
            check(worksheet_write_blank(sheet, row, column, format));
        } else if (cell.typeId() == QMetaType::QDate) {
            writeDate(sheet, row, column, cell.toDate(), format);
        } else if (isNumber(cell))
            check(worksheet_write_number(sheet, row, column, cell.toDouble(), format));
        else
            check(worksheet_write_string(sheet, row, column, cell.toString().toUtf8().constData(), format));
    }

    // A form's cells and merged ranges row by row, as constant memory takes
    // them: every cell of a range written on its own row, framed, the first
    // with the value; a range over rows merged on its last, once its cells
    // there are written (libxlsxwriter's writes to the rows above, already in
    // the file, are refused and change nothing).
    void writeForm(Sheet &s, const FormSheet &part)
    {
        struct Placed
        {
            int row;
            int column;
            const QVariant *value; // null: only the row's beginning, for its height
            FormSheet::Style style;
        };
        static const QVariant nothing;
        std::vector<Placed> cells;
        for (const FormSheet::Merge &m : part.merges)
            for (int row = m.firstRow; row <= m.lastRow; ++row)
                for (int column = m.firstColumn; column <= m.lastColumn; ++column)
                    cells.push_back({row, column, row == m.firstRow && column == m.firstColumn ? &m.value : &nothing, m.style}); // the rest blank
        for (const FormSheet::Cell &c : part.cells)
            cells.push_back({c.row, c.column, &c.value, c.style});
        // A range is merged before its cells are written where libxlsxwriter
        // would write over them (its first cell empty, the rest framed): in a
        // sheet that keeps its cells, and a range of one row; a range over
        // rows that go to the file as they come, after the cells of its last
        // row, when its first cell is in the file already.
        const bool streamed = s.sheet->optimize;
        std::vector<const FormSheet::Merge *> before;
        std::vector<const FormSheet::Merge *> after;
        for (const FormSheet::Merge &m : part.merges) {
            if (m.firstRow == m.lastRow && m.firstColumn == m.lastColumn)
                continue;
            (streamed && m.firstRow != m.lastRow ? after : before).push_back(&m);
        }
        const auto byRow = [](std::vector<const FormSheet::Merge *> &merges, int FormSheet::Merge::*row) {
            std::stable_sort(merges.begin(), merges.end(), [row](const auto *a, const auto *b) { return a->*row < b->*row; });
            return merges.begin();
        };
        auto nextBefore = byRow(before, &FormSheet::Merge::firstRow);
        auto nextAfter = byRow(after, &FormSheet::Merge::lastRow);
        const auto mergeRange = [&](const FormSheet::Merge &m) {
            check(worksheet_merge_range(s.sheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn),
                                        "", formStyle(m.style)));
        };
        // A row's height is set as the row begins, before it goes to the file.
        std::vector<std::pair<int, double>> heights(part.rowHeights.begin(), part.rowHeights.end());
        std::stable_sort(heights.begin(), heights.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        auto nextHeight = heights.begin();
        for (const auto &[row, height] : heights)
            cells.push_back({row, 0, nullptr, FormSheet::Style::Plain});
        std::stable_sort(cells.begin(), cells.end(), [](const Placed &a, const Placed &b) { return a.row < b.row; });
        for (auto cell = cells.begin(); cell != cells.end();) {
            const int row = cell->row;
            for (; nextHeight != heights.end() && nextHeight->first <= row; ++nextHeight)
                check(worksheet_set_row(s.sheet, lxw_row_t(nextHeight->first), nextHeight->second, nullptr));
            for (; nextBefore != before.end() && (*nextBefore)->firstRow <= row; ++nextBefore)
                mergeRange(**nextBefore);
            for (; cell != cells.end() && cell->row == row; ++cell)
                if (cell->value)
                    writeFormCell(s.sheet, lxw_row_t(cell->row), lxw_col_t(cell->column), *cell->value, cell->style);
            for (; nextAfter != after.end() && (*nextAfter)->lastRow <= row; ++nextAfter)
                mergeRange(**nextAfter);
        }
        s.setup.lastRow = std::max(s.setup.lastRow, part.lastRow);
        s.setup.lastColumn = std::max(s.setup.lastColumn, part.lastColumn);
    }

    void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &cell, bool total)
    {
        lxw_format *format = total ? bold : nullptr;
        switch (cell.typeId()) {
        case QMetaType::UnknownType:
            if (format)
                check(worksheet_write_blank(sheet, row, column, format));
            return;
        case QMetaType::QDate:
            writeDate(sheet, row, column, cell.toDate(), total ? boldDate : date);
            return;
        default:
            if (isNumber(cell))
                check(worksheet_write_number(sheet, row, column, cell.toDouble(), format));
            else
                check(worksheet_write_string(sheet, row, column, cell.toString().toUtf8().constData(), format));
        }
    }
};

XlsxWorkbook::XlsxWorkbook(Cells cells) : m_book(std::make_unique<Book>(cells)) {}

XlsxWorkbook::~XlsxWorkbook() = default;

int XlsxWorkbook::addSheet(const ExportTable &table)
{
    const CNumericLocale numbers;
    Book::Sheet s;
    s.sheet = m_book->newSheet(table.name);
    s.table = table;
    s.table.rows.clear();
    s.widths = QList<double>(table.headers.size(), minimumWidth);
    int headingHeight = 1;
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        check(worksheet_write_string(s.sheet, 0, lxw_col_t(column), table.headers[column].toUtf8().constData(), m_book->heading));
        s.widths[column] = std::max(s.widths[column], headingWidth(table.headers[column]));
        // The lines at the narrowest the column can be: wider data only takes lines away.
        headingHeight = std::max(headingHeight, headingLines(table.headers[column], std::min(s.widths[column], maximumWidth)));
    }
    // The heading row as tall as its longest wrapped heading: none is cut.
    s.headingPoints = lineHeight * headingHeight;
    check(worksheet_set_row(s.sheet, 0, s.headingPoints, nullptr));
    m_book->sheets.push_back(std::move(s));
    const int index = int(m_book->sheets.size()) - 1;
    for (const ExportRow &row : table.rows)
        addRow(index, row);
    return index;
}

void XlsxWorkbook::addRow(int sheet, const ExportRow &line)
{
    const CNumericLocale numbers;
    Book::Sheet &s = m_book->sheetAt(sheet);
    for (qsizetype column = 0; column < line.cells.size(); ++column) {
        m_book->writeCell(s.sheet, s.next, lxw_col_t(column), line.cells[column], line.total);
        if (column < s.widths.size())
            s.widths[column] = std::max(s.widths[column], textWidth(line.cells[column]));
    }
    ++s.next;
}

void XlsxWorkbook::setReport(const QString &title, const QString &period)
{
    m_book->title = title;
    m_book->period = period;
    m_book->setProperties();
}

int XlsxWorkbook::addFormSheet(const FormSheet &form)
{
    const CNumericLocale numbers;
    Book::Sheet s;
    s.sheet = m_book->newSheet(form.name);
    s.form = true;
    s.setup = form;
    s.setup.cells.clear();
    s.setup.merges.clear();
    for (qsizetype column = 0; column < form.columnWidths.size(); ++column)
        check(worksheet_set_column(s.sheet, lxw_col_t(column), lxw_col_t(column), form.columnWidths[column], nullptr));
    m_book->sheets.push_back(std::move(s));
    const int index = int(m_book->sheets.size()) - 1;
    m_book->writeForm(m_book->sheets.back(), form);
    return index;
}

void XlsxWorkbook::addFormPart(int sheet, const FormSheet &part)
{
    const CNumericLocale numbers;
    m_book->writeForm(m_book->sheetAt(sheet), part);
}

void XlsxWorkbook::save(const QString &fileName)
{
    if (!m_book->workbook)
        throw Error(QStringLiteral("Книгу Excel уже записано."));
    const CNumericLocale numbers;
    m_book->finish();
    const lxw_error closed = workbook_close(std::exchange(m_book->workbook, nullptr));
    if (closed != LXW_NO_ERROR)
        throw bookError(closed);
    QFile made(m_book->path);
    if (!made.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не вдалося прочитати складену книгу Excel: %1.").arg(made.errorString()));
    data::SavedFile file(fileName);
    // A piece at a time: a large book need not be held whole.
    while (!made.atEnd()) {
        const QByteArray piece = made.read(1 << 20);
        if (piece.isEmpty())
            throw Error(QStringLiteral("Не вдалося прочитати складену книгу Excel: %1.").arg(made.errorString()));
        file.write(piece);
    }
    file.commit();
}

int XlsxWorkbook::write(const ExportBook &book, const QString &fileName)
{
    bool chart = false;
    for (const ExportTable &table : book.sheets)
        chart = chart || table.pieChart;
    XlsxWorkbook workbook(chart ? Cells::Kept : Cells::Streamed);
    workbook.setReport(book.title, book.period);
    QList<ExportTable> sheets = book.sheets;
    if (book.paging)
        book.paging(sheets);
    for (ExportTable &table : sheets) {
        table.rows.clear();
        workbook.addSheet(table);
    }
    int rows = 0;
    book.forEachRow([&](int sheet, const ExportRow &row) {
        workbook.addRow(sheet, row);
        rows += sheet == 0 ? 1 : 0;
    });
    workbook.save(fileName);
    return rows;
}

} // namespace zevra::exports

// libxlsxwriter (1.1.4) zips every part of a book at zlib's default level and
// has no option for another: its calls to minizip come here first. At the
// fastest level a book of form П-5 at 10,000 employees is written in 0.9 s
// where it took 1.4 s (its file 7.2 MB where it was 5.1 MB), most of the
// time having gone into compressing some 48 MB of cells.
extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char *filename, const zip_fileinfo *info, const void *localExtra,
                                       uInt localExtraSize, const void *globalExtra, uInt globalExtraSize, const char *comment,
                                       int method, int level, int raw, int windowBits, int memLevel, int strategy, const char *password,
                                       uLong crcForCrypting, uLong versionMadeBy, uLong flagBase, int zip64)
{
    using Open = decltype(&zipOpenNewFileInZip4_64);
    static const auto minizip = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    if (!minizip)
        return ZIP_INTERNALERROR;
    constexpr int workbookLevel = Z_BEST_SPEED;
    return minizip(file, filename, info, localExtra, localExtraSize, globalExtra, globalExtraSize, comment, method,
                   level == Z_DEFAULT_COMPRESSION ? workbookLevel : level, raw, windowBits, memLevel, strategy, password, crcForCrypting,
                   versionMadeBy, flagBase, zip64);
}
