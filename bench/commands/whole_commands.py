#!/usr/bin/python3
"""Whole commands as a user meets them, each beside its floor, on catalogues of several sizes.

    bench/commands/whole_commands.py BUILD_DIR [--sizes 100k,1M,4M,10M] [--runs 7] [--only NAMES]

BUILD_DIR is a Release build with KALV_BENCH=ON (it holds src/cli/kalvinor-cli and
bench/commands/{commands_catalogue,window_start}). The catalogues are made once, by
commands_catalogue, under $KALV_BENCH_DATA (default /tmp/kalv-bench-data), outside the
repository, and kept for later runs: shuffled records, 50 groups, subgroups of 1000 items, every
tenth item with a memo, one group of a single 10-item subgroup.

Every measurement is a whole process, started and waited for by this script, in the same run as
its floor: the two alternate (ours, floor, ours, floor, ...) for --runs rounds from a warm page
cache, and the table gives the best and the median of each and their ratios. Work that changes
the catalogue (pack, import) runs on a fresh copy each round; the copy is not timed. Peak memory
comes from the kernel's count for the child (ru_maxrss); the program's own memory (outside the
file mappings) from RssAnon sampled every few milliseconds in one more run.

Rows (NAME: what is timed / its floor):
  small    html subgroup of the 10-item subgroup      / cat of LTOP, LSTOP, LDEV > /dev/null
  window   start of the window to its first drawn page / the same on the sample catalogue
  all1251  html all, windows-1251, one document        / cat of that document > a copy
  allutf8  html all, UTF-8                             / cat of that document > a copy
  allkoi8  html all, koi8-r                            / the windows-1251 run
  sep1251  separate documents, windows-1251            / cp -r of the written set
  sepkoi8  separate documents, koi8-r                  / the windows-1251 run of the set
  pack     pack with one item in ten deleted           / cp of LDEV.DBF and LDEV.DBT + sync
  import   import of 100,000 lines (--append)          / python3-dbf appending the same rows
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SIZES = {"100k": 100_000, "1M": 1_000_000, "4M": 4_000_000, "10M": 10_000_000}
ALL_ROWS = ["small", "window", "all1251", "allutf8", "allkoi8", "sep1251", "sepkoi8", "pack", "import"]
# The goal of each row: the most its ratio to the floor may be (import: the least).
GOALS = {"small": 3.0, "window": 1.3, "all1251": 2.0, "allutf8": 2.0, "allkoi8": 1.25,
         "sep1251": 1.5, "sepkoi8": 1.25, "pack": 3.0, "import": 1 / 30}

PYTHON_DBF = r"""
import sys, time, dbf
rows_file, table_file, field_list = sys.argv[1], sys.argv[2], sys.argv[3]
rows = []
with open(rows_file, encoding='cp1251', newline='') as f:
    for k, line in enumerate(f, 1):
        c = line.rstrip('\r\n').split('|')
        rows.append((int(c[0]), c[1], float(c[2]), c[3], c[4], '%015d' % k))
start = time.perf_counter()
table = dbf.Table(table_file, field_list, codepage='cp1251')
table.open(dbf.READ_WRITE)
for r in rows:
    table.append({'code': r[0], 'name': r[1], 'cena': r[2], 'edizm': r[3], 'prim': r[4],
                  'idthis': r[5], 'idsgrp': 10001, 'codegrp': 1})
table.close()
print('%.6f' % (time.perf_counter() - start))
"""
PYTHON_FIELDS = ("CODE N(11,0); NAME C(64); CENA N(19,4); EDIZM C(8); PRIM C(64); DATEIN D; "
                 "IDTHIS C(16); IDSGRP N(11,0); CODEGRP N(11,0)")


class Runner:
    def __init__(self, build, data):
        self.cli = os.path.join(build, "src/cli/kalvinor-cli")
        self.maker = os.path.join(build, "bench/commands/commands_catalogue")
        self.window = os.path.join(build, "bench/commands/window_start")
        self.data = data
        for exe in (self.cli, self.maker, self.window):
            if not os.access(exe, os.X_OK):
                sys.exit("missing " + exe)

    def catalogue(self, label):
        """The pristine program directory of that size (made when missing) and its small id."""
        root = os.path.join(self.data, str(SIZES[label]))
        pristine = os.path.join(root, "pristine")
        marker = os.path.join(root, "small_subgroup.txt")
        if not os.path.exists(marker):
            shutil.rmtree(root, ignore_errors=True)
            os.makedirs(root)
            print("making the %s catalogue ..." % label, file=sys.stderr, flush=True)
            out = subprocess.run([self.maker, pristine, str(SIZES[label])], check=True,
                                 capture_output=True, text=True).stdout
            with open(marker + ".tmp", "w") as f:
                f.write(out.strip() + "\n")
            os.rename(marker + ".tmp", marker)
        with open(marker) as f:
            return pristine, f.read().strip()

    def sample(self):
        sample = os.path.join(self.data, "sample")
        if not os.path.exists(os.path.join(sample, "data", "LDEV.DBF")):
            shutil.rmtree(sample, ignore_errors=True)
            os.makedirs(sample)
            run([self.cli, "--program-dir", sample, "init", "--sample"])
        return sample


def run(argv, shell=False, cwd=None):
    """Runs a whole process; (seconds, peak resident kB)."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, shell=shell, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.perf_counter() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise RuntimeError("%s: exit %d: %s" % (argv if not shell else argv, p.returncode,
                                                 err.decode(errors="replace")[-400:]))
    return seconds, usage.ru_maxrss


