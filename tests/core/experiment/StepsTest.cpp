/*
 * Checks each calculation step of an experiment with 11 runs of 5 replicates, and the page values
 * and page plans built from its results. The steps form a chain: the replicates and the plan make
 * table 2, its row variances feed the Cochran ratio and Student's t values, its row means feed the
 * coefficients, and the significance flags select the terms of the predictions and of Fisher's
 * ratio. Many tests fill the input tables by hand, so a step is checked apart from those before
 * it. Data cells count from 1, while index 0 holds scalars such as a variance or a critical value.
 */
#include "ExperimentFixtures.h"
#include "core/base/KalError.h"
#include "core/pages/PageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Experiment;

namespace {

// A coded factor as the equation writes it: "x" with its number below.
QString X(int d) { return QStringLiteral("<i>x</i><sub>%1</sub>").arg(d); }

// Two tables are equal here when their serialized forms are, so anything ToBytes leaves out would
// not be noticed by the tests that check for an untouched output.
bool SameBytes(const TStepTable& a, const TStepTable& b) { return a.ToBytes() == b.ToBytes(); }

// Makes an output table that already holds old contents. A step that forgets to write or clear a
// cell leaves v behind, where a fresh zeroed table would hide the mistake. The counts 7 and 9
// match no size a step is expected to set below, so a count left alone can also be told from one
// that was written.
TStepTable Filled(double v)
{
    TStepTable t;
    t.ColCount = 7;
    t.RowCount = 9;
    for (auto& col : t.Cells)
        for (double& cell : col)
            cell = v;
    return t;
}

} // namespace

// ---- Step 2: the experiment table ----

struct ReplicateCase {
    // Replicate u of the row is y[u - 1]. The variance is the sample variance with divisor 4: for
    // 10..14 the mean is 12, the squared deviations are 4 + 1 + 0 + 1 + 4 = 10, and 10 / 4 = 2.5.
    double y[5];
    double mean;
    double variance;
};

class ReplicateStats : public ::testing::TestWithParam<ReplicateCase> {};

TEST_P(ReplicateStats, MeanAndVarianceOfARow)
{
    const ReplicateCase k = GetParam();
    // Row 4 alone gets the case's replicates; the other rows hold 1..5, whose mean is 3. Reading a
    // neighbouring row would therefore give the wrong mean in each of the cases below.
    const TStepTable variant = Fx::Variant([&](int r, int u) { return r == 4 ? k.y[u - 1] : 1.0 * u; });
    TStepTable t2 = Filled(7.0);
    ComputeExperimentTable(variant, Fx::PlanMatrix(), t2);
    EXPECT_DOUBLE_EQ(t2.Cells[14][4], k.mean);
    EXPECT_DOUBLE_EQ(t2.Cells[15][4], k.variance);
}

// The third case has deviations of -2 four times and 8 once, so 16 + 64 = 80 and 80 / 4 = 20; a
// divisor of 5 would give 16. Equal replicates must give exactly 0, which the Cochran step later
// depends on to detect a zero sum.
INSTANTIATE_TEST_SUITE_P(Rows, ReplicateStats,
                         ::testing::Values(ReplicateCase{{10, 11, 12, 13, 14}, 12, 2.5},
                                           ReplicateCase{{7, 7, 7, 7, 7}, 7, 0},
                                           ReplicateCase{{0, 0, 0, 0, 10}, 2, 20},
                                           ReplicateCase{{-1, 1, -1, 1, 0}, 0, 1}));

TEST(ExperimentTable, JoinsPlanAndVariantAndZeroesTheRest)
{
    const TTableBlock plan = Fx::PlanMatrix();
    // Each replicate gets a value that names its own place: run 3, replicate 2 is 302. A swapped
    // row or column thus shows up at once, while the mean of a row stays 100 * r + 3 and its
    // variance 2.5.
    const TStepTable variant = Fx::Variant([](int r, int u) { return 100 * r + u; });
    TStepTable t2 = Filled(7.0);
    ComputeExperimentTable(variant, plan, t2);
    EXPECT_EQ(t2.ColCount, 15);
    EXPECT_EQ(t2.RowCount, 11);
    // The loop covers the whole storage, including index 0 and everything past 15 columns and 11
    // rows, because the step must also clear what an earlier calculation left there; the old 7.0
    // has to become 0.
    for (int c = 0; c < TStepTable::Size; ++c)
        for (int r = 0; r < TStepTable::Size; ++r) {
            double expected = 0.0;
            if (r >= 1 && r <= 11) {
                if (c >= 1 && c <= 8)
                    expected = plan.Values[c][r];
                else if (c >= 9 && c <= 13)
                    expected = 100 * r + (c - 8);
                else if (c == 14)
                    expected = 100 * r + 3;
                else if (c == 15)
                    expected = 2.5;
            }
            // ASSERT stops at the first wrong cell, so one shifted column does not print a failure
            // for every cell of the table.
            ASSERT_EQ(t2.Cells[c][r], expected) << "cell " << c << "," << r;
        }
}

// The sizes are written into the count fields only; the cells keep valid data. The refusal must
// therefore come from the counts, not from the contents. The text in found is the offending size,
// columns first, as the message must quote it.
struct SizeCase {
    int variantCols, variantRows, planCols, planRows;
    const char* found;
};

