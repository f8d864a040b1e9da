#!/usr/bin/python3
"""Writes the supplier files the import tests read, with other programs than ours:
openpyxl (XLSX) and odfpy (ODS), and CSV variants by hand.

usage: make_sheets.py DIR"""
import datetime, os, sys

out = sys.argv[1]

HEADER = ["Артикул", "Название", "Ед. изм.", "Цена, руб.", "Примечание", "Дата"]
ROWS = [
    [5, "Болт М8", "шт", 1.5, "оцинкованный", datetime.date(2024, 1, 9)],
    ["7", "Гайка", "кг", "1 250,50", None, None],
    [None, None, None, None, None, None],
    [9, "Шайба", "шт", "1250.50", "", "05.02.2024"],
    [10, "Винт", "шт", "договорная", "", None],
    [11, "Очень длинное наименование, которое не помещается в поле в шестьдесят четыре символа", "упаковка10", 0.1, None, None],
]


def xlsx():
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Прайс"
    ws.append(["Прайс-лист ООО «Ромашка»"])
    ws.merge_cells("A1:F1")
    ws.append(HEADER)
    for row in ROWS:
        ws.append(row)
    ws["F3"].number_format = "DD.MM.YYYY"
    other = wb.create_sheet("Архив")
    other.append(["Код", "Наименование", "Цена"])
    other.append([1, "Старый товар", 3])
    wb.save(os.path.join(out, "supplier.xlsx"))


def ods():
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    doc = OpenDocumentSpreadsheet()

    def cell(value):
        if value is None:
            return TableCell()
        if isinstance(value, datetime.date):
            c = TableCell(valuetype="date", datevalue=value.isoformat())
            c.addElement(P(text=value.strftime("%d.%m.%Y")))
        elif isinstance(value, (int, float)):
            c = TableCell(valuetype="float", value=value)
            c.addElement(P(text=str(value)))
        else:
            c = TableCell(valuetype="string")
            c.addElement(P(text=value))
        return c

    for name, rows in (("Прайс", [["Прайс-лист ООО «Ромашка»"], HEADER] + ROWS),
                       ("Архив", [["Код", "Наименование", "Цена"], [1, "Старый товар", 3]])):
        table = Table(name=name)
        for values in rows:
            tr = TableRow()
            for v in values:
                tr.addElement(cell(v))
            table.addElement(tr)
        doc.spreadsheet.addElement(table)
    doc.save(os.path.join(out, "supplier.ods"))


def csv_text(separator, decimal):
    lines = []
    for row in [HEADER] + ROWS:
        cells = []
        for v in row:
            if v is None:
                cells.append("")
            elif isinstance(v, datetime.date):
                cells.append(v.strftime("%d.%m.%Y"))
            elif isinstance(v, float):
                cells.append(str(v).replace(".", decimal))
            else:
                text = str(v)
                if separator in text or '"' in text:
                    text = '"' + text.replace('"', '""') + '"'
                cells.append(text)
        lines.append(separator.join(cells))
    return "\r\n".join(lines) + "\r\n"


xlsx()
ods()
with open(os.path.join(out, "utf8-bom.csv"), "wb") as f:
    f.write(b"\xef\xbb\xbf" + csv_text(";", ",").encode("utf-8"))
with open(os.path.join(out, "cp1251-comma.csv"), "wb") as f:
    f.write(csv_text(",", ".").encode("cp1251"))
with open(os.path.join(out, "utf8-tab.txt"), "wb") as f:
    f.write(csv_text("\t", ",").replace("\r\n", "\n").encode("utf-8"))
