#!/usr/bin/python3
"""Writes the shipped text files in Windows-1251 from their UTF-8 sources.

    /usr/bin/python3 tools/gen_text.py

tools/text/ mirrors data/: kalmira.ini, Сообщения/*.htm, Справка/*.htm.
The program reads these files as Windows-1251 bytes, so they are kept in
that code page under data/, with CR LF line breaks as on Windows; the sources
stay in UTF-8 so that they are easy to read and to review.

A page may start with the line
    <!--#head Title of the page-->
which is replaced by tools/text/_head.htm (the common <head> with the
charset declaration and the style sheet) with the title filled in.

Every character must exist in Windows-1251: symbols outside it (Greek
letters, the root sign, the minus sign) are written as HTML entities such as
&Sigma; &radic; &minus; in the pages, and the script stops on any that slipped
through.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "text")
DST = os.path.join(HERE, os.pardir, "data")
HEAD = re.compile(r"^<!--#head (.*?)-->\n", re.M)


def convert(rel):
    with open(os.path.join(SRC, rel), encoding="utf-8") as f:
        text = f.read()
    if rel.endswith(".htm"):
        with open(os.path.join(SRC, "_head.htm"), encoding="utf-8") as f:
            head = f.read()
        text = HEAD.sub(lambda m: head.replace("{title}", m.group(1)), text, count=1)
        if not re.search(r"charset=\"?windows-1251", text, re.I):
            raise SystemExit("%s: no windows-1251 charset declaration" % rel)
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    try:
        data = text.encode("cp1251")
    except UnicodeEncodeError as e:
        line = text[: e.start].count("\n") + 1
        raise SystemExit("%s:%d: %r is not in Windows-1251; use an HTML entity" % (rel, line, text[e.start]))
    out = os.path.join(DST, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "wb") as f:
        f.write(data)


def main():
    count = 0
    for root, _, files in os.walk(SRC):
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(root, name), SRC)
            if name.startswith("_"):
                continue
            convert(rel)
            count += 1
    print("written %d files to %s" % (count, os.path.normpath(DST)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