class SizeRefusal : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeRefusal, OtherSizesAreRefusedBeforeAnythingIsWritten)
{
    const SizeCase k = GetParam();
    TStepTable variant = Fx::Variant([](int, int u) { return u; });
    variant.ColCount = k.variantCols;
    variant.RowCount = k.variantRows;
    TTableBlock plan = Fx::PlanMatrix();
    plan.Cols = k.planCols;
    plan.Rows = k.planRows;
    TStepTable t2 = Filled(7.0);
    // The copy is taken before the call so that the check at the end can show that a refused step
    // left the old result whole, counts and cells alike as far as they are serialized.
    const TStepTable before = t2;
    try {
        ComputeExperimentTable(variant, plan, t2);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QString::fromUtf8(k.found))) << e.what();
        // The message must complain about each table that is wrong and stay silent about a correct
        // one. With 4 × 11 and 8 × 11 only the variant is named; with 25 × 25 for both, both
        // complaints have to appear.
        const bool variantWrong = k.variantCols != 5 || k.variantRows != 11;
        const bool planWrong = k.planCols != 8 || k.planRows != 11;
        EXPECT_EQ(e.Message.contains(QStringLiteral("вариант должен иметь размер 5 × 11")), variantWrong) << e.what();
        EXPECT_EQ(e.Message.contains(QStringLiteral("«Матрица планирования» должна иметь размер 8 × 11")), planWrong)
            << e.what();
    }
    EXPECT_TRUE(SameBytes(t2, before));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeRefusal,
                         ::testing::Values(SizeCase{4, 11, 8, 11, "4 × 11"}, SizeCase{5, 10, 8, 11, "5 × 10"},
                                           SizeCase{5, 11, 7, 11, "7 × 11"}, SizeCase{5, 11, 8, 12, "8 × 12"},
                                           SizeCase{25, 25, 25, 25, "25 × 25"}, SizeCase{0, 0, 0, 0, "0 × 0"},
                                           SizeCase{45, 11, 8, 11, "45 × 11"}));

TEST(ExperimentPage, MeanAndVarianceHaveTwoDecimalsEveryReplicateIsANumber)
{
    const TStepTable variant = Fx::Variant([](int r, int u) { return r == 1 ? 9 + u : 1.25 * u; });
    TStepTable t2;
    ComputeExperimentTable(variant, Fx::PlanMatrix(), t2);
    const PageValues v = ExperimentTableValues(t2);
    ASSERT_EQ(v.size(), 11 * 15);
    const QStringList row1 = Fx::Texts(v.mid(0, 15));
    EXPECT_EQ(row1, (QStringList{"1", "-1", "-1", "-1", "1", "1", "1", "-1", "10", "11", "12", "13", "14",
                                 "12,00", "2,50"}));
    // Values run row by row, 15 to a row. The first 13 are the 8 plan columns and the 5 replicates
    // and stay numbers; the last two, mean and variance, are already text because their two
    // decimals are fixed.
    for (int i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i].kind(), i % 15 < 13 ? PageValue::Float : PageValue::Text) << i;
    EXPECT_EQ(v[15 + 8].ToText(), QStringLiteral("1,25"));  // row 2, first replicate, general form
    EXPECT_EQ(v[15 + 12].ToText(), QStringLiteral("6,25")); // row 2, fifth replicate, the same form

    Fx::Tables t;
    t[2] = t2;
    // The plan has two operations: Expand carries the template name, the row and column counts and
    // the header flag, and Show carries the cell values for Temp.htm. The order matters to the
    // caller, since the counts must be known before the values are laid out.
    const TPagePlan plan = StepPage(2, t.T, TTableBlock(), QStringLiteral("~Опыт.htm"));
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[0].Op, TPageOp::Expand);
    EXPECT_EQ(plan[0].Name, QStringLiteral("~Опыт.htm"));
    EXPECT_EQ(plan[0].Rows, 11);
    EXPECT_EQ(plan[0].Cols, 15);
    EXPECT_TRUE(plan[0].Header);
    EXPECT_EQ(plan[1].Op, TPageOp::Show);
    EXPECT_EQ(plan[1].Name, QStringLiteral("Temp.htm"));
    EXPECT_EQ(Fx::Texts(plan[1].Values), Fx::Texts(v));
}

// ---- Step 3: Cochran ----

TEST(Cochran, LargestSumAndRatio)
{
    struct Case {
        QList<double> variances;
        double largest, sum, g;
        QStringList page;
    };
    // Each list fills rows from 1 and leaves the remaining ones at 0, so a short list still
    // describes eleven runs. In the first case the largest is 4, the sum 1 + 2 + 3 + 4 = 10 and
    // the ratio 0.4; the second repeats the largest value, which must be counted in the sum twice
    // but chosen once.
    const Case cases[] = {
        {{1, 2, 3, 4}, 4, 10, 0.4, {"4,00", "10,00", "0,400"}},
        {{4, 1, 4, 1}, 4, 10, 0.4, {"4,00", "10,00", "0,400"}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.5}, 2.5, 2.5, 1, {"2,50", "2,50", "1,000"}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 11, 1.0 / 11, {"1,00", "11,00", "0,091"}},
        // 2.4375 / 8 = 0.3046875: three decimals like the critical value beside it,
        // so "0,305" and "0,308" compare as the numbers do.
        {{2.4375, 1, 1, 1, 1, 1, 0.5625}, 2.4375, 8, 0.3046875, {"2,44", "8,00", "0,305"}},
    };
    for (const Case& k : cases) {
        TStepTable t2;
        for (int r = 1; r <= k.variances.size(); ++r)
            t2.Cells[15][r] = k.variances[r - 1];
        // If the loop ran one row too far, this value would become the largest and swamp the sum,
        // so every case would fail.
        t2.Cells[15][12] = 1000; // beyond the eleven experiments
        TStepTable t3 = Filled(-1);
        ComputeCochran(t2, t3);
        EXPECT_EQ(t3.Cells[1][0], k.largest);
        EXPECT_EQ(t3.Cells[2][0], k.sum);
        EXPECT_DOUBLE_EQ(t3.Cells[3][0], k.g);
        EXPECT_EQ(t3.ColCount, 7); // counts are left alone
        EXPECT_EQ(t3.Cells[4][0], -1);
        EXPECT_EQ(Fx::Texts(CochranResultValues(t3)), k.page);
    }
}

