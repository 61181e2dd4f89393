#!/usr/bin/python3
"""Generates the students' variants: data/Варианты/Вариант NN.csv, each 11
experiments (rows) x 5 replicate measurements (columns).

    /usr/bin/python3 tools/gen_variants.py

Every variant comes from a known model
    y = b0 + sum of b_j x_j (the significant terms) + c at the centre points
plus normal measurement noise, rounded to 0.1 as a measuring instrument
would. The plan below fixes for each variant how many coefficients should be
significant and whether the equation should fail Fisher's test (a curvature c
that the linear model cannot follow makes it inadequate). The script then
works every variant through the ten steps the way the program does, with the
reference tables exactly as tools/gen_tables.py stores them, and draws the
noise again until the outcome matches the plan with a clear margin, so that
no verdict hangs on the last digit. The seed is fixed: the output is the same
on every run.

It also writes tests/tool/variant_outcomes.csv, the outcome of every variant
(number of significant coefficients, F, critical F, verdict) for the test that
walks the shipped variants through the program's own steps.
"""

import math
import os
import random
import sys

import gen_tables

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, os.pardir, "data", "Варианты")
OUTCOMES = os.path.join(HERE, os.pardir, "tests", "tool", "variant_outcomes.csv")

SEED = 20240610
RUNS, REPLICATES, COEFS = 11, 5, 8

# (number of significant coefficients L, b0 included; equation adequate?)
PLAN = [
    (2, True), (3, True), (4, True), (5, True), (6, True), (7, True), (8, True),
    (3, False), (4, False), (5, False), (6, False), (2, False),
    (4, True), (5, True), (3, True), (6, True), (7, False), (2, True),
    (5, False), (8, False), (6, True), (4, True), (7, True), (3, False),
]


def cell(rows, c, r):
    return rows[r - 1][c - 1]


def run_steps(variant, tables):
    """The ten steps as the program computes them. variant[r][u] is replicate
    u of experiment r (0-based lists)."""
    pm = tables["Матрица планирования"]
    x = [[cell(pm, j, r) for j in range(1, COEFS + 1)] for r in range(1, RUNS + 1)]
    # step 2: row means and variances
    means, variances = [], []
    for row in variant:
        m = sum(row) / 5
        means.append(m)
        variances.append(sum((v - m) ** 2 for v in row) / 4)
    # step 3: Cochran
    total = sum(variances)
    if total == 0:
        raise ValueError("sum of variances is 0")
    g = max(variances) / total
    g_crit = cell(tables["Кохрена"], 2, 7)
    # step 4: coefficients
    b = [sum(means) / 11]
    for j in range(1, COEFS):
        b.append(sum(x[r][j] * means[r] for r in range(8)) / 8)
    # step 5: Student's t. b1..b7 come from the 8 two-level runs, b0 from all
    # 11 runs, each run a mean of 5 replicates.
    s2 = total / 11
    s2b = s2 / (8 * REPLICATES)
    s2b0 = s2 / (RUNS * REPLICATES)
    t = [abs(b[0]) / math.sqrt(s2b0)] + [abs(bj) / math.sqrt(s2b) for bj in b[1:]]
    # steps 6, 7: significance
    t_crit = cell(tables["Стьюдента"], 3, 14)
    significant = [tj > t_crit for tj in t]
    L = sum(significant)
    # step 8: predictions and the adequacy variance per single measurement
    pred = [sum(b[j] * x[r][j] for j in range(COEFS) if significant[j]) for r in range(RUNS)]
    s2ad = REPLICATES * sum((means[r] - pred[r]) ** 2 for r in range(RUNS)) / (11 - L)
    F = s2ad / s2
    # step 9: critical F from the column headed f1 and the row headed 44
    f1 = 11 - L
    F_crit = gen_tables.fisher_critical(tables["Фишера"], f1, 44)
    return {
        "g": g, "g_crit": g_crit, "b": b, "t": t, "t_crit": t_crit,
        "L": L, "F": F, "F_crit": F_crit, "adequate": F_crit > F,
    }


def make_variant(rng, L, adequate):
    sigma = rng.uniform(0.6, 2.0)
    b = [rng.uniform(20, 80)] + [0.0] * (COEFS - 1)
    for j in rng.sample(range(1, COEFS), L - 1):
        b[j] = rng.choice((-1, 1)) * sigma * rng.uniform(0.7, 3.0)
    # The centre-point means deviate by about 8c/11 from the fitted b0 and the
    # corner means by 3c/11, so the adequacy variance grows by about
    # 5 * 24 c^2 / 11 / (11 - L) over the measurement variance.
    if adequate:
        curvature = rng.uniform(-0.25, 0.25) * sigma
    else:
        curvature = rng.choice((-1, 1)) * sigma * math.sqrt(rng.uniform(0.6, 1.5) * (11 - L))
    pm = gen_tables.planning_matrix()
    rows = []
    for r in range(RUNS):
        mean = sum(b[j] * pm[r][j] for j in range(COEFS))
        if r >= 8:
            mean += curvature
        rows.append([round(rng.gauss(mean, sigma), 1) for _ in range(REPLICATES)])
    return rows


def clear_margin(res):
    """No verdict within 10 % of its critical value."""
    if res["g"] > 0.8 * res["g_crit"]:
        return False
    if any(abs(tj - res["t_crit"]) < 0.1 * res["t_crit"] for tj in res["t"]):
        return False
    return abs(res["F"] - res["F_crit"]) > 0.1 * res["F_crit"]


def generate(tables):
    rng = random.Random(SEED)
    variants = []
    for L, adequate in PLAN:
        for _ in range(10000):
            rows = make_variant(rng, L, adequate)
            res = run_steps(rows, tables)
            if res["L"] == L and res["adequate"] == adequate and clear_margin(res):
                break
        else:
            raise RuntimeError("no variant found for L=%d adequate=%s" % (L, adequate))
        variants.append((rows, res))
    return variants


def main():
    tables = gen_tables.build()
    gen_tables.check_layout(tables)
    variants = generate(tables)

    Ls = {res["L"] for _, res in variants}
    adequate = sum(res["adequate"] for _, res in variants)
    assert len(variants) >= 24 and len(Ls) >= 5
    assert adequate >= 6 and len(variants) - adequate >= 6
    assert all(res["g"] < res["g_crit"] for _, res in variants)

    os.makedirs(OUT_DIR, exist_ok=True)
    with open(OUTCOMES, "w", encoding="utf-8", newline="\n") as out:
        out.write("# Generated by tools/gen_variants.py: variant,L,F,critical F,adequate\n")
        for i, (rows, res) in enumerate(variants, 1):
            name = "Вариант %02d" % i
            with open(os.path.join(OUT_DIR, name + ".csv"), "w", encoding="utf-8", newline="\n") as f:
                f.write("# 11 experiments x 5 replicates. Generated by tools/gen_variants.py.\n")
                for row in rows:
                    f.write(",".join("%.1f" % v for v in row) + "\n")
            out.write("%s,%d,%.6f,%.4f,%d\n" % (name, res["L"], res["F"], res["F_crit"], res["adequate"]))
            print("%s  L=%d  G=%.3f<%.3f  F=%.4f Fcr=%.4f  %s" % (
                name, res["L"], res["g"], res["g_crit"], res["F"], res["F_crit"],
                "адекватно" if res["adequate"] else "неадекватно"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
