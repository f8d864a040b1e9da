#!/usr/bin/env bash
# Spreadsheet benchmark (Release build, run by hand), whole processes:
#   bench/spreadsheet/sheet_bench.sh BUILD_DIR [WORK_DIR]
# Makes the example catalogue, imports 100,000 text lines into its subgroup 10001, then times
#   - kalvinor-cli export subgroup 10001 to XLSX, ODS and CSV,
#   - python3-openpyxl doing the same XLSX work: the items read from the table (dbfread) and
#     written as a workbook of the same 11 columns (write-only mode, as fast as it goes),
#   - kalvinor-cli import of the XLSX (and of the ODS and CSV) into the emptied subgroup 10002,
#   - python3-openpyxl reading every cell of the same XLSX (read-only mode), without storing.
# Each time is the best of three runs (seconds of wall time, /usr/bin/time's maximum RSS).
set -euo pipefail
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
cli="$build/src/cli/kalvinor-cli"
mkdir -p "$work"
cd "$work"
rm -rf prog && mkdir prog
"$cli" --program-dir prog init --sample >/dev/null 2>&1
/usr/bin/python3 - <<'PY'
with open("lines.txt", "w", encoding="cp1251", newline="") as f:
    for k in range(1, 100001):
        f.write("%d|Товар номер %d, исполнение %d|%d.%02d|шт|примечание %d\r\n" % (k, k, k % 97, k % 5000, k % 100, k))
PY
"$cli" --program-dir prog import 10001 lines.txt --append >/dev/null 2>&1

best() {  # best of three: "seconds max_rss_kb"
    local b="" m=""
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o t.txt "$@" >/dev/null 2>&1
        read -r s r < t.txt
        if [ -z "$b" ] || awk "BEGIN{exit !($s < $b)}"; then b=$s; m=$r; fi
    done
    echo "$b s, $((m / 1024)) MB"
}

for f in xlsx ods csv; do
    echo "export 100000 items to $f:   $(best "$cli" --program-dir prog export subgroup 10001 --output "items.$f")"
done
cat > openpyxl_write.py <<'PY'
import sys, dbfread, openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("Прайс-лист")
ws.append(["Группа (код)", "Группа", "ПодГруппа (код)", "ПодГруппа", "Код", "Наименование", "ЕдИзм", "Цена", "Примечание", "Дата", "Описание"])
for r in dbfread.DBF(sys.argv[1] + "/LDEV.DBF", encoding="cp1251"):
    if r["IDSGRP"] == 10001:
        ws.append([1, "g", 1, "s", r["CODE"], r["NAME"], r["EDIZM"], r["CENA"], r["PRIM"], r["DATEIN"], r["INFO"]])
wb.save("openpyxl.xlsx")
PY
echo "openpyxl: same 100000 rows to xlsx: $(best /usr/bin/python3 openpyxl_write.py prog/data)"
for f in xlsx ods csv; do
    echo "import 100000 rows of $f:     $(best "$cli" --program-dir prog import 10002 "items.$f" --replace --clear)"
done
cat > openpyxl_read.py <<'PY'
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for row in wb.worksheets[0].iter_rows(values_only=True):
    n += 1
print(n)
PY
echo "openpyxl: read every cell of the xlsx:  $(best /usr/bin/python3 openpyxl_read.py items.xlsx)"
ls -la items.* openpyxl.xlsx
