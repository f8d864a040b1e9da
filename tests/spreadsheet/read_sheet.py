#!/usr/bin/python3
"""Prints what another program reads from a spreadsheet file, one line per row, cells
separated by " | " (a line break inside a text as "\\n"): n:<number> (repr of the float),
s:<text>, d:<YYYY-MM-DD>, b:<bool>, or nothing for an empty cell; trailing empty cells are
dropped. Then lines of facts: "sheet NAME", "freeze REF", "filter REF", "format COLUMN FMT"
for the number formats of the second row (XLSX).

usage: read_sheet.py FILE    (xlsx through openpyxl, ods through odfpy)"""
import sys


def show(kind, value):
    if kind == "":
        return ""
    return kind + ":" + str(value).replace("\\", "\\\\").replace("\n", "\\n")


def emit(rows):
    for cells in rows:
        while cells and cells[-1] == "":
            cells.pop()
        print(" | ".join(cells))


def xlsx(path):
    import datetime
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None:
                cells.append("")
            elif isinstance(v, bool):
                cells.append(show("b", v))
            elif isinstance(v, datetime.datetime):
                cells.append(show("d", v.date().isoformat()))
            elif isinstance(v, (int, float)):
                cells.append(show("n", repr(float(v))))
            else:
                cells.append(show("s", v))
        rows.append(cells)
    emit(rows)
    print("sheet", ws.title)
    print("freeze", ws.freeze_panes)
    print("filter", ws.auto_filter.ref)
    if ws.max_row >= 2:
        for c in ws[2]:
            print("format", c.column_letter, c.number_format)


def ods(path):
    from odf.opendocument import load
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    from odf import teletype
    doc = load(path)
    table = doc.spreadsheet.getElementsByType(Table)[0]
    rows = []
    for row in table.getElementsByType(TableRow):
        cells = []
        for c in row.getElementsByType(TableCell):
            kind = c.getAttribute("valuetype")
            repeat = int(c.getAttribute("numbercolumnsrepeated") or 1)
            if kind == "float":
                value = show("n", repr(float(c.getAttribute("value"))))
            elif kind == "date":
                value = show("d", c.getAttribute("datevalue")[:10])
            elif kind == "string":
                value = show("s", "\n".join(teletype.extractText(p) for p in c.getElementsByType(P)))
            elif kind == "boolean":
                value = show("b", c.getAttribute("booleanvalue"))
            else:
                value = ""
            cells.extend([value] * min(repeat, 64))
        rows.append(cells)
    emit(rows)
    print("sheet", table.getAttribute("name"))


if sys.argv[1].lower().endswith(".xlsx"):
    xlsx(sys.argv[1])
else:
    ods(sys.argv[1])
