#!/usr/bin/python3
"""Computes the reference tables of the lab work and writes them as CSV
sources under data/Таблицы/ (the build turns them into table files).

    /usr/bin/python3 tools/gen_tables.py

Needs Debian's python3-scipy; the build itself does not run this script.

Every table is a grid of at most 25 x 25 numbers, indexed here like the
program indexes it: V(c, r) is column c, row r, both from 1. Row 1 and
column 1 are headings (shown as whole numbers or levels), the other cells
are critical values at the 0.05 level computed from the exact distributions
and rounded to 4 decimals (the pages show them with 3 or 4).

The program reads fixed cells, so each layout is chosen to put the right
headings there for this experiment (11 runs x 5 replicates, 8 coefficients):

* Кохрена: row 1 = degrees of freedom f of one variance, column 1 = number k
  of variances compared; corner V(1, 1) = 5, the significance level in per
  cent. The program reads V(2, 7) for 11 variances of 4 degrees of freedom
  each, so column 2 is f = 4 (columns run f = 4..10, 16) and row 7 is k = 11
  (rows run k = 6..16).
  G = 1 / (1 + (k - 1) / F), F the upper alpha/k quantile of F(f, (k-1) f).
* Стьюдента: row 1 = two-sided significance levels q, column 1 = degrees of
  freedom; the corner is replaced by the page. The program reads V(3, 14)
  for 44 degrees of freedom (11 runs x (5 - 1)) at q = 0.05, so column 3 is
  q = 0.05 (columns 0.10, 0.05, 0.02, 0.01, 0.002, 0.001) and row 14 is
  44 (rows 1..6, 8, 10, 15, 20, 30, 40, 44, 50, 60, 80, 120).
* Фишера: row 1 = numerator degrees of freedom k1, column 1 = denominator
  degrees of freedom k2; the corner is replaced by the page. The program
  looks the critical F up by these headings, as a student reads a printed
  table: the column headed k1 = f1 = 11 - L (3..11, L significant
  coefficients) and the row headed k2 = f2 = 11 x (5 - 1) = 44. So row 1
  runs k1 = 1..12 (columns 2..13) and column 1 holds 44 among its rows
  (rows 10, 20, 30, 40, 44, 60, 120).
* Матрица планирования: the two-level full factorial design for three
  factors in standard order, columns X0, X1, X2, X3, X1X2, X2X3, X1X3,
  X1X2X3; rows 9..11 are the centre points (X0 = 1, every other column 0).
"""

import os
import sys

from scipy import stats

ALPHA = 0.05
DIGITS = 4

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, os.pardir, "data", "Таблицы")

COCHRAN_F = [4, 5, 6, 7, 8, 9, 10, 16]
COCHRAN_K = list(range(6, 17))
STUDENT_Q = [0.10, 0.05, 0.02, 0.01, 0.002, 0.001]
STUDENT_DF = [1, 2, 3, 4, 5, 6, 8, 10, 15, 20, 30, 40, 44, 50, 60, 80, 120]
FISHER_F1 = list(range(1, 13))
FISHER_F2 = [10, 20, 30, 40, 44, 60, 120]


def cochran(k, f, alpha=ALPHA):
    F = stats.f.isf(alpha / k, f, (k - 1) * f)
    return 1.0 / (1.0 + (k - 1) / F)


def student(df, q):
    """Two-sided critical t: P(|T| > t) = q."""
    return stats.t.isf(q / 2.0, df)


def fisher(f1, f2, alpha=ALPHA):
    return stats.f.isf(alpha, f1, f2)


def rounded(v):
    return round(float(v), DIGITS)


def planning_matrix():
    rows = []
    for run in range(8):
        x1 = 1 if run & 1 else -1
        x2 = 1 if run & 2 else -1
        x3 = 1 if run & 4 else -1
        rows.append([1, x1, x2, x3, x1 * x2, x2 * x3, x1 * x3, x1 * x2 * x3])
    for _ in range(3):
        rows.append([1, 0, 0, 0, 0, 0, 0, 0])
    return rows