TEST(Cochran, ZeroSumRaisesAndLeavesGUnwritten)
{
    TStepTable t2 = Filled(0);
    t2.Cells[15][12] = 3; // outside the eleven rows
    TStepTable t3 = Filled(-1);
    try {
        ComputeCochran(t2, t3);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Ошибка: сумма дисперсий равна 0."));
    }
    // The largest value and the sum are written before the error is raised, and only the ratio
    // keeps its old -1. A caller that catches the error must not assume that the table is
    // unchanged, unlike after a refused size in step 2.
    EXPECT_EQ(t3.Cells[1][0], 0);
    EXPECT_EQ(t3.Cells[2][0], 0);
    EXPECT_EQ(t3.Cells[3][0], -1);
}

TEST(Cochran, EqualReplicatesEverywhereStopTheWorkAtStepThree)
{
    // All five replicates of a run are the same number, so each row variance is exactly 0. Step 2
    // accepts such data; the error comes at step 3, where the ratio would be 0 / 0.
    const TStepTable variant = Fx::Variant([](int r, int) { return 3.0 * r; });
    Fx::Tables t;
    t[1] = variant;
    ComputeStep(2, t.T, Fx::PlanMatrix());
    EXPECT_THROW(ComputeStep(3, t.T, TTableBlock()), EKalmira);
}

TEST(Cochran, TablePageShowsWholeHeadingsAndThreeDecimals)
{
    // The expected texts below show how the fixture fills a block: the cell in column c, row r
    // holds c + r / 100, so V(2,7) is 2.07 and each cell tells where it was read from.
    const TTableBlock cochran = Fx::Block(3, 8);
    TStepTable t3 = Filled(0.5);
    t3.Cells[1][0] = 4;
    t3.Cells[2][0] = 10;
    t3.Cells[3][0] = 0.4;
    const TPagePlan plan = CochranTablePage(t3, cochran);
    // Building the page changes t3: its counts are taken from the stored table, though the cells
    // stay as they were. This is why t3 is passed as a variable and its 0.5 is checked afterwards.
    EXPECT_EQ(t3.ColCount, 3);
    EXPECT_EQ(t3.RowCount, 8);
    EXPECT_EQ(t3.Cells[2][7], 0.5); // cells are not copied
    ASSERT_EQ(plan.size(), 3);
    EXPECT_EQ(plan[0].Op, TPageOp::Expand);
    EXPECT_EQ(plan[0].Name, QStringLiteral("Temp.htm"));
    EXPECT_EQ(plan[0].Rows, 8);
    EXPECT_EQ(plan[0].Cols, 3);
    EXPECT_FALSE(plan[0].Header);
    const QStringList cells = Fx::Texts(plan[1].Values);
    ASSERT_EQ(cells.size(), 24);
    EXPECT_EQ(cells.mid(0, 3), (QStringList{"1", "2", "3"}));          // heading row
    // Heading cells are printed as whole numbers and the body with three decimals. The first cell
    // of row 2 holds 1.02 and must read "1", while its neighbour 2.02 reads "2,020".
    EXPECT_EQ(cells.mid(3, 3), (QStringList{"1", "2,020", "3,020"}));  // row 2
    EXPECT_EQ(cells[6 * 3 + 1], QStringLiteral("2,070"));              // V(2,7)
    // The critical value first, as pages made before the verdict expect it.
    const QStringList critical = Fx::Texts(plan[2].Values);
    ASSERT_EQ(critical.size(), 3);
    EXPECT_EQ(critical[0], QStringLiteral("2,070"));
    EXPECT_EQ(critical[1], QStringLiteral("0,400 < Gкр = 2,070"));

    Fx::Tables t;
    t[3] = t3;
    const TPagePlan whole = StepPage(3, t.T, cochran, QStringLiteral("~Кохрен.htm"));
    // The step's page is the result values followed by the three operations of the table page, so
    // the results are at index 0 and the verdict at index 3.
    ASSERT_EQ(whole.size(), 4);
    EXPECT_EQ(whole[0].Name, QStringLiteral("~Кохрен.htm"));
    EXPECT_EQ(Fx::Texts(whole[0].Values), (QStringList{"4,00", "10,00", "0,400"}));
}

TEST(Cochran, CriticalValueIsReadEvenFromATableTooSmallToHoldIt)
{
    // The critical value is taken from the fixed cell V(2,7) without regard to the counts: the
    // page shows a single cell, yet 2.07 is still found, since the fixture also fills cells beyond
    // the 1 × 1 size.
    TTableBlock small = Fx::Block(1, 1);
    TStepTable t3;
    const TPagePlan plan = CochranTablePage(t3, small);
    EXPECT_EQ(Fx::Texts(plan[1].Values), QStringList{"1"});
    EXPECT_EQ(Fx::Texts(plan[2].Values).value(0), QStringLiteral("2,070"));
}

TEST(Cochran, VerdictSaysWhatTheComparisonAllows)
{
    struct Case {
        double g;
        const char* comparison;
        const char* verdict;
    };
    const char* homogeneous = "Нет оснований считать дисперсии неоднородными: опыты можно обрабатывать вместе";
    const char* inhomogeneous = "Дисперсии неоднородны: один из опытов выполнен заметно хуже остальных — "
                                "покажите результат преподавателю";
    // The comparison goes against the student on equality: a ratio of 0.308 against a critical
    // 0.308 counts as inhomogeneous. The sign shown and the sentence must change together, which
    // is why both are checked in each case.
    const Case cases[] = {
        {0.2, "0,200 < Gкр = 0,308", homogeneous},
        {0.308, "0,308 ≥ Gкр = 0,308", inhomogeneous}, // equal: the variances are not taken as one
        {0.5, "0,500 ≥ Gкр = 0,308", inhomogeneous},
    };
    TTableBlock cochran = Fx::Block(3, 8);
    cochran.Values[2][7] = 0.308;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.g);
        TStepTable t3;
        t3.Cells[3][0] = k.g;
        EXPECT_EQ(Fx::Texts(CochranVerdictValues(t3, cochran)),
                  (QStringList{QString::fromUtf8(k.comparison), QString::fromUtf8(k.verdict)}));
    }
}

// ---- Steps 4 to 7: coefficients and Student ----

