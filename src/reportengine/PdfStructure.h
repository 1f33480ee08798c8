#pragma once

#include "reportengine/ReportLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zevra::reports {

class PdfFile;

// The structure tree of a tagged PDF, built page by page in reading order:
// a title band's largest text is the page's heading and its others
// paragraphs; the bands after it are the rows of a table, a group header's
// texts its header cells, and a band a group header follows (the employee
// above his absences) one heading of the table that header begins; a box is
// a figure with its alternative text.
// Each text marked on a page is a marked-content sequence numbered on that
// page (or goes on in its cell's), its element written when the page ends.
class PdfStructure
{
public:
    explicit PdfStructure(PdfFile &file);

    int rootNumber() const { return m_root; }
    // A page's content, or (stream given) a form drawn on it: the marks of each are numbered apart.
    void beginPage(int pageObject, int stream = 0);
    // Before a band's texts; the next band on the page with texts, if any.
    void beginBand(const PlacedBand &band, const PlacedBand *next);
    // A band of rules alone (a form's grid, drawn after its rows) is nothing of the structure's.
    static bool hasText(const PlacedBand &band);
    // A text of the current band: its role ("TH", "TD", "H1", "P") and the number of its marked content.
    struct Mark
    {
        const char *role = "";
        int id = -1;
        bool artifact = false; // a page's header printed again: no element
    };
    Mark text(const PlacedItem &item);
    Mark figure(const QString &alternative);
    // Writes the page's elements; returns its key in the parent tree, -1 if it marks no content.
    int endPage();
    void finish();

private:
    struct Element
    {
        const char *role = ""; // a literal
        int number = 0;
        int parent = 0;
        std::vector<int> kids; // element numbers
        int markId = -1;
        std::vector<int> moreMarkIds; // a heading of several texts
        QString alternative;
    };
    Element &add(const char *role, int parent);
    void writeElement(const Element &e, int parent);
    bool repeatsHeader(const PlacedBand &band);
    Mark mark(const char *role, int parent, const QString &alternative = {});
    int columnHeader();

    PdfFile &m_file;
    int m_root;
    int m_document;
    std::vector<int> m_documentKids;
    QByteArray m_parentTree; // "key ref" pairs
    int m_pages = 0;
    int m_columnHeader = 0; // the header cells' attributes, written once
    // The page being built.
    int m_page = 0;
    int m_stream = 0;
    std::vector<Element> m_elements;
    std::vector<int> m_marks; // element numbers by marked-content number
    int m_table = -1;         // index in m_elements
    int m_row = -1;
    BandKind m_bandKind = BandKind::Detail;
    bool m_captionBand = false;
    int m_caption = -1; // index in m_elements
    double m_headingSize = 0;
    bool m_headingTaken = false;
    // Across pages: the table the last page ended in, the texts of the last title and of the table's header rows.
    std::optional<Element> m_carried;
    QStringList m_titleTexts;
    std::vector<QStringList> m_headerRows;
    bool m_pageBegun = false;          // a band other than the page's header came on this page
    std::size_t m_headersOnPage = 0;   // header rows at the page's top so far
    bool m_repeated = false;           // the current band is a header printed again
};

} // namespace zevra::reports
