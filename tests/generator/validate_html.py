#!/usr/bin/python3
"""Checks documents of the modern form: a strict HTML5 parse (html5lib) reports no error and
tidy no warning. Each file is read in the charset its <meta charset> declares. Prints every
problem found; exits 1 when there is one, 0 otherwise."""
import re
import subprocess
import sys

import html5lib

problems = []
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    declared = re.search(rb'<meta charset="([^"]+)">', data)
    if not declared:
        problems.append("%s: no <meta charset>" % path)
        continue
    charset = declared.group(1).decode("ascii")
    parser = html5lib.HTMLParser(strict=True)
    try:
        parser.parse(data, transport_encoding=charset)
    except Exception as error:  # html5lib raises ParseError at the first error
        problems.append("%s: html5lib: %s" % (path, error))
    # tidy reads UTF-8, or passes other bytes through unread.
    encoding = "-utf8" if charset == "utf-8" else "-raw"
    tidy = subprocess.run(["tidy", "-q", "-e", encoding, path], capture_output=True, text=True,
                          errors="replace")
    if tidy.returncode != 0 or tidy.stderr.strip():
        problems.append("%s: tidy (exit %d): %s" % (path, tidy.returncode, tidy.stderr.strip()))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