TEST(Coefficients, MeanOfAllMeansAndTwoLevelContrasts)
{
    TStepTable t2;
    const TTableBlock plan = Fx::PlanMatrix();
    for (int r = 1; r <= 11; ++r) {
        for (int c = 1; c <= 8; ++c)
            t2.Cells[c][r] = plan.Values[c][r];
        // The eight factorial runs follow 10 + 2 x1 - 0.5 x1x2x3 and the three centre runs are set
        // to 100. The contrast terms cancel over the eight runs, so b0 is (80 + 300) / 11, while
        // the other coefficients must not see the 100s and must divide by 8: 16 / 8 = 2, where 16
        // / 11 would be 1.455.
        t2.Cells[14][r] = r <= 8 ? 10 + 2 * plan.Values[2][r] - 0.5 * plan.Values[8][r] : 100;
    }
    TStepTable t4;
    ComputeCoefficients(t2, t4);
    EXPECT_DOUBLE_EQ(t4.Cells[0][1], (80 + 300) / 11.0);
    const double expected[8] = {0, 2, 0, 0, 0, 0, 0, -0.5};
    for (int j = 2; j <= 8; ++j)
        EXPECT_DOUBLE_EQ(t4.Cells[0][j], expected[j - 1]) << j;
    EXPECT_EQ(Fx::Texts(CoefficientValues(t4)).mid(1),
              (QStringList{"2,000", "0,000", "0,000", "0,000", "0,000", "0,000", "-0,500"}));
}

TEST(Student, EachCoefficientHasTheVarianceOfTheRunsItIsBuiltFrom)
{
    // By hand: the eleven row variances sum to 5.5, so s2 = 5.5 / 11 = 0.5.
    // b1..b7 come from 8 runs of 5 replicates: s2{bj} = 0.5 / 40 = 0.0125,
    // s{bj} = 0.111803...; b0 from all 11 runs: s2{b0} = 0.5 / 55 = 0.0090909...,
    // s{b0} = 0.0953463...
    // t0 = 3 / 0.0953463 = 31.464; t1 = 0.6 / 0.111803 = 5.367;
    // t3 = 0.3 / 0.111803 = 2.683; t7 = 0.09 / 0.111803 = 0.805.
    TStepTable t2, t4, t5 = Filled(-1);
    // The whole sum sits in row 1, since the pooled variance depends on the sum of the eleven rows
    // and not on how it is spread: 5.5 / 11 = 0.5.
    for (int r = 1; r <= 11; ++r)
        t2.Cells[15][r] = r == 1 ? 5.5 : 0.0;
    const double b[8] = {3, -0.6, 0, 0.3, 1, 2, -3, 0.09};
    for (int j = 1; j <= 8; ++j)
        t4.Cells[0][j] = b[j - 1];
    ComputeStudentT(t2, t4, t5);
    EXPECT_DOUBLE_EQ(t5.Cells[1][0], 0.5);
    EXPECT_DOUBLE_EQ(t5.Cells[0][0], 0.0125);
    EXPECT_DOUBLE_EQ(t5.Cells[2][0], 0.5 / 55);
    EXPECT_EQ(t5.Cells[3][0], -1); // nothing else written
    EXPECT_EQ(t5.Cells[0][9], -1);
    const QStringList page = Fx::Texts(StudentTValues(t5));
    // The page order differs from the storage order. It gives the pooled variance from t5(1,0),
    // then the variance of b0 from t5(2,0), then that of the other coefficients from t5(0,0), then
    // eight t values. The t values carry no sign: b5 is 2 and b6 is -3, giving 17.889 and 26.833.
    EXPECT_EQ(page, (QStringList{"0,500", "0,009091", "0,01250", "31,464", "5,367", "0,000", "2,683", "8,944",
                                 "17,889", "26,833", "0,805"}));
}

TEST(Student, CoefficientVariancesShowFourSignificantDigits)
{
    struct Case {
        double reproducibility;
        const char* b0; // s2 / 55
        const char* bj; // s2 / 40
    };
    // Four significant digits fix the number of decimals by magnitude: 2.2 / 55 = 0.04 needs five,
    // 4400 / 40 = 110 needs one. Above four whole digits nothing is cut off, so 6000000 / 55 =
    // 109090.9 is rounded to the unit and reads 109091. The decade must be judged after rounding,
    // or 0.000099998 would get one digit too many.
    const Case cases[] = {
        {0.5, "0,009091", "0,01250"},
        {0.00011, "0,000002000", "0,000002750"}, // never "0,000"
        {2.2, "0,04000", "0,05500"},
        {55, "1,000", "1,375"},
        {4400, "80,00", "110,0"},
        {0.0054999, "0,0001000", "0,0001375"}, // 0.000099998 rounds up to the next decade
        {6000000, "109091", "150000"},
    };
    for (const Case& k : cases) {
        TStepTable t5;
        t5.Cells[1][0] = k.reproducibility;
        t5.Cells[2][0] = k.reproducibility / 55;
        t5.Cells[0][0] = k.reproducibility / 40;
        const QStringList page = Fx::Texts(StudentTValues(t5));
        ASSERT_EQ(page.size(), 11);
        EXPECT_EQ(page[1], QString::fromUtf8(k.b0)) << k.reproducibility;
        EXPECT_EQ(page[2], QString::fromUtf8(k.bj)) << k.reproducibility;
    }
}

TEST(Student, WorkSavedBeforeB0HadItsOwnVarianceShowsItsOneVariance)
{
    // Such a work holds s2 / 55 in t5(0,0), 0 in t5(2,0), and t values computed
    // with s2 / 55 throughout; the page shows what those t values used.
    TStepTable t5;
    t5.Cells[1][0] = 0.5;
    t5.Cells[0][0] = 0.5 / 55;
    t5.Cells[0][1] = 31.464;
    // A 0 in t5(2,0) marks the older form of the table. The page then repeats t5(0,0) in both
    // variance places instead of printing a zero variance for b0.
    const QStringList page = Fx::Texts(StudentTValues(t5));
    ASSERT_EQ(page.size(), 11);
    EXPECT_EQ(page.mid(0, 4), (QStringList{"0,500", "0,009091", "0,009091", "31,464"}));
}

