#include "export/XlsxWorkbook.h"

#include "base/Errors.h"
#include "data/SavedFile.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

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
// chosen name through SavedFile.
struct XlsxWorkbook::Book
{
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
    // Texts handed to the library, kept until the book is closed.
    std::list<QByteArray> texts;

    Book()
    {
        if (!folder.isValid())
            throw Error(QStringLiteral("Не вдалося створити тимчасову теку для книги Excel: %1.").arg(folder.errorString()));
        path = folder.filePath(QStringLiteral("book.xlsx"));
        tmpdir = QFile::encodeName(folder.path());
        lxw_workbook_options options{};
        options.tmpdir = tmpdir.data();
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

    char *kept(const QByteArray &text) { return texts.emplace_back(text).data(); }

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

    // A4 in the report's orientation, one page wide, the heading row and the
    // employee's columns on every page (across too, should the page be set
    // wider), the title and period above, the page's number below.
    void setPrinting(lxw_worksheet *sheet, const ExportTable &table)
    {
        worksheet_set_paper(sheet, a4Paper);
        if (table.landscape)
            worksheet_set_landscape(sheet);
        else
            worksheet_set_portrait(sheet);
        worksheet_fit_to_pages(sheet, 1, 0);
        check(worksheet_repeat_rows(sheet, 0, 0));
        if (table.nameColumns > 0)
            check(worksheet_repeat_columns(sheet, 0, lxw_col_t(table.nameColumns - 1)));
        check(worksheet_set_header(sheet, kept("&L&B" + headerText(title.isEmpty() ? table.name : title) + "&R" + headerText(period))));
        check(worksheet_set_footer(sheet, kept(QByteArrayLiteral("&CСторінка &P з &N"))));
    }

    // The rows as a table with an autofilter, the headings its columns' names.
    void addTable(lxw_worksheet *sheet, const ExportTable &table)
    {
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
        // A table holds one row at least, empty if there is no data.
        check(worksheet_add_table(sheet, 0, 0, lxw_row_t(std::max<qsizetype>(table.rows.size(), 1)), lxw_col_t(table.headers.size() - 1),
                                  &options));
    }

    // A pie of the second column by the first, right of the rows.
    void addPieChart(lxw_worksheet *sheet, const ExportTable &table)
    {
        if (table.rows.isEmpty())
            return;
        lxw_chart *chart = workbook_add_chart(workbook, LXW_CHART_PIE);
        if (!chart)
            throw Error(QStringLiteral("Не вдалося додати діаграму до книги Excel: бракує пам'яті."));
        chart_title_set_name(chart, kept((title.isEmpty() ? table.name : title).toUtf8()));
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        if (!series)
            throw Error(QStringLiteral("Не вдалося додати діаграму до книги Excel: бракує пам'яті."));
        const char *sheetName = kept(table.name.toUtf8());
        const auto last = lxw_row_t(table.rows.size());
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
        check(worksheet_insert_chart_opt(sheet, 0, lxw_col_t(table.headers.size() + 1), chart, &placement));
    }

    ~Book()
    {
        if (workbook)
            workbook_close(workbook);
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

XlsxWorkbook::XlsxWorkbook() : m_book(std::make_unique<Book>()) {}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::addSheet(const ExportTable &table)
{
    const CNumericLocale numbers;
    if (!m_book->workbook)
        throw Error(QStringLiteral("Книгу Excel уже записано."));
    lxw_worksheet *sheet = workbook_add_worksheet(m_book->workbook, table.name.isEmpty() ? nullptr : table.name.toUtf8().constData());
    if (!sheet)
        throw Error(QStringLiteral("Не вдалося додати аркуш «%1» до книги Excel.").arg(table.name));
    if (table.dataTable)
        m_book->addTable(sheet, table);
    QList<double> widths(table.headers.size(), minimumWidth);
    for (qsizetype column = 0; column < table.headers.size(); ++column) {
        check(worksheet_write_string(sheet, 0, lxw_col_t(column), table.headers[column].toUtf8().constData(), m_book->heading));
        widths[column] = std::max(widths[column], headingWidth(table.headers[column]));
    }
    lxw_row_t row = 1;
    for (const ExportRow &line : table.rows) {
        for (qsizetype column = 0; column < line.cells.size(); ++column) {
            m_book->writeCell(sheet, row, lxw_col_t(column), line.cells[column], line.total);
            if (column < widths.size())
                widths[column] = std::max(widths[column], textWidth(line.cells[column]));
        }
        ++row;
    }
    int headingHeight = 1;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        widths[column] = std::min(widths[column], maximumWidth);
        headingHeight = std::max(headingHeight, headingLines(table.headers[column], widths[column]));
        check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr));
    }
    // The heading row as tall as its longest wrapped heading: none is cut.
    check(worksheet_set_row(sheet, 0, lineHeight * headingHeight, nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    m_book->setPrinting(sheet, table);
    if (table.pieChart)
        m_book->addPieChart(sheet, table);
}

void XlsxWorkbook::setReport(const QString &title, const QString &period)
{
    m_book->title = title;
    m_book->period = period;
    m_book->setProperties();
}

void XlsxWorkbook::addFormSheet(const FormSheet &form)
{
    const CNumericLocale numbers;
    if (!m_book->workbook)
        throw Error(QStringLiteral("Книгу Excel уже записано."));
    lxw_worksheet *sheet = workbook_add_worksheet(m_book->workbook, form.name.isEmpty() ? nullptr : form.name.toUtf8().constData());
    if (!sheet)
        throw Error(QStringLiteral("Не вдалося додати аркуш «%1» до книги Excel.").arg(form.name));
    for (qsizetype column = 0; column < form.columnWidths.size(); ++column)
        check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), form.columnWidths[column], nullptr));
    for (const auto &[row, height] : form.rowHeights)
        check(worksheet_set_row(sheet, lxw_row_t(row), height, nullptr));
    for (const FormSheet::Merge &m : form.merges) {
        if (m.firstRow == m.lastRow && m.firstColumn == m.lastColumn) {
            m_book->writeFormCell(sheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), m.value, m.style);
            continue;
        }
        // The range framed and empty, then its first cell's value, so that a number stays a number.
        check(worksheet_merge_range(sheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn), "",
                                    m_book->formStyle(m.style)));
        m_book->writeFormCell(sheet, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), m.value, m.style);
    }
    for (const FormSheet::Cell &c : form.cells)
        m_book->writeFormCell(sheet, lxw_row_t(c.row), lxw_col_t(c.column), c.value, c.style);
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_set_margins(sheet, 0.3, 0.3, 0.4, 0.4);
    worksheet_fit_to_pages(sheet, 1, 0);
    check(worksheet_print_area(sheet, 0, 0, lxw_row_t(form.lastRow), lxw_col_t(form.lastColumn)));
    if (form.headingFirstRow >= 0)
        check(worksheet_repeat_rows(sheet, lxw_row_t(form.headingFirstRow), lxw_row_t(form.headingLastRow)));
    worksheet_freeze_panes(sheet, lxw_row_t(form.frozenRows), lxw_col_t(form.frozenColumns));
}

void XlsxWorkbook::save(const QString &fileName)
{
    if (!m_book->workbook)
        throw Error(QStringLiteral("Книгу Excel уже записано."));
    const CNumericLocale numbers;
    const lxw_error closed = workbook_close(std::exchange(m_book->workbook, nullptr));
    if (closed != LXW_NO_ERROR)
        throw bookError(closed);
    QFile made(m_book->path);
    if (!made.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не вдалося прочитати складену книгу Excel: %1.").arg(made.errorString()));
    data::SavedFile file(fileName);
    file.write(made.readAll());
    file.commit();
}

void XlsxWorkbook::write(const FormSheet &form, const QString &fileName)
{
    XlsxWorkbook book;
    book.setReport(form.name, {});
    book.addFormSheet(form);
    book.save(fileName);
}

void XlsxWorkbook::write(const ExportBook &book, const QString &fileName)
{
    XlsxWorkbook workbook;
    workbook.setReport(book.title, book.period);
    for (const ExportTable &table : book.sheets)
        workbook.addSheet(table);
    workbook.save(fileName);
}

} // namespace zevra::exports
