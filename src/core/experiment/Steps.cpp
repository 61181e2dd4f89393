/*
 * Carries a factorial experiment from raw replicates to a judgement on the fitted regression
 * equation, and turns the results into lists of page values. The computing functions feed one
 * another through the step tables: step 2 lays out plan, replicates, means and variances, steps 3
 * to 5 derive Cochran's G, the coefficients and their t values, and steps 7 to 9 pick the
 * significant terms, predict the responses and look up the critical F. They therefore have to run
 * in step order. StepPage then reads the finished tables and returns page operations that are
 * meant to be applied in list order.
 */
#include "core/experiment/Steps.h"
#include "core/experiment/Effects.h"
#include "core/experiment/Probability.h"
#include "core/base/KalError.h"
#include "core/pages/PageFiles.h"
#include "core/pages/PageText.h"
#include "core/tables/StepTable.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Experiment {

namespace {

// Counts of a loaded work are not checked, so page loops never trust them.
int Bounded(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
// The loops over a table run from 1 up to and including the count, so the cap is Size − 1 and not
// Size.
int TableCols(const TStepTable& t) { return Bounded(t.ColCount, TStepTable::Size - 1); }
int TableRows(const TStepTable& t) { return Bounded(t.RowCount, TStepTable::Size - 1); }

QString Fixed(double v, int decimals) { return FixedText(v, decimals); }

// Cell of a stored block; an index outside the block reads as 0.
double BlockCell(const TTableBlock& b, int c, int r)
{
    if (c < 0 || c >= TTableBlock::Size || r < 0 || r >= TTableBlock::Size)
        return 0.0;
    return b.Values[c][r];
}

// Row 0 and column 0 are left out, because the steps keep their own results there, such as a
// critical value in (0,0). The target is cleared first, so a caller has to write such results
// after this call.
void CopyBlock(const TTableBlock& from, TStepTable& to)
{
    const int cols = Bounded(from.Cols, TTableBlock::MaxCount);
    const int rows = Bounded(from.Rows, TTableBlock::MaxCount);
    to.Clear();
    to.ColCount = cols;
    to.RowCount = rows;
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            to.Cells[c][r] = from.Values[c][r];
}

// The coded factors of the term with planning-matrix column j (2..8), as the
// pages write them: x1, x1x2, ...
QString TermFactors(int j)
{
    // Indexed by j − 2, since column 1 is the constant x0 and has no factors. The order must match
    // the columns of the planning matrix, where x2x3 comes before x1x3: j = 7 takes entry 5, "13",
    // and gives x1x3.
    static const char* const digits[] = {"1", "2", "3", "12", "23", "13", "123"};
    QString text;
    for (const char* d = digits[j - 2]; *d; ++d)
        text += QStringLiteral("<i>x</i><sub>%1</sub>").arg(QLatin1Char(*d));
    return text;
}

} // namespace

QString PlanTableName() { return QStringLiteral("Матрица планирования"); }
QString CochranTableName() { return QStringLiteral("Кохрена"); }
QString StudentTableName() { return QStringLiteral("Стьюдента"); }
QString FisherTableName() { return QStringLiteral("Фишера"); }

QString StoredTableFor(int step)
{
    switch (step) {
    case 2: return PlanTableName();
    case 3: return CochranTableName();
    case 6: return StudentTableName();
    case 9: return FisherTableName();
    default: return {};
    }
}

void CheckExperimentSizes(const TStepTable& variant, const TTableBlock& plan)
{
    // Faults are collected rather than raised one by one, so a single message can name both a
    // wrong variant and a wrong planning matrix.
    QStringList faults;
    if (variant.ColCount != Replicates || variant.RowCount != Experiments)
        faults << QStringLiteral("вариант должен иметь размер %1 × %2 (столбцов × строк), а его размер %3 × %4")
                      .arg(Replicates).arg(Experiments).arg(variant.ColCount).arg(variant.RowCount);
    if (plan.Cols != PlanColumns || plan.Rows != Experiments)
        faults << QStringLiteral("таблица «%1» должна иметь размер %2 × %3 (столбцов × строк), а её размер %4 × %5")
                      .arg(PlanTableName(), QString::number(PlanColumns), QString::number(Experiments),
                           QString::number(plan.Cols), QString::number(plan.Rows));
    // The exact sizes above keep K + N + 2 within a table; the guard stays for clarity.
    if (faults.isEmpty() && qint64(variant.ColCount) + plan.Cols + 2 > TStepTable::Size - 1)
        faults << QStringLiteral("таблица опытов не может иметь больше %1 столбцов").arg(TStepTable::Size - 1);
    if (!faults.isEmpty())
        throw EKalmira(QStringLiteral("Таблица опытов не построена: ") + faults.join(QStringLiteral("; ")) + u'.');
}

void ComputeExperimentTable(const TStepTable& variant, const TTableBlock& plan, TStepTable& t2)
{
    // Has to come before Clear, so that a refusal leaves the earlier contents of t2 in place.
    CheckExperimentSizes(variant, plan);
    const int K = variant.ColCount;
    const int N = plan.Cols;
    const int M = plan.Rows;
    // The variant may be the very table we write only if a caller errs; copy first.
    const TStepTable source = variant;
    t2.Clear();
    // With N = 8 and K = 5 the plan fills columns 1 to 8, the replicates 9 to 13, the mean 14 and
    // the variance 15. MeanColumn, VarianceColumn and the literal 9..13 in the loops below rely on
    // this layout, so they must change together with the sizes.
    t2.ColCount = K + N + 2;
    t2.RowCount = source.RowCount;
    for (int c = 1; c <= N; ++c)
        for (int r = 1; r <= M; ++r)
            t2.Cells[c][r] = plan.Values[c][r];
    for (int c = 1; c <= K; ++c)
        for (int r = 1; r <= source.RowCount; ++r)
            t2.Cells[N + c][r] = source.Cells[c][r];
    for (int r = 1; r <= M; ++r) {
        double sum = 0.0;
        for (int c = 9; c <= 13; ++c)
            sum += t2.Cells[c][r];
        const double mean = sum / 5;
        double squares = 0.0;
        for (int c = 9; c <= 13; ++c) {
            const double d = t2.Cells[c][r] - mean;
            squares += d * d;
        }
        t2.Cells[K + N + 1][r] = mean;
        // The divisor is one less than the five replicates, because the mean comes from the same
        // values. Replicates 1, 2, 3, 4, 5 have mean 3 and squared deviations adding up to 10, so
        // the variance is 2.5.
        t2.Cells[K + N + 2][r] = squares / 4;
    }
}

void ComputeCochran(const TStepTable& t2, TStepTable& t3)
{
    double sum = 0.0;
    double largest = 0.0;
    for (int r = 1; r <= Experiments; ++r) {
        const double v = t2.Cells[VarianceColumn][r];
        sum += v;
        if (v > largest)
            largest = v;
    }
    t3.Cells[1][0] = largest;
    t3.Cells[2][0] = sum;
    // The sum is zero when the replicates agree exactly in all eleven rows. Stopping here protects
    // the division below and also the t values of step 5, which divide by the root of a variance
    // taken from the same sum. Otherwise G lies between 1/11, when the variances are equal, and 1,
    // when one row holds all the scatter.
    if (sum == 0)
        throw EKalmira(QStringLiteral("Ошибка: сумма дисперсий равна 0."));
    t3.Cells[3][0] = largest / sum;
}

void ComputeCoefficients(const TStepTable& t2, TStepTable& t4)
{
    double sum = 0.0;
    for (int r = 1; r <= Experiments; ++r)
        sum += t2.Cells[MeanColumn][r];
    // b0 goes to index 1, not 0, so that a coefficient has the same index as its planning-matrix
    // column.
    t4.Cells[0][1] = sum / 11;
    for (int j = 2; j <= PlanColumns; ++j) {
        double s = 0.0;
        // Only the first eight rows enter, so the planning matrix must list its two-level runs
        // first. With entries of +1 and −1 the squares of a column add up to 8, which is the
        // divisor below.
        for (int r = 1; r <= TwoLevelRuns; ++r)
            s += t2.Cells[j][r] * t2.Cells[MeanColumn][r];
        t4.Cells[0][j] = s / 8;
    }
}

void ComputeStudentT(const TStepTable& t2, const TStepTable& t4, TStepTable& t5)
{
    double sum = 0.0;
    for (int r = 1; r <= Experiments; ++r)
        sum += t2.Cells[VarianceColumn][r];
    // A plain average is enough to pool the row variances, since each rests on the same number of
    // replicates.
    t5.Cells[1][0] = sum / 11;
    // b1..b7 are contrasts of the eight two-level runs only; b0 is the mean
    // of all eleven runs. Each run mean averages five replicates.
    t5.Cells[0][0] = t5.Cells[1][0] / (TwoLevelRuns * Replicates);
    // The divisors are 8 × 5 = 40 for b1..b7 and 11 × 5 = 55 for b0. A reproducibility variance of
    // 4.4 gives 0.11 and 0.08, so b0 has the smaller error and needs its own t formula below.
    t5.Cells[2][0] = t5.Cells[1][0] / (Experiments * Replicates);
    t5.Cells[0][1] = std::fabs(t4.Cells[0][1]) / std::sqrt(t5.Cells[2][0]);
    const double sd = std::sqrt(t5.Cells[0][0]);
    for (int j = 2; j <= PlanColumns; ++j)
        t5.Cells[0][j] = std::fabs(t4.Cells[0][j]) / sd;
}

void CopyStudentTable(const TTableBlock& student, TStepTable& t6)
{
    // The copy clears t6, so the critical value can only be stored after it.
    CopyBlock(student, t6);
    t6.Cells[0][0] = BlockCell(student, 3, 14);
}

void ComputeSignificance(const TStepTable& t5, const TStepTable& t6, TStepTable& t7)
{
    // The count of significant terms is built up in this cell, so it must start from zero or a
    // repeated run would add to the old count. It ends between 0 and 8, which keeps 11 − L between
    // 3 and 11 for steps 8 and 9.
    t7.Cells[0][9] = 0;
    for (int j = 1; j <= PlanColumns; ++j) {
        // The comparison is strict: a t equal to the critical value counts as not significant.
        // StudentVerdictValues uses the same test, so the words on page 6 agree with these flags.
        if (t5.Cells[0][j] > t6.Cells[0][0]) {
            t7.Cells[0][9] = t7.Cells[0][9] + 1;
            t7.Cells[0][j] = 1.0;
        } else {
            t7.Cells[0][j] = 0.0;
        }
    }
}

void ComputePredictions(const TStepTable& t2, const TStepTable& t4, const TStepTable& t7, TStepTable& t8)
{
    // This cell first gathers the squared deviations and is turned into the adequacy variance
    // after the loop, so it has to be reset on each run. Deviations adding up to 1.2 with L = 5
    // end as 5 × 1.2 / 6 = 1.
    t8.Cells[0][0] = 0;
    for (int r = 1; r <= Experiments; ++r) {
        double y = 0.0;
        // Insignificant terms are dropped without refitting the others. The flag is written as
        // exactly 1.0 or 0.0 by step 7, so testing for equality is sound.
        for (int j = 1; j <= PlanColumns; ++j)
            if (t7.Cells[0][j] == 1.0)
                y += t4.Cells[0][j] * t2.Cells[j][r];
        t8.Cells[0][r] = y;
        const double d = t2.Cells[MeanColumn][r] - y;
        t8.Cells[0][0] = t8.Cells[0][0] + d * d;
    }
    // The row means are means of five replicates: scaled back to a single
    // measurement, the sum compares with the reproducibility variance.
    t8.Cells[0][0] = Replicates * t8.Cells[0][0] / (11 - t7.Cells[0][9]);
}

void FindFisherCell(const TTableBlock& fisher, double f1, double f2, int& col, int& row)
{
    const int cols = Bounded(fisher.Cols, TTableBlock::MaxCount);
    const int rows = Bounded(fisher.Rows, TTableBlock::MaxCount);
    col = -1;
    row = -1;
    // The search starts at 2 because cell (1,1) is the corner of the headings, and it stops at the
    // first match if a heading is repeated. Headings are compared exactly, which suits f1 and f2
    // as whole numbers: L = 5 looks for 6, and a heading of 6.5 would not do.
    for (int c = 2; c <= cols && col < 0; ++c)
        if (fisher.Values[c][1] == f1)
            col = c;
    for (int r = 2; r <= rows && row < 0; ++r)
        if (fisher.Values[1][r] == f2)
            row = r;
    if (col > 0 && row > 0)
        return;
    const QString f1Text = QStringLiteral("f1 = ") + FloatText(f1);
    const QString f2Text = QStringLiteral("f2 = ") + FloatText(f2);
    QString missing;
    if (col < 0 && row < 0)
        missing = QStringLiteral("столбца %1 и строки %2").arg(f1Text, f2Text);
    else if (col < 0)
        missing = QStringLiteral("столбца ") + f1Text;
    else
        missing = QStringLiteral("строки ") + f2Text;
    throw EKalmira(QStringLiteral("В таблице «%1» нет %2. Критическое значение берётся из столбца, в первой строке "
                                  "которого стоит f1 = 11 − L, и из строки, в первом столбце которой стоит "
                                  "f2 = %3.")
                       .arg(FisherTableName(), missing, QString::number(ReproducibilityDf)));
}

void CopyFisherTable(const TTableBlock& fisher, const TStepTable& t7, TStepTable& t9)
{
    const double f1 = 11 - t7.Cells[0][9];
    int col = 0, row = 0;
    // Looked up before the copy, because it raises when a heading is missing and t9 must then
    // still hold its earlier contents.
    FindFisherCell(fisher, f1, ReproducibilityDf, col, row);
    CopyBlock(fisher, t9);
    // Both values are stored after the copy, which clears t9. The pages read f1 back from this
    // cell instead of working it out again.
    t9.Cells[24][24] = f1;
    t9.Cells[0][0] = fisher.Values[col][row];
}

void ComputeStep(int step, TStepTable* const* tables, const TTableBlock& stored)
{
    // The tables are indexed by step number, so tables[0] is not used. Only steps 2, 6 and 9 read
    // the stored block; step 3 needs its reference table for the page, not for the arithmetic.
    switch (step) {
    case 2: ComputeExperimentTable(*tables[1], stored, *tables[2]); break;
    case 3: ComputeCochran(*tables[2], *tables[3]); break;
    case 4: ComputeCoefficients(*tables[2], *tables[4]); break;
    case 5: ComputeStudentT(*tables[2], *tables[4], *tables[5]); break;
    case 6: CopyStudentTable(stored, *tables[6]); break;
    case 7: ComputeSignificance(*tables[5], *tables[6], *tables[7]); break;
    case 8: ComputePredictions(*tables[2], *tables[4], *tables[7], *tables[8]); break;
    case 9: CopyFisherTable(stored, *tables[7], *tables[9]); break;
    default: break;
    }
}

void ComputeAllSteps(TStepTable* const* tables, const TTableBlock& plan, const TTableBlock& student,
                     const TTableBlock& fisher)
{
    const TTableBlock none;
    // A step that raises ends the loop: the tables of earlier steps stay filled and those of later
    // steps keep what they held. The empty block stands in for steps that ignore the stored table.
    for (int step = 2; step <= 9; ++step)
        ComputeStep(step, tables, step == 2 ? plan : step == 6 ? student : step == 9 ? fisher : none);
}

// ---- Pages ----

QString RegressionEquationText(const TStepTable& t4, const TStepTable& t7)
{
    // This is the typographic minus U+2212, not the ASCII hyphen, and it must be the same
    // character that SignedFixedText puts before a negative number.
    const QChar minus(0x2212);
    QString text;
    for (int j = 1; j <= PlanColumns; ++j) {
        if (t7.Cells[0][j] != 1.0)
            continue;
        // The coefficient as the table of step 4 shows it, its sign as the operator.
        QString term = SignedFixedText(t4.Cells[0][j], CoefficientDecimals);
        const bool negative = term.startsWith(minus);
        // The first term keeps its own minus, while later ones give theirs up to the operator
        // between terms. Coefficients −2.5 and −0.75 thus read "−2,500 − 0,750·…" and not "−2,500
        // + −0,750·…".
        if (!text.isEmpty()) {
            if (negative)
                term.remove(0, 1);
            text += negative ? QStringLiteral(" − ") : QStringLiteral(" + ");
        }
        text += term;
        // Column 1 is the free term b0, so it is written without factors.
        if (j > 1)
            text += QChar(0x00B7) + TermFactors(j);
    }
    // With no significant term the equation predicts zero everywhere.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

PageValues ExperimentTableValues(const TStepTable& t2)
{
    const int C = TableCols(t2);
    const int R = TableRows(t2);
    PageValues values;
    values.reserve(R * C);
    // Values go out row by row, because they replace the page's markers in order. The last two
    // columns, mean and variance, get two decimals, while plan and replicates are passed as plain
    // numbers.
    for (int r = 1; r <= R; ++r)
        for (int c = 1; c <= C; ++c)
            values << (c < C - 1 ? PageValue(t2.Cells[c][r]) : PageValue(Fixed(t2.Cells[c][r], 2)));
    return values;
}

PageValues CochranResultValues(const TStepTable& t3)
{
    // G has the three decimals of its critical value, so the two compare as shown.
    return {Fixed(t3.Cells[1][0], 2), Fixed(t3.Cells[2][0], 2), Fixed(t3.Cells[3][0], 3)};
}

PageValues CochranTableValues(const TTableBlock& cochran)
{
    const int C = Bounded(cochran.Cols, TTableBlock::MaxCount);
    const int R = Bounded(cochran.Rows, TTableBlock::MaxCount);
    PageValues values;
    values.reserve(R * C);
    // The first row and first column hold headings, which are whole numbers, so they are shown
    // without decimals.
    for (int r = 1; r <= R; ++r)
        for (int c = 1; c <= C; ++c)
            values << Fixed(cochran.Values[c][r], (r == 1 || c == 1) ? 0 : 3);
    return values;
}

double CochranCriticalValue(const TTableBlock& cochran)
{
    return BlockCell(cochran, 2, 7);
}

PageValues CochranCriticalValues(const TTableBlock& cochran)
{
    return {Fixed(BlockCell(cochran, 2, 7), 3)};
}

PageValues CoefficientValues(const TStepTable& t4)
{
    PageValues values;
    for (int j = 1; j <= PlanColumns; ++j)
        values << Fixed(t4.Cells[0][j], CoefficientDecimals);
    return values;
}

QString SignificantText(double v, int digits)
{
    // Zero has no leading digit to count from, and infinity or NaN prints without an exponent, so
    // the search for 'e' below would find nothing.
    if (v == 0 || !std::isfinite(v))
        return Fixed(v, digits - 1);
    // The exponent of the value rounded to the digits, so 0.099996 gives 0.1000.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
    const std::string_view sci(buf, res.ptr - buf);
    int exp = 0;
    const size_t e = sci.find('e');
    // A plus sign before the exponent is skipped because std::from_chars does not accept one,
    // whereas it does read a minus.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);
    // For 0.0012346 the scientific form is 1.235e-03, so four digits need 4 − 1 + 3 = 6 decimals
    // and the text shows 0.001235 with the page's separator. A value such as 123456 would need −2
    // decimals; the clamp makes that 0, so its whole part is shown in full.
    return Fixed(v, std::clamp(digits - 1 - exp, 0, 20));
}

PageValues StudentTValues(const TStepTable& t5)
{
    // A work saved before b0 had its own variance holds 0 there; its t values
    // were all computed with the one variance in t5(0,0), so that is shown.
    const double b0Variance = t5.Cells[2][0] != 0 ? t5.Cells[2][0] : t5.Cells[0][0];
    PageValues values{Fixed(t5.Cells[1][0], 3), SignificantText(b0Variance), SignificantText(t5.Cells[0][0])};
    for (int j = 1; j <= PlanColumns; ++j)
        values << Fixed(t5.Cells[0][j], 3);
    return values;
}

PageValues StudentTableValues(const TStepTable& t6)
{
    const int C = TableCols(t6);
    const int R = TableRows(t6);
    PageValues values;
    values.reserve(R * C);
    for (int r = 1; r <= R; ++r)
        for (int c = 1; c <= C; ++c)
            values << Fixed(t6.Cells[c][r], c == 1 ? 0 : 3);
    // The corner cell becomes the label for the row and column headings. A table with no rows or
    // columns gives an empty list, which has no first element to replace.
    if (!values.isEmpty())
        values[0] = PageValue(QStringLiteral("f\\q"));
    return values;
}

PageValues StudentVerdictValues(const TStepTable& t5, const TStepTable& t6)
{
    const double critical = t6.Cells[0][0];
    PageValues values{PageValue(critical)};
    for (int j = 1; j <= PlanColumns; ++j)
        values << (t5.Cells[0][j] > critical ? QStringLiteral("Значимый") : QStringLiteral("Незначимый"));
    return values;
}

PageValues PredictionValues(const TStepTable& t5, const TStepTable& t8)
{
    PageValues values;
    for (int r = 1; r <= Experiments; ++r)
        values << Fixed(t8.Cells[0][r], 2);
    // The last value is F, the adequacy variance over the reproducibility variance. VerdictValues
    // forms the same quotient, so pages 8 and 10 show the same figure.
    values << Fixed(t8.Cells[0][0], 4) << Fixed(t8.Cells[0][0] / t5.Cells[1][0], FisherDecimals);
    return values;
}

PageValues FisherTableValues(const TStepTable& t9)
{
    const int C = TableCols(t9);
    const int R = TableRows(t9);
    PageValues values;
    values.reserve(R * C + 2);
    for (int r = 1; r <= R; ++r)
        for (int c = 1; c <= C; ++c)
            values << Fixed(t9.Cells[c][r], (c == 1 || r == 1) ? 0 : 3);
    if (!values.isEmpty())
        values[0] = PageValue(QStringLiteral(
            "f<font size=\"-3\">1</font> ><p>f<font size=\"-3\">2</font>"));
    // The page's markers expect f1 and the critical F after the table cells, in this order.
    values << Fixed(t9.Cells[24][24], 0) << Fixed(t9.Cells[0][0], FisherDecimals);
    return values;
}

PageValues CochranVerdictValues(const TStepTable& t3, const TTableBlock& cochran)
{
    // The unrounded G and critical value are compared; rounding to three decimals affects only the
    // text. Equality counts as non-uniform variances, in line with the "≥" shown.
    const double G = t3.Cells[3][0];
    const double Gc = CochranCriticalValue(cochran);
    const QString critical = QStringLiteral(" Gкр = ") + Fixed(Gc, 3);
    if (G < Gc)
        return {Fixed(G, 3) + QStringLiteral(" <") + critical,
                QStringLiteral("Нет оснований считать дисперсии неоднородными: опыты можно обрабатывать вместе")};
    return {Fixed(G, 3) + QStringLiteral(" ≥") + critical,
            QStringLiteral("Дисперсии неоднородны: один из опытов выполнен заметно хуже остальных — "
                           "покажите результат преподавателю")};
}

PageValues VerdictValues(const TStepTable& t5, const TStepTable& t8, const TStepTable& t9)
{
    // F has 11 − L and 44 degrees of freedom, the pair for which step 9 looked up the critical
    // value. An F equal to the critical value rejects the hypothesis.
    const double F = t8.Cells[0][0] / t5.Cells[1][0];
    const double Fc = t9.Cells[0][0];
    const QString critical = QStringLiteral(" Fкр = ") + Fixed(Fc, FisherDecimals);
    // Not rejecting is no proof: the verdict says what it allows, no more.
    if (Fc > F)
        return {Fixed(F, FisherDecimals) + QStringLiteral(" <") + critical,
                QStringLiteral("Нуль-гипотеза принимается: гипотеза об адекватности не отвергается, "
                               "уравнение можно считать адекватным")};
    return {Fixed(F, FisherDecimals) + QStringLiteral(" ≥") + critical,
            QStringLiteral("Нуль-гипотеза отвергается: уравнение неадекватно")};
}

TPagePlan CochranTablePage(TStepTable& t3, const TTableBlock& cochran)
{
    // The table takes over the counts as stored, while the page operations below use bounded ones,
    // so that a damaged count cannot drive a loop outside the block.
    t3.ColCount = cochran.Cols;
    t3.RowCount = cochran.Rows;
    TPageOp table;
    table.Op = TPageOp::Expand;
    table.Name = WorkingPageName();
    table.Rows = Bounded(cochran.Rows, TTableBlock::MaxCount);
    table.Cols = Bounded(cochran.Cols, TTableBlock::MaxCount);
    table.Header = false;
    TPageOp cells;
    cells.Name = WorkingPageName();
    cells.Values = CochranTableValues(cochran);
    // The verdict follows the critical value, so a page made before it had
    // one simply drops it.
    TPageOp critical;
    critical.Name = WorkingPageName();
    critical.Values = CochranCriticalValues(cochran) + CochranVerdictValues(t3, cochran);
    return {table, cells, critical};
}

TPagePlan StepPage(int step, TStepTable* const* tables, const TTableBlock& cochran, const QString& templ)
{
    // Both helpers only describe an operation. Nothing is read or written until the caller carries
    // out the plan.
    auto show = [](const QString& name, PageValues values) {
        TPageOp op;
        op.Op = TPageOp::Show;
        op.Name = name;
        op.Values = std::move(values);
        return op;
    };
    auto expand = [](const QString& name, const TStepTable& t, bool header) {
        TPageOp op;
        op.Op = TPageOp::Expand;
        op.Name = name;
        op.Rows = TableRows(t);
        op.Cols = TableCols(t);
        op.Header = header;
        return op;
    };
    // The first operation of a step reads the template; those after it name the working page, so
    // that they go on from the result of the one before. Changing their order would fill markers
    // that are not laid out yet or have already been used.
    const QString temp = WorkingPageName();
    TPagePlan plan;
    switch (step) {
    case 2:
        plan << expand(templ, *tables[2], true) << show(temp, ExperimentTableValues(*tables[2]));
        break;
    case 3:
        plan << show(templ, CochranResultValues(*tables[3])) << CochranTablePage(*tables[3], cochran);
        break;
    case 4: plan << show(templ, CoefficientValues(*tables[4])); break;
    case 5: plan << show(templ, StudentTValues(*tables[5])); break;
    case 6:
        plan << expand(templ, *tables[6], false) << show(temp, StudentTableValues(*tables[6]))
             << show(temp, StudentVerdictValues(*tables[5], *tables[6])) << show(temp, StudentPValues(*tables[5]));
        break;
    case 7: plan << show(templ, {RegressionEquationText(*tables[4], *tables[7])}); break;
    case 8: plan << show(templ, PredictionValues(*tables[5], *tables[8])); break;
    case 9: plan << expand(templ, *tables[9], false) << show(temp, FisherTableValues(*tables[9])); break;
    case 10:
        plan << show(templ, VerdictValues(*tables[5], *tables[8], *tables[9]))
             << show(temp, FisherPValues(*tables[5], *tables[8], *tables[9]));
        break;
    default: break;
    }
    return plan;
}

} // namespace Experiment