TEST(Student, TableCopyAndCriticalValue)
{
    TTableBlock student = Fx::Block(4, 15);
    student.Values[3][14] = 2.228;
    TStepTable t6 = Filled(9);
    CopyStudentTable(student, t6);
    EXPECT_EQ(t6.ColCount, 4);
    EXPECT_EQ(t6.RowCount, 15);
    // The critical value from column 3, row 14 is kept in cell (0,0), outside the copied area,
    // which starts at 1. Later steps can thus read it from t6 without the stored table, as the
    // call with an empty block below does.
    EXPECT_EQ(t6.Cells[0][0], 2.228);
    EXPECT_EQ(t6.Cells[4][15], 4.15);
    EXPECT_EQ(t6.Cells[5][1], 0);  // cleared outside the copy
    EXPECT_EQ(t6.Cells[1][16], 0);
    EXPECT_EQ(t6.Cells[0][1], 0);

    const QStringList cells = Fx::Texts(StudentTableValues(t6));
    ASSERT_EQ(cells.size(), 60);
    EXPECT_EQ(cells.mid(0, 4), (QStringList{"f\\q", "2,010", "3,010", "4,010"})); // heading row: three decimals
    EXPECT_EQ(cells.mid(4, 4), (QStringList{"1", "2,020", "3,020", "4,020"}));    // heading column: whole
    // The heading is f, one backslash and q. The length check catches a doubled backslash, which
    // would look the same as the source text here.
    EXPECT_EQ(cells[0].size(), 3);

    Fx::Tables t;
    t[6] = t6;
    const TPagePlan plan = StepPage(6, t.T, TTableBlock(), QStringLiteral("~t.htm"));
    ASSERT_EQ(plan.size(), 4); // the table, its cells, the verdicts, the p-values
    EXPECT_EQ(plan[0].Op, TPageOp::Expand);
    EXPECT_EQ(plan[0].Name, QStringLiteral("~t.htm"));
    EXPECT_EQ(plan[0].Rows, 15);
    EXPECT_EQ(plan[0].Cols, 4);
    EXPECT_FALSE(plan[0].Header);
    EXPECT_EQ(plan[1].Name, QStringLiteral("Temp.htm"));
    // Nine values are the critical value and one verdict for each of the eight coefficients; the
    // p-values that follow number eight. Table 5 is empty here, so this checks the layout and not
    // the statistics.
    ASSERT_EQ(plan[2].Values.size(), 9);
    EXPECT_EQ(plan[2].Values[0].kind(), PageValue::Float);
    EXPECT_EQ(plan[2].Values[0].ToText(), QStringLiteral("2,228"));
    EXPECT_EQ(plan[3].Name, QStringLiteral("Temp.htm"));
    EXPECT_EQ(plan[3].Values.size(), 8);
}

TEST(Student, EmptyStoredTableGivesNoCellsAndNoCorner)
{
    TStepTable t6;
    CopyStudentTable(TTableBlock(), t6);
    EXPECT_TRUE(StudentTableValues(t6).isEmpty());
    Fx::Tables t;
    t[6] = t6;
    const TPagePlan plan = StepPage(6, t.T, TTableBlock(), QStringLiteral("~t.htm"));
    EXPECT_EQ(plan[0].Rows, 0);
    EXPECT_EQ(plan[0].Cols, 0);
}

// Table 7 and the page derive their verdicts separately from the same t values, so both are
// checked against one list. Equality is safe to test because both sides come from the same literal
// 2.228, and a t value equal to the critical one is not significant.
TEST(Student, VerdictIsStrictlyAboveTheCriticalValue)
{
    struct Case {
        double t;
        double flag;
        const char* verdict;
    };
    const double critical = 2.228;
    const Case cases[8] = {{2.228, 0.0, "Незначимый"},  {2.2280000001, 1.0, "Значимый"},
                           {2.2279999999, 0.0, "Незначимый"}, {0.0, 0.0, "Незначимый"},
                           {100, 1.0, "Значимый"},        {2.228, 0.0, "Незначимый"},
                           {3, 1.0, "Значимый"},          {2.228, 0.0, "Незначимый"}};
    TStepTable t5, t6, t7 = Filled(5);
    t6.Cells[0][0] = critical;
    for (int j = 1; j <= 8; ++j)
        t5.Cells[0][j] = cases[j - 1].t;
    ComputeSignificance(t5, t6, t7);
    const QStringList verdicts = Fx::Texts(StudentVerdictValues(t5, t6)).mid(1);
    for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(t7.Cells[0][j], cases[j - 1].flag) << j;
        EXPECT_EQ(verdicts[j - 1], QString::fromUtf8(cases[j - 1].verdict)) << j;
    }
    // Cell (0,9) holds the number of significant coefficients: 2.2280000001, 100 and 3 exceed
    // 2.228, which makes 3. The Fisher steps take their degrees of freedom f1 = 11 - L from this
    // count.
    EXPECT_EQ(t7.Cells[0][9], 3.0);
    EXPECT_EQ(t7.Cells[0][10], 5); // nothing else written
    EXPECT_EQ(t7.Cells[1][1], 5);
}

