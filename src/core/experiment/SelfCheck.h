#pragma once
#include <QList>
#include <QMap>
#include <QString>

class TStepTable;

// A student's own numbers for a step checked against the program's: the
// values of a step as a grid, the rule that a typed number is right, and the
// first wrong one explained with its formula and numbers. The program's entry
// form and the teacher's tool both use it; no widgets here.
namespace Experiment {

// One value a student enters.
struct TSelfCheckValue {
    QString Label;        // "ȳ1", "b12", "s²{bj}", "значимость b0", "вывод"
    int Row = 0;          // its cell in the step's grid, from 0
    int Col = 0;
    double Right = 0;     // the program's value
    QString RightText;    // as the step's page shows it
    int Decimals = 0;     // decimals the page shows; the tolerance follows them
    bool Exact = false;   // f1 and the 1/0 answers must be exact
};

// A step's values in the order they are typed or pasted: row by row.
struct TSelfCheckGrid {
    int Step = 0;
    int Rows = 0;
    int Cols = 0;         // the widest row; a row may be shorter
    QList<TSelfCheckValue> Values;
};

// The steps that have an entry: 2, 3, 4, 5, 6, 8, 9, 10.
bool HasSelfCheck(int step);
// How many values the step takes (0 for a step without an entry).
int SelfCheckCount(int step);
// The step's values in words, for a message: "b0, b1, b2, b3, b12, b23, b13, b123".
QString SelfCheckContents(int step);

// The grid of step with the program's values from tables[1..10], which must
// hold the step's results (the step reached). Raises EKalmira for a step
// without an entry.
TSelfCheckGrid SelfCheckGrid(int step, TStepTable* const* tables);

struct TSelfCheckResult {
    QList<bool> Right;    // per value, grid order
    int FirstWrong = -1;  // index of the first wrong value; -1 when all are right
    QString Label;        // of the first wrong value
    QString Given;        // what was entered, as a number text
    QString Expected;     // the program's value as the page shows it
    // The same value by its formula on the numbers the explanation puts in
    // (the pages' rounded ones or the student's own); "1" or "0" for a verdict.
    QString Recomputed;
    // "b1 = (−ȳ1 + ȳ2 − …) / 8 = (−67,88 + 55,40 − …) / 8 = −1,742; введено −1,39"
    QString Explanation;
    bool AllRight() const { return FirstWrong < 0; }
};

// The one checker of a student's numbers: entered (one number per value, grid
// order) against step's values. A number is right within 0.5 % or half a unit
// of the page's last decimal, whichever is larger, of the program's value or
// of the value's formula on its inputs as a student has them by hand: either
// all as the pages show them (rounded), or the student's own where they are
// right - the values before it in this step and those of earlier steps given
// in earlier (by step, in its grid order; checked first, by the same rule).
// f1 must be exact; a 1/0 verdict must be the one that follows from the
// program's numbers or from either set of inputs. The significance used from
// step 8 on is the program's, as page 7's equation shows it. The first wrong
// value is explained with its formula on the student's inputs.
// Raises EKalmira for a step without an entry or a wrong number of values.
TSelfCheckResult CheckSelfCheckValues(int step, TStepTable* const* tables, const QList<double>& entered,
                                      const QMap<int, QList<double>>& earlier = {});

// ---- Typed and pasted numbers ----

// One number as a student types it: decimal comma or point, "-" or "−" as
// the minus sign, surrounding spaces ignored. False for anything else.
bool ParseSelfCheckNumber(const QString& text, double& value);
// Numbers separated by spaces, tabs or line breaks. Raises EKalmira naming the
// first text that is not a number and its place.
QList<double> ParseSelfCheckNumbers(const QString& text);
// The same for step, which must then take exactly as many values. Raises
// EKalmira for a step without an entry or the wrong number of values.
QList<double> ParseSelfCheckEntry(int step, const QString& text);

} // namespace Experiment
