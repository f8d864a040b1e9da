"""Writes the seed corpus of the fuzz target: tables written by the engine's interop tool and
hand-built dBASE IV tables, each as flag byte + 16-bit table length + table + memo."""
import os
import struct
import subprocess
import sys
import tempfile

tool, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)


def seed(name, flags, dbf, dbt=b""):
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes([flags]) + struct.pack("<H", len(dbf)) + dbf + dbt)


with tempfile.TemporaryDirectory() as d:
    subprocess.run([tool, "write", d], check=True)
    dbf = open(os.path.join(d, "W.DBF"), "rb").read()
    dbt = open(os.path.join(d, "W.DBT"), "rb").read()[:2048]
    for flags in (0, 2, 6):
        seed(f"engine-{flags}", flags, dbf, dbt)


def dbase4(block):
    fields = [(b"NAME", b"C", 6, 0), (b"QTY", b"N", 6, 2), (b"INFO", b"M", 10, 0)]
    hlen = 32 + 32 * len(fields) + 1
    rlen = 1 + sum(f[2] for f in fields)
    h = bytearray(32)
    h[0] = 0x8B
    struct.pack_into("<IHH", h, 4, 1, hlen, rlen)
    h[29] = 0x26
    for name, typ, length, dec in fields:
        d = bytearray(32)
        d[: len(name)] = name
        d[11] = typ[0]
        d[16] = length
        d[17] = dec
        h += d
    h += b"\r"
    h += b" " + b"\xa0\xa1   ".ljust(6) + b"  1.50" + b"1".rjust(10) + b"\x1a"
    memo = bytearray(block)
    struct.pack_into("<I", memo, 0, 2)
    struct.pack_into("<H", memo, 20, block)
    text = b"memo text"
    m = b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text
    memo += m.ljust(block, b"\0")
    return bytes(h), bytes(memo)


for block in (512, 1024):
    dbf, dbt = dbase4(block)
    seed(f"dbase4-{block}", 6, dbf, dbt)


def dbase3_damaged(count, end_marks):
    """A dBASE III table of three records with memos, whose header counts `count` of them; the
    memos end with 0x1A 0x1A when end_marks, else their marks are lost (each runs on)."""
    fields = [(b"CODE", b"N", 4, 0), (b"PRICE", b"N", 10, 2), (b"INFO", b"M", 10, 0)]
    hlen = 32 + 32 * len(fields) + 1
    rlen = 1 + sum(f[2] for f in fields)
    h = bytearray(32)
    h[0] = 0x83
    struct.pack_into("<IHH", h, 4, count, hlen, rlen)
    h[29] = 0xC9
    for name, typ, length, dec in fields:
        d = bytearray(32)
        d[: len(name)] = name
        d[11] = typ[0]
        d[16] = length
        d[17] = dec
        h += d
    h += b"\r"
    memo = bytearray(512)
    struct.pack_into("<I", memo, 0, 4)
    memo[16] = 3
    for n in (1, 2, 3):
        h += b" " + str(n).rjust(4).encode() + b"12.50".rjust(10) + str(n).rjust(10).encode()
        memo += (b"memo %d" % n + (b"\x1a\x1a" if end_marks else b"xx")).ljust(512, b"\0")
    h += b"\x1a"
    return bytes(h), bytes(memo)


dbf, dbt = dbase3_damaged(1, True)
seed("dbase3-count-lags", 6, dbf, dbt)
dbf, dbt = dbase3_damaged(3, False)
seed("dbase3-memo-ends-lost", 4, dbf, dbt)