// The equation as a student copies it: a minus for a negative term, the
// coefficients with the table's three decimals, the coded factors x.
TEST(Equation, TextOfTheSignificantTerms)
{
    struct Case {
        const char* label;
        QList<int> significant; // columns j
        QString text;
    };
    // The index is the table column, so b[0] is unused and b[1] is the constant term. Columns 5 to
    // 8 stand for x1x2, x2x3, x1x3 and x1x2x3 in that order; x2x3 comes before x1x3, and the last
    // case would fail if the two were swapped.
    const double b[9] = {0, 25.43, -1.05, 2, -0.25, 0.5, 1, -2.0004, 3.3336};
    const Case cases[] = {
        {"nothing significant predicts zero", {}, QStringLiteral("0")},
        {"b0 alone", {1}, QStringLiteral("25,430")},
        {"a negative first term keeps its minus", {2}, QStringLiteral("−1,050·") + X(1)},
        {"a negative term after b0", {1, 2}, QStringLiteral("25,430 − 1,050·") + X(1)},
        {"b0 not significant", {3, 4}, QStringLiteral("2,000·") + X(2) + QStringLiteral(" − 0,250·") + X(3)},
        {"no zero term and no '+ -'", {5, 6, 7, 8},
         QStringLiteral("0,500·") + X(1) + X(2) + QStringLiteral(" + 1,000·") + X(2) + X(3) + QStringLiteral(" − 2,000·")
             + X(1) + X(3) + QStringLiteral(" + 3,334·") + X(1) + X(2) + X(3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        TStepTable t4, t7;
        for (int j = 1; j <= 8; ++j)
            t4.Cells[0][j] = b[j];
        for (int j : k.significant)
            t7.Cells[0][j] = 1.0;
        t7.Cells[0][9] = k.significant.size();
        Fx::Tables t;
        t[4] = t4;
        t[7] = t7;
        const TPagePlan plan = StepPage(7, t.T, TTableBlock(), QStringLiteral("~eq.htm"));
        ASSERT_EQ(plan.size(), 1);
        ASSERT_EQ(plan[0].Values.size(), 1);
        EXPECT_EQ(plan[0].Values[0].ToText(), k.text);
        // Every coefficient reads as in the table of step 4.
        const QStringList table = Fx::Texts(CoefficientValues(t4));
        // The table prints a plain hyphen in front of a negative number, while the equation uses a
        // true minus sign set apart as an operator. Removing the hyphen leaves the digits, which
        // must be the same in both places.
        for (int j : k.significant)
            EXPECT_TRUE(k.text.contains(QString(table[j - 1]).remove(u'-'))) << table[j - 1].toStdString();
    }
}

// A coefficient that rounds to zero is written without a sign, and a page
// made of the equation has only characters the page's code page can carry or
// references to them.
TEST(Equation, RoundedZeroAndPageBytes)
{
    TStepTable t4, t7;
    t4.Cells[0][1] = 1;
    // This rounds to 0.000 at three decimals. Choosing the sign from the unrounded number would
    // write a minus before a zero term, so the sign has to follow the rounded value.
    t4.Cells[0][2] = -0.0004;
    t7.Cells[0][1] = t7.Cells[0][2] = 1.0;
    const QString text = RegressionEquationText(t4, t7);
    EXPECT_EQ(text, QStringLiteral("1,000 + 0,000·") + X(1));
    t4.Cells[0][2] = -3;
    const QByteArray bytes = PageValue(RegressionEquationText(t4, t7)).ToPageBytes();
    // The minus sign becomes a numeric reference, the middle dot is the single byte B7 and the
    // tags pass through unescaped. The hex escape ends at the "<"; a hex digit directly after it
    // would be absorbed into the escape.
    EXPECT_EQ(bytes, QByteArray("1,000 &#8722; 3,000\xB7<i>x</i><sub>1</sub>"));
}

// ---- Steps 8 to 10: Fisher ----

TEST(Fisher, CriticalValueIsUnderTheHeadingsF1And44)
{
    // The column headed f1 = 11 - L and the row headed f2 = 44 (row 3 of
    // the fixture): f1 = 3 reads 2.8165, f1 = 7 reads 2.2263, f1 = 11 reads 2.014.
    const double expected[9] = {2.014, 2.0539, 2.1009, 2.1572, 2.2263, 2.3133, 2.427, 2.5837, 2.8165};
    const TTableBlock fisher = Fx::FisherTable();
    for (int L = 0; L <= 8; ++L) {
        TStepTable t7, t9;
        t7.Cells[0][9] = L;
        CopyFisherTable(fisher, t7, t9);
        // Cell (24,24) carries f1 to the page. The page then ends with two extra values after its
        // 13 * 4 cells: f1 at index 52 and the critical value with four decimals at index 53.
        EXPECT_EQ(t9.Cells[24][24], 11 - L);
        EXPECT_EQ(t9.Cells[0][0], expected[L]) << "L=" << L;
        const QStringList page = Fx::Texts(FisherTableValues(t9));
        ASSERT_EQ(page.size(), 13 * 4 + 2);
        EXPECT_EQ(page[52], QString::number(11 - L));
        EXPECT_EQ(page[53], FixedText(expected[L], 4));
    }
    // The same headings anywhere: columns reversed and 44 moved to the last row.
    TTableBlock shuffled;
    shuffled.Cols = 13;
    shuffled.Rows = 4;
    for (int c = 1; c <= 13; ++c) {
        // Column 1 with the row headings stays, and columns 2..13 are mirrored. The heading 7
        // moves from column 8 to column 15 - 8 = 7 and the row 44 from 3 to 4, so a lookup by
        // fixed position would read another cell than 2.2263.
        const int from = c == 1 ? 1 : 15 - c;
        for (int r = 1; r <= 4; ++r)
            shuffled.Values[c][r] = fisher.Values[from][r == 1 ? 1 : r == 4 ? 3 : r == 3 ? 4 : 2];
    }
    TStepTable t7, t9;
    t7.Cells[0][9] = 4; // f1 = 7
    CopyFisherTable(shuffled, t7, t9);
    EXPECT_EQ(t9.Cells[0][0], 2.2263);
}

struct MissingHeadingCase {
    const char* label;
    int L;
    // A function pointer, so each table is built when its test runs; the lambdas below capture
    // nothing and convert to it. The label becomes part of the test name, so it must be unique and
    // free of spaces and punctuation.
    TTableBlock (*table)();
    const char* message;
};

class FisherMissingHeading : public ::testing::TestWithParam<MissingHeadingCase> {};

TEST_P(FisherMissingHeading, StopsTheStepNamingTheHeadingAndWritesNothing)
{
    const MissingHeadingCase& k = GetParam();
    TStepTable t7, t9 = Filled(3);
    t7.Cells[0][9] = k.L;
    const TStepTable before = t9;
    try {
        CopyFisherTable(k.table(), t7, t9);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.startsWith(QString::fromUtf8(k.message))) << e.what();
    }
    // Both headings must be looked up before the first cell is written, otherwise a failed step
    // would leave a new table beside an old critical value.
    EXPECT_TRUE(SameBytes(t9, before));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FisherMissingHeading,
    ::testing::Values(
        MissingHeadingCase{"NoColumnSeven", 4,
                           [] {
                               TTableBlock b = Fx::FisherTable();
                               b.Values[8][1] = 70; // heading 7 mistyped
                               return b;
                           },
                           "В таблице «Фишера» нет столбца f1 = 7."},
        MissingHeadingCase{"ColumnBeyondTheCount", 0,
                           [] {
                               TTableBlock b = Fx::FisherTable();
                               // The heading 11 is still stored in column 12, but the count ends
                               // at column 11. The search has to respect the count here, unlike
                               // the Cochran page, which reads its fixed cell regardless of size.
                               b.Cols = 11; // f1 = 1..10 only, f1 = 11 stored beyond
                               return b;
                           },
                           "В таблице «Фишера» нет столбца f1 = 11."},
        MissingHeadingCase{"NoRow44", 3,
                           [] {
                               TTableBlock b = Fx::FisherTable();
                               b.Values[1][3] = 40;
                               return b;
                           },
                           "В таблице «Фишера» нет строки f2 = 44."},
        MissingHeadingCase{"Neither", 6,
                           [] {
                               TTableBlock b = Fx::FisherTable();
                               b.Rows = 2;
                               b.Cols = 4;
                               return b;
                           },
                           "В таблице «Фишера» нет столбца f1 = 5 и строки f2 = 44."},
        MissingHeadingCase{"Empty", 2, [] { return TTableBlock(); }, "В таблице «Фишера» нет столбца f1 = 9 и строки f2 = 44."},
        // The old layout with even f1 only: an odd f1 has no column of its own.
        MissingHeadingCase{"EvenColumnsOnly", 8,
                           [] {
                               TTableBlock b = Fx::FisherTable();
                               for (int c = 2; c <= 13; ++c)
                                   b.Values[c][1] = 2 * (c - 1);
                               return b;
                           },
                           "В таблице «Фишера» нет столбца f1 = 3."}),
    [](const ::testing::TestParamInfo<MissingHeadingCase>& i) { return std::string(i.param.label); });

TEST(Fisher, BigTableShowsF1InItsCell24x24)
{
    TTableBlock fisher = Fx::Block(25, 25);
    // With L = 3 the step needs f1 = 8, which is the heading of column 9, and row 10 is headed 44
    // below. The critical value is therefore the fixture's V(9,10) = 9.10.
    for (int c = 2; c <= 25; ++c)
        fisher.Values[c][1] = c - 1; // f1 = 1..24
    fisher.Values[1][10] = 44;
    TStepTable t7, t9;
    t7.Cells[0][9] = 3;
    CopyFisherTable(fisher, t7, t9);
    EXPECT_EQ(t9.ColCount, 25);
    EXPECT_EQ(t9.RowCount, 25);
    const QStringList page = Fx::Texts(FisherTableValues(t9));
    ASSERT_EQ(page.size(), 25 * 25 + 2);
    // A table of 25 × 25 reaches cell (24,24), where f1 is stored, so the table's own 24.24 is
    // overwritten and the page shows 8. The neighbour is checked to show that just this one cell
    // is affected.
    EXPECT_EQ(page[(24 - 1) * 25 + (24 - 1)], QStringLiteral("8,000"));   // f1, not 24.24
    EXPECT_EQ(page[(24 - 1) * 25 + (23 - 1)], QStringLiteral("23,240"));  // its neighbour as stored
    EXPECT_EQ(page[0], QStringLiteral("f<font size=\"-3\">1</font> ><p>f<font size=\"-3\">2</font>"));
    EXPECT_EQ(page[1], QStringLiteral("1"));   // heading row: whole numbers
    EXPECT_EQ(page[25], QStringLiteral("1"));  // heading column
    EXPECT_EQ(page[26], QStringLiteral("2,020"));
    EXPECT_EQ(page[625], QStringLiteral("8"));
    EXPECT_EQ(page[626], QStringLiteral("9,1000")); // V(9,10): column f1 = 8, row f2 = 44

    Fx::Tables t;
    t[9] = t9;
    const TPagePlan plan = StepPage(9, t.T, TTableBlock(), QStringLiteral("~F.htm"));
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[0].Op, TPageOp::Expand);
    EXPECT_EQ(plan[0].Rows, 25);
    EXPECT_EQ(plan[0].Cols, 25);
    EXPECT_FALSE(plan[0].Header);
    EXPECT_EQ(Fx::Texts(plan[1].Values), page);
}

