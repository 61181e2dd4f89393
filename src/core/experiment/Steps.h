#pragma once
#include "core/pages/PageText.h"
#include "core/tables/TableFile.h"

#include <QList>
#include <QString>

class TStepTable;

// The arithmetic of the experiment's steps and the value lists of their pages,
// free of widgets so that a headless tool can run a whole work. Every function
// takes the step tables as the work object holds them: tables[1..10].
namespace Experiment {

// The sizes the computations are laid out for.
constexpr int Replicates = 5;     // columns of a variant
constexpr int Experiments = 11;   // rows of a variant and of the planning matrix
constexpr int TwoLevelRuns = 8;   // rows entering b1..b7
constexpr int PlanColumns = 8;    // x0, x1, x2, x3, x1x2, x2x3, x1x3, x1x2x3
constexpr int MeanColumn = 14;
constexpr int VarianceColumn = 15;
// Degrees of freedom of the reproducibility variance: 11 x (5 - 1).
constexpr int ReproducibilityDf = Experiments * (Replicates - 1);
// Decimals of the coefficients wherever a page shows them: the table of step 4
// and the equation, so a student recomputing a response gets the table's figures.
constexpr int CoefficientDecimals = 3;
// Decimals of Fisher's F and of its critical value wherever they are shown.
constexpr int FisherDecimals = 4;

// Names of the stored reference tables (section "Таблицы").
QString PlanTableName();      // "Матрица планирования"
QString CochranTableName();   // "Кохрена"
QString StudentTableName();   // "Стьюдента"
QString FisherTableName();    // "Фишера"
// The stored table a step needs before it may run (steps 2, 3, 6, 9), else "".
// Step 3 only shows "Кохрена" on its page, but is not done without it.
QString StoredTableFor(int step);

// Raises EKalmira naming the expected and the found sizes when the variant or
// the planning matrix does not fit the experiment. Writes nothing.
void CheckExperimentSizes(const TStepTable& variant, const TTableBlock& plan);

// Step 2: planning matrix, replicates, row means and variances into t2.
// Checks the sizes first; on a refusal t2 is untouched.
void ComputeExperimentTable(const TStepTable& variant, const TTableBlock& plan, TStepTable& t2);
// Step 3: largest variance and the sum into t3(1,0), t3(2,0), then Cochran's G
// into t3(3,0). Raises "Ошибка: сумма дисперсий равна 0." before writing G.
void ComputeCochran(const TStepTable& t2, TStepTable& t3);
// Step 4: coefficients b0..b7 into t4(0,1..8).
void ComputeCoefficients(const TStepTable& t2, TStepTable& t4);
// Step 5: reproducibility variance t5(1,0); variance of b1..b7 t5(0,0)
// (eight two-level runs of five replicates) and of b0 t5(2,0) (all eleven
// runs); the t values t5(0,1..8), each with its coefficient's variance.
void ComputeStudentT(const TStepTable& t2, const TStepTable& t4, TStepTable& t5);
// Step 6: copy of the Student table and its critical t V(3,14).
void CopyStudentTable(const TTableBlock& student, TStepTable& t6);
// Step 7: significance flags t7(0,1..8) and their count L in t7(0,9).
void ComputeSignificance(const TStepTable& t5, const TStepTable& t6, TStepTable& t7);
// Step 8: predictions t8(0,1..11) and the adequacy variance t8(0,0), per
// single measurement: 5 x the squared deviations of the row means / (11 - L).
void ComputePredictions(const TStepTable& t2, const TStepTable& t4, const TStepTable& t7, TStepTable& t8);
// The cell of the Fisher table in the column headed f1 (row 1) and the row
// headed f2 (column 1), as a student reads a printed table. Raises EKalmira
// naming the missing heading(s).
void FindFisherCell(const TTableBlock& fisher, double f1, double f2, int& col, int& row);
// Step 9: copy of the Fisher table, f1 in t9(24,24), critical F for f1 and
// f2 = 44 in t9(0,0). Raises before writing anything when the table lacks
// the column or the row.
void CopyFisherTable(const TTableBlock& fisher, const TStepTable& t7, TStepTable& t9);

// Runs step's computation (2..9) on tables[1..10]; stored is the table that
// StoredTableFor(step) names (ignored by the other steps). Other steps: nothing.
void ComputeStep(int step, TStepTable* const* tables, const TTableBlock& stored);
// Steps 2..9 in order from the variant in tables[1], as a whole work does.
void ComputeAllSteps(TStepTable* const* tables, const TTableBlock& plan, const TTableBlock& student,
                     const TTableBlock& fisher);

// ---- Pages ----

// Right-hand side of the regression equation from the significant terms, as
// page markup: "25,430 − 1,050·x1x3" with the coded factors as subscripts;
// "0" when no term is significant.
QString RegressionEquationText(const TStepTable& t4, const TStepTable& t7);

// One page operation: a table laid out in a page, or a page filled and shown.
struct TPageOp {
    enum Kind { Expand, Show };
    Kind Op = Show;
    QString Name;           // template or "Temp.htm"
    PageValues Values;      // Show
    int Rows = 0;           // Expand
    int Cols = 0;           // Expand
    bool Header = false;    // Expand
};
using TPagePlan = QList<TPageOp>;

PageValues ExperimentTableValues(const TStepTable& t2);     // page 2, row by row
PageValues CochranResultValues(const TStepTable& t3);       // page 3, the three results
PageValues CochranTableValues(const TTableBlock& cochran); // page 3, the table
PageValues CochranCriticalValues(const TTableBlock& cochran); // page 3, V(2,7)
double CochranCriticalValue(const TTableBlock& cochran);      // V(2,7)
PageValues CoefficientValues(const TStepTable& t4);         // page 4
PageValues StudentTValues(const TStepTable& t5);            // page 5
// Four significant digits, so a small variance never reads as zero.
QString SignificantText(double v, int digits = 4);
PageValues StudentTableValues(const TStepTable& t6);        // page 6, the table
PageValues StudentVerdictValues(const TStepTable& t5, const TStepTable& t6); // page 6, after it
PageValues PredictionValues(const TStepTable& t5, const TStepTable& t8);    // page 8
PageValues FisherTableValues(const TStepTable& t9);         // page 9, table + f1 + critical F
// Page 3 after its critical value: G against Gкр, and what the comparison allows.
PageValues CochranVerdictValues(const TStepTable& t3, const TTableBlock& cochran);
// Page 10: F against Fкр, and the verdict on the null hypothesis with what it means.
PageValues VerdictValues(const TStepTable& t5, const TStepTable& t8, const TStepTable& t9);

// Page 3 after its three results: sets t3's counts to the Cochran table's
// size, lays the table out in "Temp.htm" and fills it and the critical value.
TPagePlan CochranTablePage(TStepTable& t3, const TTableBlock& cochran);

// The page operations that build step's result page from its template.
// Step 3 sets tables[3]'s counts to the Cochran table's size, as its page does
// every time it is shown; cochran is ignored by the other steps.
TPagePlan StepPage(int step, TStepTable* const* tables, const TTableBlock& cochran, const QString& templ);

} // namespace Experiment
