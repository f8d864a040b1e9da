"""Interoperability of the table engine with python3-dbfread, python3-dbf and DBD::XBase's
dbf_dump (run by CTest).

argv: the interop tool, a scratch directory. Tables written by the engine must read back with
every value equal in those readers; a dBASE III table with memos written by python3-dbf, and a
dBASE IV table with a 1024-byte-block dBASE IV memo built here byte by byte (and confirmed by
dbf_dump), must read back equal through the engine."""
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


def check_written(path, label):
    """The values the tool writes, read from path by dbfread and by python3-dbf."""
    records = list(dbfread.DBF(path, char_decode_errors="strict"))
    check(label + ": dbfread count", len(records), len(expected))
    for got, exp in zip(records, expected):
        row = (int(got["CODE"]), got["NAME"], float(got["CENA"]), got["DATEIN"], got["OK"],
               got["INFO"] or "")
        check(label + ": dbfread row", row, exp)
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    live = [r for r in table if not dbf.is_deleted(r)]
    check(label + ": dbf count", len(live), len(expected))
    for got, exp in zip(live, expected):
        row = (int(got.code), got.name.rstrip(), float(got.cena or 0), got.datein or None,
               got.ok, (got.info or "").rstrip())
        check(label + ": dbf row", row, exp)
    table.close()


def exact_size(path):
    """Header, the counted records and one end mark."""
    import struct
    with open(path, "rb") as f:
        head = f.read(12)
    count, header_length, record_length = struct.unpack("<IHH", head[4:12])
    return header_length + count * record_length + 1


path = os.path.join(scratch, "W.DBF")
check_written(path, "written")
check("written: size", os.path.getsize(path), exact_size(path))

def engine_rows(dump):
    """The records printed by the tool's dump: FIELD=value lines, records ended by "--"."""
    return [dict(line.split("=", 1) for line in block.split("\n") if line)
            for block in dump.split("--\n") if block.strip()]


# 2. Written there, read here.
other = os.path.join(scratch, "P.DBF")
t = dbf.Table(other, "CODE N(6,0); NAME C(30); CENA N(12,2); DATEIN D; INFO M", codepage="cp1251",
              dbf_type="db3")
t.open(dbf.READ_WRITE)
t.append((7, "Шкаф «Ясень»", 99.95, datetime.date(2023, 1, 31), "Примечание\r\nдва"))
t.append((8, "b", -1.5, None, ""))
t.close()
dump = subprocess.run([tool, "dump", other], check=True, capture_output=True, text=True).stdout
rows = engine_rows(dump)
check("engine count", len(rows), 2)
if len(rows) == 2:
    check("engine row 1", rows[0], {"CODE": "7", "NAME": "Шкаф «Ясень»", "CENA": "99.95", "DATEIN": "2023-01-31",
                                    "INFO": "Примечание\\r\\nдва"})
    check("engine row 2", rows[1], {"CODE": "8", "NAME": "b", "CENA": "-1.5", "DATEIN": "", "INFO": ""})

# 3. A dBASE IV table with a dBASE IV memo of 1024-byte blocks, built here byte by byte; an
#    independent reader (DBD::XBase's dbf_dump) confirms the fixture, then the engine reads it.
def dbase4_fixture(path, block, rows):
    import struct
    fields = [(b"NAME", b"C", 12, 0), (b"QTY", b"N", 8, 2), (b"INFO", b"M", 10, 0)]
    hlen = 32 + 32 * len(fields) + 1
    rlen = 1 + sum(f[2] for f in fields)
    head = bytearray(32)
    head[0] = 0x8B
    head[1:4] = bytes([124, 1, 2])
    struct.pack_into("<IHH", head, 4, len(rows), hlen, rlen)
    head[29] = 0xC9
    for name, typ, length, dec in fields:
        d = bytearray(32)
        d[: len(name)] = name
        d[11] = typ[0]
        d[16] = length
        d[17] = dec
        head += d
    head += b"\r"
    memo = bytearray(block)
    records = b""
    for name, qty, text in rows:
        ref = b""
        if text:
            ref = str(len(memo) // block).encode()
            data = text.encode("cp1251")
            chunk = b"\xff\xff\x08\x00" + struct.pack("<I", len(data) + 8) + data
            memo += chunk.ljust((len(chunk) + block - 1) // block * block, b"\0")
        records += b" " + name.encode("cp1251").ljust(12) + qty.rjust(8) + ref.rjust(10)
    struct.pack_into("<I", memo, 0, len(memo) // block)
    struct.pack_into("<H", memo, 20, block)
    memo[8:12] = b"IV4K"
    with open(path + ".DBF", "wb") as f:
        f.write(bytes(head) + records + b"\x1a")
    with open(path + ".DBT", "wb") as f:
        f.write(bytes(memo))


iv_rows = [("Кресло", b"2.50", "Длинная заметка " * 100), ("b", b"-1.00", ""), ("Диван", b"0.00", "коротко")]
iv = os.path.join(scratch, "IV4K")
dbase4_fixture(iv, 1024, iv_rows)
def dbf_dump(table):
    out = subprocess.run(["/usr/bin/dbf_dump", "--fs", "|", "--rs", "<end>", table], check=True,
                         capture_output=True).stdout
    return [line.split("|") for line in out.decode("cp1251").split("<end>") if line]


xrows = dbf_dump(iv + ".DBF")
check("dbf_dump rows", [(r[0], float(r[1]), r[2]) for r in xrows],
      [(n, float(q), t) for n, q, t in iv_rows])
dump = subprocess.run([tool, "dump", iv + ".DBF"], check=True, capture_output=True, text=True).stdout
rows = engine_rows(dump)
check("engine dBASE IV rows", [(r["NAME"], float(r["QTY"]), r["INFO"]) for r in rows],
      [(n, float(q), t) for n, q, t in iv_rows])

# 4. The same independent reader on the table written here.
xrows = dbf_dump(path)
check("dbf_dump of the engine's table", [(int(r[0]), r[1], float(r[2] or 0), r[5]) for r in xrows[:3]],
      [(e[0], e[1], e[2], e[5]) for e in expected])

# 5. A table the engine has open after appending (its file grown ahead), and one whose writer
#    was killed with it open, read with every value equal; the last close leaves no more than
#    the records and the end mark.
holder = subprocess.Popen([tool, "hold", scratch], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True)
check("hold: ready", holder.stdout.readline().strip(), "ready")
held = os.path.join(scratch, "H.DBF")
check("hold: grown ahead", os.path.getsize(held) > exact_size(held), True)
check_written(held, "while held open")
holder.stdin.write("\n")
holder.stdin.close()
check("hold: exit", holder.wait(), 0)
check("hold: size after close", os.path.getsize(held), exact_size(held))
check_written(held, "after close")

import signal
check("kill: killed", subprocess.run([tool, "kill", scratch]).returncode, -signal.SIGKILL)
killed = os.path.join(scratch, "K.DBF")
check("kill: left grown ahead", os.path.getsize(killed) > exact_size(killed), True)
check_written(killed, "after a kill")
dump = subprocess.run([tool, "dump", killed], check=True, capture_output=True, text=True).stdout
check("kill: engine count", len(engine_rows(dump)), len(expected))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