TEST(Fisher, EmptyTableInAWorkLeavesOnlyF1AndCriticalValue)
{
    // Only a work file can hold an empty table on step 9 now; its page still works.
    TStepTable t9;
    t9.Cells[24][24] = 3;
    t9.Cells[0][0] = 2.8165;
    EXPECT_EQ(Fx::Texts(FisherTableValues(t9)), (QStringList{"3", "2,8165"}));
}

TEST(Fisher, PredictionsAndResidualVariance)
{
    TStepTable t2, t4, t7, t8;
    const TTableBlock plan = Fx::PlanMatrix();
    for (int r = 1; r <= 11; ++r) {
        for (int c = 1; c <= 8; ++c)
            t2.Cells[c][r] = plan.Values[c][r];
        t2.Cells[14][r] = r;
    }
    for (int j = 1; j <= 8; ++j)
        t4.Cells[0][j] = j;
    // No significant coefficient: every prediction 0; the row means are 1..11,
    // their squares sum to 506, and each mean stands for 5 replicates:
    // s2ad = 5 * 506 / 11 = 230.
    ComputePredictions(t2, t4, t7, t8);
    for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(t8.Cells[0][r], 0);
    EXPECT_DOUBLE_EQ(t8.Cells[0][0], 230.0);
    // b0 and b1 significant.
    t7.Cells[0][1] = 1.0;
    t7.Cells[0][2] = 1.0;
    // The flags and their count are set together, as ComputeSignificance leaves them. The two
    // significant terms make the divisor 11 - 2 = 9.
    t7.Cells[0][9] = 2;
    ComputePredictions(t2, t4, t7, t8);
    // By hand: y = 1 + 2 x1, i.e. -1 in runs 1, 3, 5, 7, 3 in runs 2, 4, 6, 8
    // and 1 at the centre; deviations r - y: 2, -1, 4, 1, 6, 3, 8, 5, 8, 9, 10,
    // squares sum to 4+1+16+1+36+9+64+25+64+81+100 = 401; s2ad = 5 * 401 / 9.
    const double y[12] = {0, -1, 3, -1, 3, -1, 3, -1, 3, 1, 1, 1};
    for (int r = 1; r <= 11; ++r)
        EXPECT_EQ(t8.Cells[0][r], y[r]) << r;
    EXPECT_DOUBLE_EQ(t8.Cells[0][0], 5 * 401.0 / 9);
}

