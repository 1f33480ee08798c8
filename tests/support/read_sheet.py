#!/usr/bin/python3
"""Prints what a saved report holds, as a spreadsheet program reads it.

An .xlsx through openpyxl, a .csv through Python's csv module (RFC 4180), both
readers apart from the program's own code. JSON on standard output:
{"bom": bool, "delimiter": str, "sheet": str, "sheets": [str], "rows": [[cell, ...], ...], "setup": {...},
"properties": {...}},
each cell {"t": "s"|"n"|"d"|"e"|"f", "v": value, "b": bold} ("f": a CSV field a spreadsheet takes for a formula); a date as ISO text. A
workbook's setup: its merged ranges ("A1:C1"), the frozen panes' corner, the
page's orientation, paper size and fit, the print area and the rows printed
on every page, the columns printed on every page, the page header and footer
(left, centre and right parts joined by "|"), the tables' ranges, the print
scale, the order of the pages and the manual page breaks (a row break's id is
the last row of a page, counted from 1; a column break's the last column), the
rows of their own height (points by row, from 1); the
workbook's title, author and subject. An optional second argument names the
sheet, else the first is read.
"""
import csv
import datetime
import json
import sys


def header_text(part):
    return "|".join(p.text or "" for p in (part.left, part.center, part.right))


def xlsx(path, name=None):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book[name] if name else book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            value = cell.value
            bold = bool(cell.font and cell.font.b)
            if value is None:
                cells.append({"t": "e", "v": None, "b": bold})
            elif isinstance(value, (datetime.datetime, datetime.date)):
                cells.append({"t": "d", "v": value.strftime("%Y-%m-%d"), "b": bold})
            elif isinstance(value, bool):
                cells.append({"t": "s", "v": str(value), "b": bold})
            elif isinstance(value, (int, float)):
                cells.append({"t": "n", "v": value, "b": bold})
            else:
                cells.append({"t": "s", "v": str(value), "b": bold})
        rows.append(cells)
    area = sheet.print_area or ""
    if isinstance(area, (list, tuple)):
        area = ",".join(area)
    setup = sheet.page_setup
    properties = sheet.sheet_properties.pageSetUpPr
    return {"bom": False, "delimiter": "", "sheet": sheet.title, "sheets": book.sheetnames, "rows": rows,
            "properties": {"title": book.properties.title or "", "creator": book.properties.creator or "",
                           "subject": book.properties.subject or ""},
            "setup": {"merged": sorted(str(r) for r in sheet.merged_cells.ranges),
                      "freeze": sheet.freeze_panes or "",
                      "orientation": setup.orientation or "",
                      "paper": int(setup.paperSize or 0),
                      "fitToPage": bool(properties is not None and properties.fitToPage),
                      "fitToWidth": int(setup.fitToWidth if setup.fitToWidth is not None else 1),
                      "fitToHeight": int(setup.fitToHeight if setup.fitToHeight is not None else 1),
                      "printArea": str(area),
                      "printTitleRows": str(sheet.print_title_rows or ""),
                      "printTitleColumns": str(sheet.print_title_cols or ""),
                      "header": header_text(sheet.oddHeader),
                      "footer": header_text(sheet.oddFooter),
                      "tables": sorted(table.ref for table in sheet.tables.values()),
                      "scale": int(setup.scale or 100),
                      "pageOrder": setup.pageOrder or "",
                      "rowBreaks": [b.id for b in sheet.row_breaks.brk],
                      "columnBreaks": [b.id for b in sheet.col_breaks.brk],
                      "rowHeights": {str(r): d.height for r, d in sheet.row_dimensions.items() if d.customHeight}}}


def is_number(field):
    try:
        float(field.replace(",", "."))
        return True
    except ValueError:
        return False


def as_entered(field):
    """A CSV field as LibreOffice Calc and Excel take it into a cell: a leading
    apostrophe marks text and is not shown; a field beginning with = + - @
    that is no number is a formula ("f")."""
    if not field:
        return {"t": "e", "v": field, "b": False}
    if field.startswith("'"):
        return {"t": "s", "v": field[1:], "b": False}
    if field[0] in "=+-@" and not is_number(field):
        return {"t": "f", "v": field, "b": False}
    return {"t": "s", "v": field, "b": False}


def csv_file(path):
    with open(path, "rb") as f:
        raw = f.read()
    bom = raw.startswith(b"\xef\xbb\xbf")
    text = raw.decode("utf-8-sig")
    delimiter = ";" if text.split("\r\n", 1)[0].count(";") else ","
    rows = []
    for record in csv.reader(text.splitlines(keepends=True), delimiter=delimiter, strict=True):
        rows.append([as_entered(field) for field in record])
    return {"bom": bom, "delimiter": delimiter, "sheet": "", "rows": rows}


def main():
    path = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) > 2 else None
    result = xlsx(path, name) if path.lower().endswith(".xlsx") else csv_file(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