def own_memory(argv):
    """Peak RssAnon (kB) of the process, sampled every 2 ms."""
    p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    peak = 0
    while p.poll() is None:
        try:
            with open("/proc/%d/status" % p.pid) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        time.sleep(0.002)
    return peak


def settings(program_dir, codir, separate_dir=None):
    text = "[HTML]\r\nCodirIndex=%d\r\n" % codir
    if separate_dir:
        text += "SeparateGroup=1\r\nSeparateSGroup=1\r\nNameDirSeparate=%s/\r\n" % separate_dir
    with open(os.path.join(program_dir, "Kalvinor.ini"), "w") as f:
        f.write(text)


def tree_size(path):
    total = 0
    for d, _, files in os.walk(path):
        for name in files:
            total += os.path.getsize(os.path.join(d, name))
    return total


def measure(rounds, ours, floor, prepare=None):
    """Alternates ours and floor; their times and ours' peak memory."""
    a, b, peak = [], [], 0
    for _ in range(rounds):
        if prepare:
            prepare()
        t, rss = ours()
        a.append(t)
        peak = max(peak, rss)
        b.append(floor())
    return a, b, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="100k,1M,4M,10M")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--only", default=",".join(ALL_ROWS))
    args = parser.parse_args()
    data = os.environ.get("KALV_BENCH_DATA", "/tmp/kalv-bench-data")
    os.makedirs(data, exist_ok=True)
    r = Runner(os.path.abspath(args.build), data)
    only = args.only.split(",")
    labels = args.sizes.split(",")
    rows = []
    work = tempfile.mkdtemp(prefix="work-", dir=data)
    python_dbf = None

    def add(name, label, a, b, peak=0, own=0, files=0):
        rows.append((name, label, min(a), statistics.median(a), min(b), statistics.median(b),
                     peak, own, files))
        print_row(rows[-1], file=sys.stderr)

    try:
        sample = r.sample()
        for label in labels:
            pristine, small = r.catalogue(label)
            tables = [os.path.join(pristine, "data", n) for n in ("LTOP.DBF", "LSTOP.DBF", "LDEV.DBF")]
            table_bytes = sum(os.path.getsize(t) for t in tables) + os.path.getsize(
                os.path.join(pristine, "data", "LDEV.DBT"))
            cli = [r.cli, "--program-dir", pristine]
            out = os.path.join(work, "doc.htm")
            settings(pristine, 0)
            run("cat %s > /dev/null" % " ".join(tables), shell=True)  # warm
            if "small" in only:
                a, b, peak = measure(args.runs,
                                     lambda: run(cli + ["html", "subgroup", small, "--output", out]),
                                     lambda: run("cat %s > /dev/null" % " ".join(tables), shell=True)[0])
                add("small", label, a, b, peak, own_memory(cli + ["html", "subgroup", small, "--output", out]),
                    table_bytes)
            if "window" in only:
                a, b, peak = measure(args.runs, lambda: run([r.window, pristine]),
                                     lambda: run([r.window, sample])[0])
                add("window", label, a, b, peak, own_memory([r.window, pristine]), table_bytes)
            one_doc = {}
            for name, codir in (("all1251", 0), ("allutf8", 2), ("allkoi8", 1)):
                if name not in only and not (name == "all1251" and "allkoi8" in only):
                    continue
                settings(pristine, codir)
                doc = os.path.join(work, name + ".htm")
                try:
                    run(cli + ["html", "all", "--output", doc])
                except RuntimeError as e:
                    print("%s %s: not measured: %s" % (name, label, e), file=sys.stderr)
                    continue
                ours = lambda: run(cli + ["html", "all", "--output", doc])
                if name == "allkoi8" and "all1251" in one_doc:
                    settings_koi8 = lambda: settings(pristine, 1)
                    settings_1251 = lambda: settings(pristine, 0)
                    a, b, peak = [], [], 0
                    for _ in range(args.runs):
                        settings_koi8()
                        t, rss = ours()
                        a.append(t)
                        peak = max(peak, rss)
                        settings_1251()
                        b.append(run(cli + ["html", "all", "--output", os.path.join(work, "x.htm")])[0])
                    settings_koi8()
                else:
                    copy = os.path.join(work, "copy.htm")
                    a, b, peak = measure(args.runs, ours,
                                         lambda: run("cat '%s' > '%s'" % (doc, copy), shell=True)[0])
                one_doc[name] = True
                if name in only:
                    add(name, label, a, b, peak,
                        own_memory(cli + ["html", "all", "--output", doc]), table_bytes)
            settings(pristine, 0)
            for name, codir in (("sep1251", 0), ("sepkoi8", 1)):
                if name not in only:
                    continue
                target = os.path.join(work, "set")
                os.makedirs(target, exist_ok=True)
                settings(pristine, codir, target)
                ours = lambda: run(cli + ["html", "all", "--yes"])
                ours()
                if name == "sepkoi8":
                    a, b, peak = [], [], 0
                    for _ in range(args.runs):
                        settings(pristine, 1, target)
                        t, rss = ours()
                        a.append(t)
                        peak = max(peak, rss)
                        settings(pristine, 0, target)
                        b.append(ours()[0])
                else:
                    copy = os.path.join(work, "setcopy")

                    def cp_set():
                        shutil.rmtree(copy, ignore_errors=True)
                        return run(["cp", "-r", target, copy])[0]
                    a, b, peak = measure(args.runs, ours, cp_set)
                add(name, label, a, b, peak, 0, tree_size(target))
                settings(pristine, 0)
            if "pack" in only or "import" in only:
                scratch = os.path.join(work, "cat")

                def fresh(deleted):
                    shutil.rmtree(scratch, ignore_errors=True)
                    shutil.copytree(pristine, scratch)
                    if deleted:
                        mark_deleted(os.path.join(scratch, "data", "LDEV.DBF"), 10)
                    run("cat %s/data/* > /dev/null" % scratch, shell=True)
                scli = [r.cli, "--program-dir", scratch]
                if "pack" in only:
                    dest = os.path.join(work, "packcopy")
                    os.makedirs(dest, exist_ok=True)
                    ldev = os.path.join(scratch, "data", "LDEV.DBF")
                    ldbt = os.path.join(scratch, "data", "LDEV.DBT")
                    a, b, peak = measure(
                        args.runs, lambda: run(scli + ["pack"]),
                        lambda: run("cp '%s' '%s' '%s' && sync" % (ldev, ldbt, dest), shell=True)[0],
                        prepare=lambda: fresh(True))
                    fresh(True)
                    own = own_memory(scli + ["pack"])
                    add("pack", label, a, b, peak, own, table_bytes)
                if "import" in only:
                    imp = os.path.join(pristine, "import.txt")
                    if python_dbf is None:
                        script = os.path.join(work, "append.py")
                        with open(script, "w") as f:
                            f.write(PYTHON_DBF)
                        times = []
                        for _ in range(min(3, args.runs)):
                            table = os.path.join(work, "PYDEV.DBF")
                            if os.path.exists(table):
                                os.remove(table)
                            times.append(float(subprocess.run(
                                ["/usr/bin/python3", script, imp, table, PYTHON_FIELDS],
                                check=True, capture_output=True, text=True).stdout))
                        python_dbf = times
                    a, peak = [], 0
                    for _ in range(args.runs):
                        fresh(False)
                        t, rss = run(scli + ["import", "10001", imp, "--append"])
                        a.append(t)
                        peak = max(peak, rss)
                    add("import", label, a, python_dbf, peak, 0, table_bytes)
                shutil.rmtree(scratch, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print_table(rows)


def mark_deleted(path, every):
    """Marks every `every`-th record of a dBASE table deleted (byte '*')."""
    with open(path, "r+b") as f:
        head = f.read(12)
        count = int.from_bytes(head[4:8], "little")
        header = int.from_bytes(head[8:10], "little")
        length = int.from_bytes(head[10:12], "little")
        for n in range(0, count, every):
            f.seek(header + n * length)
            f.write(b"*")


def print_row(row, file=sys.stdout):
    name, label, ab, am, bb, bm, peak, own, files = row
    print("%-8s %-4s ours %8.3f %8.3f  floor %8.3f %8.3f  ratio %6.2f %6.2f" %
          (name, label, ab, am, bb, bm, ab / bb, am / bm), file=file, flush=True)


def print_table(rows):
    print("| command | size | ours best / median (s) | floor best / median (s) | ratio best / median "
          "| goal | peak RSS / files | own memory / files |")
    print("|---|---|---|---|---|---|---|---|")
    for name, label, ab, am, bb, bm, peak, own, files in rows:
        goal = GOALS[name]
        ratio = am / bm
        if name == "import":
            shown_goal = ">= 30x faster"
            met = bm / am >= 30
            ratio_text = "%.1fx / %.1fx faster" % (bb / ab, bm / am)
        else:
            shown_goal = "<= %.3gx" % goal
            met = ratio <= goal
            if name == "window" and label == "10M":
                shown_goal += ", <= 2 s"
                met = met and am <= 2.0
            ratio_text = "%.2f / %.2f" % (ab / bb, ratio)
        mem = "%.2f" % (peak * 1024 / files) if files and peak else "-"
        own_text = "%.3f" % (own * 1024 / files) if files and own else "-"
        print("| %s | %s | %.3f / %.3f | %.3f / %.3f | %s | %s %s | %s | %s |" %
              (name, label, ab, am, bb, bm, ratio_text, shown_goal, "met" if met else "NOT met",
               mem, own_text))


if __name__ == "__main__":
    main()