TEST(Fisher, FHasFourDecimalsOnPagesEightAndTen)
{
    TStepTable t5, t8, t9;
    t5.Cells[1][0] = 3;
    for (int r = 1; r <= 11; ++r)
        t8.Cells[0][r] = r + 0.126;
    t8.Cells[0][0] = 2;
    t9.Cells[0][0] = 3.07;
    // The page lists eleven predictions with two decimals, then the residual variance and its
    // ratio to the reproducibility variance with four: 2 / 3 reads 0,6667.
    const QStringList p8 = Fx::Texts(PredictionValues(t5, t8));
    ASSERT_EQ(p8.size(), 13);
    EXPECT_EQ(p8[0], QStringLiteral("1,13"));
    EXPECT_EQ(p8[11], QStringLiteral("2,0000"));
    EXPECT_EQ(p8[12], QStringLiteral("0,6667"));
    EXPECT_EQ(Fx::Texts(VerdictValues(t5, t8, t9)).value(0), QStringLiteral("0,6667 < Fкр = 3,0700"));
}

TEST(Fisher, VerdictAcceptsOnlyWhenTheCriticalValueIsAbove)
{
    struct Case {
        double residual, reproducibility, critical;
        QStringList page;
    };
    const QString accepted = QStringLiteral("Нуль-гипотеза принимается: гипотеза об адекватности не отвергается, "
                                            "уравнение можно считать адекватным");
    const QString rejected = QStringLiteral("Нуль-гипотеза отвергается: уравнение неадекватно");
    const Case cases[] = {
        {6, 2, 3, {"3,0000 ≥ Fкр = 3,0000", rejected}},  // equal rejects
        {5.98, 2, 3, {"2,9900 < Fкр = 3,0000", accepted}},
        {7, 2, 3.07, {"3,5000 ≥ Fкр = 3,0700", rejected}},
        {1, 8, 2.5, {"0,1250 < Fкр = 2,5000", accepted}},
    };
    // The ratio is t8(0,0) / t5(1,0), for example 5.98 / 2 = 2.99 against 3. The equation is
    // accepted just when the critical value is strictly greater, so 6 / 2 = 3 against 3 is
    // rejected.
    for (const Case& k : cases) {
        Fx::Tables t;
        t[5].Cells[1][0] = k.reproducibility;
        t[8].Cells[0][0] = k.residual;
        t[9].Cells[0][0] = k.critical;
        const TPagePlan plan = StepPage(10, t.T, TTableBlock(), QStringLiteral("~v.htm"));
        ASSERT_EQ(plan.size(), 2); // the verdict, then its p-value
        EXPECT_EQ(Fx::Texts(plan[0].Values), k.page);
        EXPECT_EQ(plan[1].Values.size(), 1);
    }
}

TEST(Pages, OtherStepsHaveNoPageOfTheirOwn)
{
    Fx::Tables t;
    // Step 1 is the variant itself and has no page in this plan; the other numbers lie outside the
    // steps and must give an empty plan, not an index outside the tables.
    for (int step : {-1, 0, 1, 11})
        EXPECT_TRUE(StepPage(step, t.T, TTableBlock(), QStringLiteral("~x.htm")).isEmpty()) << step;
}

TEST(Pages, WildCountsFromAWorkFileStayInsideTheTables)
{
    Fx::Tables t;
    // Counts are clamped before they drive a loop: a negative one becomes 0 and one above 50
    // becomes 50, so 60 × 60 yields 50 * 50 = 2500 cells. With no columns, step 9 still gives its
    // two closing values.
    t[2].ColCount = 1000;
    t[2].RowCount = -4;
    t[6].ColCount = 60;
    t[6].RowCount = 60;
    t[9].ColCount = -1;
    t[9].RowCount = 99;
    EXPECT_EQ(StepPage(2, t.T, TTableBlock(), "a")[0].Rows, 0);
    const TPagePlan p6 = StepPage(6, t.T, TTableBlock(), "a");
    EXPECT_EQ(p6[0].Cols, 50);
    EXPECT_EQ(p6[1].Values.size(), 2500);
    EXPECT_EQ(StepPage(9, t.T, TTableBlock(), "a")[1].Values.size(), 2);
    // 11 - L is then about 1e300, far beyond the range of int, where a conversion would be
    // undefined. The lookup must end in the usual error for an absent heading and leave the
    // earlier critical value 7 in place.
    t[7].Cells[0][9] = -1e300; // a tampered L has no column of its own
    t[9].Cells[0][0] = 7;
    EXPECT_THROW(CopyFisherTable(Fx::FisherTable(), t[7], t[9]), EKalmira);
    EXPECT_EQ(t[9].Cells[0][0], 7);
}