def cochran_table():
    rows = [[5] + COCHRAN_F]
    for k in COCHRAN_K:
        rows.append([k] + [rounded(cochran(k, f)) for f in COCHRAN_F])
    return rows


def student_table():
    rows = [[0] + STUDENT_Q]
    for df in STUDENT_DF:
        rows.append([df] + [rounded(student(df, q)) for q in STUDENT_Q])
    return rows


def fisher_table():
    rows = [[0] + FISHER_F1]
    for f2 in FISHER_F2:
        rows.append([f2] + [rounded(fisher(f1, f2)) for f1 in FISHER_F1])
    return rows


TABLES = {
    "Матрица планирования": planning_matrix,
    "Кохрена": cochran_table,
    "Стьюдента": student_table,
    "Фишера": fisher_table,
}


def cell(rows, c, r):
    """V(c, r) of a table given as a list of rows, both indices from 1."""
    return rows[r - 1][c - 1]


def check_layout(tables):
    """The cells the program reads must sit on the right headings."""
    co, st, fi = tables["Кохрена"], tables["Стьюдента"], tables["Фишера"]
    assert cell(co, 2, 1) == 4 and cell(co, 1, 7) == 11
    assert abs(cell(co, 2, 7) - cochran(11, 4)) < 1e-4
    assert cell(st, 3, 1) == 0.05 and cell(st, 1, 14) == 44
    assert abs(cell(st, 3, 14) - student(44, 0.05)) < 1e-4
    k1 = [cell(fi, c, 1) for c in range(2, len(fi[0]) + 1)]
    k2 = [cell(fi, 1, r) for r in range(2, len(fi) + 1)]
    assert k1 == list(range(1, 13)) and 44 in k2
    row44 = k2.index(44) + 2
    for f1 in range(3, 12):  # 11 - L for L = 0..8
        assert abs(cell(fi, f1 + 1, row44) - fisher(f1, 44)) < 1e-4


def fisher_critical(rows, f1, f2=44):
    """The critical F as the program reads it: the cell under the column
    headed f1 and in the row headed f2."""
    col = [cell(rows, c, 1) for c in range(1, len(rows[0]) + 1)].index(f1, 1) + 1
    row = [cell(rows, 1, r) for r in range(1, len(rows) + 1)].index(f2, 1) + 1
    return cell(rows, col, row)
    pm = tables["Матрица планирования"]
    assert len(pm) == 11 and all(len(r) == 8 for r in pm)
    for t in tables.values():
        assert len(t) <= 25 and all(len(r) <= 25 for r in t)


def text(v):
    if isinstance(v, int):
        return str(v)
    return repr(float(v))


def write_csv(path, rows, note):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# %s\n" % note)
        f.write("# Generated by tools/gen_tables.py; edit the script, not this file.\n")
        for r in rows:
            f.write(",".join(text(v) for v in r) + "\n")


NOTES = {
    "Матрица планирования": "Columns X0, X1, X2, X3, X1X2, X2X3, X1X3, X1X2X3; rows 9-11 centre points.",
    "Кохрена": "Cochran, alpha 0.05: row 1 = f of one variance, column 1 = number of variances k; corner = 5 %.",
    "Стьюдента": "Student, two-sided: row 1 = significance level q, column 1 = degrees of freedom.",
    "Фишера": "Fisher, alpha 0.05: row 1 = k1 (numerator), column 1 = k2 (denominator).",
}


def build():
    return {name: make() for name, make in TABLES.items()}


def main():
    tables = build()
    check_layout(tables)
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, rows in tables.items():
        write_csv(os.path.join(OUT_DIR, name + ".csv"), rows, NOTES[name])
    print("written %d tables to %s" % (len(tables), os.path.normpath(OUT_DIR)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
