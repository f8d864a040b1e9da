"""Interoperability of the table engine with python3-dbfread and python3-dbf (run by CTest).

argv: the interop tool, a scratch directory. Tables written by the engine must read back with
every value equal in both readers; a dBASE III table with memos written by python3-dbf must read
back equal through the engine."""
import datetime
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

tool, scratch = sys.argv[1], sys.argv[2]
shutil.rmtree(scratch, ignore_errors=True)
os.makedirs(scratch)
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


# 1. Written here, read there.
subprocess.run([tool, "write", scratch], check=True)
expected = [
    (1, "Стол письменный «Ёлка» №5", 1234.5, datetime.date(2024, 3, 5), True, "Заметка\r\nвторая строка"),
    (-2, "plain", -0.25, None, False, "x" * 1500),
    (3, "", 0.0, datetime.date(1999, 12, 31), None, ""),
]
path = os.path.join(scratch, "W.DBF")
records = list(dbfread.DBF(path, char_decode_errors="strict"))
check("dbfread count", len(records), len(expected))
for got, exp in zip(records, expected):
    row = (int(got["CODE"]), got["NAME"], float(got["CENA"]), got["DATEIN"], got["OK"], got["INFO"] or "")
    check("dbfread row", row, exp)

table = dbf.Table(path)
table.open(dbf.READ_ONLY)
live = [r for r in table if not dbf.is_deleted(r)]
check("dbf count", len(live), len(expected))
for got, exp in zip(live, expected):
    row = (int(got.code), got.name.rstrip(), float(got.cena or 0), got.datein or None,
           got.ok, (got.info or "").rstrip())
    check("dbf row", row, exp)
table.close()

# 2. Written there, read here.
other = os.path.join(scratch, "P.DBF")
t = dbf.Table(other, "CODE N(6,0); NAME C(30); CENA N(12,2); DATEIN D; INFO M", codepage="cp1251",
              dbf_type="db3")
t.open(dbf.READ_WRITE)
t.append((7, "Шкаф «Ясень»", 99.95, datetime.date(2023, 1, 31), "Примечание\r\nдва"))
t.append((8, "b", -1.5, None, ""))
t.close()
dump = subprocess.run([tool, "dump", other], check=True, capture_output=True, text=True).stdout
rows = [dict(line.split("=", 1) for line in block.strip().split("\n")) for block in dump.split("--\n") if block.strip()]
check("engine count", len(rows), 2)
if len(rows) == 2:
    check("engine row 1", rows[0], {"CODE": "7", "NAME": "Шкаф «Ясень»", "CENA": "99.95", "DATEIN": "2023-01-31",
                                    "INFO": "Примечание\\r\\nдва"})
    check("engine row 2", rows[1], {"CODE": "8", "NAME": "b", "CENA": "-1.5", "DATEIN": "", "INFO": ""})

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
