#!/usr/bin/python3
"""Prints what a saved report holds, as a spreadsheet program reads it.

An .xlsx through openpyxl, a .csv through Python's csv module (RFC 4180), both
readers apart from the program's own code. JSON on standard output:
{"bom": bool, "delimiter": str, "sheet": str, "rows": [[cell, ...], ...]},
each cell {"t": "s"|"n"|"d"|"e", "v": value, "b": bold}; a date as ISO text.
"""
import csv
import datetime
import json
import sys


def xlsx(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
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
    return {"bom": False, "delimiter": "", "sheet": sheet.title, "rows": rows}


def csv_file(path):
    with open(path, "rb") as f:
        raw = f.read()
    bom = raw.startswith(b"\xef\xbb\xbf")
    text = raw.decode("utf-8-sig")
    delimiter = ";" if text.split("\r\n", 1)[0].count(";") else ","
    rows = []
    for record in csv.reader(text.splitlines(keepends=True), delimiter=delimiter, strict=True):
        rows.append([{"t": "s" if field else "e", "v": field, "b": False} for field in record])
    return {"bom": bom, "delimiter": delimiter, "sheet": "", "rows": rows}


def main():
    path = sys.argv[1]
    result = xlsx(path) if path.lower().endswith(".xlsx") else csv_file(path)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
