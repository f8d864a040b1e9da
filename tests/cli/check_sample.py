#!/usr/bin/python3
"""kalvinor-cli init --sample in an empty program directory: the tables read by dbfread hold a
consistent example catalogue; a second run refuses and changes no byte."""
import hashlib, os, subprocess, sys, tempfile

import dbfread

cli = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def snapshot(root):
    files = {}
    for base, _, names in os.walk(root):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                files[path] = hashlib.sha256(f.read()).hexdigest()
    return files


with tempfile.TemporaryDirectory() as program_dir:
    first = subprocess.run([cli, "--program-dir", program_dir, "init", "--sample"],
                           capture_output=True, text=True)
    check(first.returncode == 0, "first run exit %d: %s" % (first.returncode, first.stderr))
    data = os.path.join(program_dir, "data")

    def table(name):
        return list(dbfread.DBF(os.path.join(data, name), load=True))

    groups, subgroups, items = table("LTOP.DBF"), table("LSTOP.DBF"), table("LDEV.DBF")
    group_codes = [g["CODE"] for g in groups]
    check(len(groups) >= 3, "groups: %d" % len(groups))
    check(len(set(group_codes)) == len(group_codes), "group codes repeat")
    check(all(g["NAME"] and g["NAME"] != "???" for g in groups), "a group without a name")

    subgroup_ids = {}
    for s in subgroups:
        check(s["CODEGRP"] in group_codes, "subgroup %r has no group" % s)
        check(s["IDTHIS"] == s["CODEGRP"] * 10000 + s["CODE"], "subgroup identifier %r" % s)
        check(s["IDTHIS"] not in subgroup_ids, "subgroup identifier repeats %r" % s)
        subgroup_ids[s["IDTHIS"]] = s

    for i in items:
        s = subgroup_ids.get(i["IDSGRP"])
        check(s is not None, "item %r has no subgroup" % i)
        if s is not None:
            check(i["CODEGRP"] == s["CODEGRP"], "item group %r" % i)
        check(i["IDTHIS"] == "%09d%06d" % (i["IDSGRP"], i["CODE"]), "item identifier %r" % i)
        check(i["EDIZM"] != "", "item without a unit %r" % i)
        check(i["DATEIN"] is not None, "item without a date %r" % i)
    check(len({i["IDTHIS"] for i in items}) == len(items), "item identifiers repeat")

    with_subgroups = {s["CODEGRP"] for s in subgroups}
    with_items = {i["IDSGRP"] for i in items}
    check(any(c not in with_subgroups for c in group_codes), "no group without subgroups")
    check(any(sid not in with_items for sid in subgroup_ids), "no empty subgroup")
    prices = {i["CENA"] for i in items}
    check(12.5 in prices and 1250 in prices, "prices: %r" % sorted(prices))
    check(sum(1 for i in items if i["INFO"]) >= 2, "memos missing")
    check(sum(1 for i in items if i["PRIM"]) >= 2, "notes missing")
    check(any(any("\u0400" <= ch <= "\u04ff" for ch in i["NAME"]) for i in items),
          "no Russian item names")

    before = snapshot(program_dir)
    second = subprocess.run([cli, "--program-dir", program_dir, "init", "--sample"],
                            capture_output=True, text=True)
    check(second.returncode == 1, "second run exit %d" % second.returncode)
    check(snapshot(program_dir) == before, "the second run changed files")

for f in failures:
    print("FAILED:", f)
print("groups %d, subgroups %d, items %d" % (len(groups), len(subgroups), len(items)))
sys.exit(1 if failures else 0)
