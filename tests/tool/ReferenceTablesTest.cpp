// The built reference tables: every critical value checked against the
// distributions computed here, independently of the generator script.
#include "tool/ToolTestUtil.h"

#include <QSet>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <functional>

namespace {

// The distributions come from Boost.Math, the one implementation the program
// uses as well; the tables were generated independently.

// Two-sided Student: P(|T| > t) = q.
double StudentCritical(double df, double q)
{
    // A two-sided level is split evenly between the symmetric tails, so the upper tail gets q / 2:
    // q = 0.05 with df = 10 asks for an upper tail of 0.025 and gives 2.228.
    return boost::math::quantile(boost::math::complement(boost::math::students_t(df), q / 2));
}

// Upper tail of Fisher's F: P(F > x) = alpha.
double FisherCritical(double f1, double f2, double alpha)
{
    return boost::math::quantile(boost::math::complement(boost::math::fisher_f(f1, f2), alpha));
}

// Cochran's G for k variances of f degrees of freedom each.
double CochranCritical(double k, double f, double alpha)
{
    // Reduces G, the largest variance over the sum of all k, to an F ratio of one variance against
    // the pooled other k - 1. Any of the k may be the largest, hence alpha / k. For k = 11, f = 4
    // this is F(4, 40) with a tail of 0.05 / 11.
    const double F = FisherCritical(f, (k - 1) * f, alpha / k);
    // Turns the ratio F back into a share of the sum, F / (F + k - 1). F = 1 with k = 2 gives 0.5,
    // and G approaches 1 as F grows.
    return 1 / (1 + (k - 1) / F);
}

class ReferenceTables : public ::testing::Test {
protected:
    static TTableBlock Table(const char* name) { return LoadBlock(BinPath(QStringLiteral("Таблицы/%1.tbl").arg(QString::fromUtf8(name)))); }
};

// Opens no table. The tests below use these functions as their yardstick, so a failure here puts
// their results in doubt too.
TEST_F(ReferenceTables, TheNumericsHereMatchPublishedValues)
{
    // Values printed in every statistics handbook.
    EXPECT_NEAR(StudentCritical(10, 0.05), 2.228, 5e-4);
    EXPECT_NEAR(StudentCritical(1, 0.05), 12.706, 5e-4);
    EXPECT_NEAR(StudentCritical(5, 0.01), 4.032, 5e-4);
    EXPECT_NEAR(FisherCritical(4, 10, 0.05), 3.478, 5e-4);
    EXPECT_NEAR(FisherCritical(1, 20, 0.05), 4.351, 5e-4);
    EXPECT_NEAR(CochranCritical(2, 1, 0.05), 0.9985, 5e-4);
    EXPECT_NEAR(CochranCritical(10, 4, 0.05), 0.3311, 5e-4);
}

TEST_F(ReferenceTables, StudentCriticalCellIsTwoSidedFiveHundredthsFor44DegreesOfFreedom)
{
    const TTableBlock t = Table("Стьюдента");
    ASSERT_GE(t.Cols, 3);
    ASSERT_GE(t.Rows, 14);
    // Values is indexed [column][row] from 1. Row 1 holds the column headings and column 1 the row
    // headings, so data starts at [2][2].
    EXPECT_DOUBLE_EQ(t.Values[3][1], 0.05) << "heading of the critical column";
    EXPECT_DOUBLE_EQ(t.Values[1][14], 44.0) << "heading of the critical row";
    EXPECT_NEAR(t.Values[3][14], StudentCritical(44, 0.05), 5e-4);
    EXPECT_NEAR(t.Values[3][14], 2.0154, 1e-4);
}

TEST_F(ReferenceTables, CochranCriticalCellIsForElevenVariancesOfFourDegreesOfFreedom)
{
    const TTableBlock t = Table("Кохрена");
    ASSERT_GE(t.Cols, 2);
    ASSERT_GE(t.Rows, 7);
    EXPECT_DOUBLE_EQ(t.Values[2][1], 4.0);
    EXPECT_DOUBLE_EQ(t.Values[1][7], 11.0);
    // The row heading is the number of variances and the column heading their degrees of freedom,
    // the reverse of the Student table, where degrees of freedom run down the rows.
    EXPECT_NEAR(t.Values[2][7], CochranCritical(11, 4, 0.05), 5e-4);
}

TEST_F(ReferenceTables, FisherHasAColumnForEveryF1AndTheRowOf44)
{
    // Step 9 reads the column headed f1 = 11 - L (3..11) and the row headed 44.
    const TTableBlock t = Table("Фишера");
    // One heading column plus f1 = 1..12, which puts the values for f1 in column f1 + 1.
    ASSERT_EQ(t.Cols, 13);
    for (int k1 = 1; k1 <= 12; ++k1)
        EXPECT_DOUBLE_EQ(t.Values[k1 + 1][1], k1) << "heading of column " << k1 + 1;
    // Zero means not found, since the search starts below the heading row. The assertion after the
    // loop stops the test before row 0 could be read as data.
    int row44 = 0;
    for (int r = 2; r <= t.Rows; ++r)
        if (t.Values[1][r] == 44.0)
            row44 = r;
    ASSERT_GT(row44, 0) << "no row headed 44";
    for (int f1 = 3; f1 <= 11; ++f1)
        EXPECT_NEAR(t.Values[f1 + 1][row44], FisherCritical(f1, 44, 0.05), 5e-4) << "f1 = " << f1;
    // Published values: F(0.95; 3, 44) = 2.816, F(0.95; 7, 44) = 2.226.
    EXPECT_NEAR(t.Values[4][row44], 2.816, 1e-3);
    EXPECT_NEAR(t.Values[8][row44], 2.226, 1e-3);
}

// Every cell of the three criteria tables holds the critical value of its headings.
struct CriterionCase {
    const char* Name;
    // Takes the column heading first and the row heading second, so an entry whose function
    // expects them the other way round must swap them.
    std::function<double(double col, double row)> Critical;
};

class EveryCell : public ReferenceTables, public ::testing::WithParamInterface<CriterionCase> {};

TEST_P(EveryCell, HoldsTheCriticalValueOfItsHeadings)
{
    const TTableBlock t = Table(GetParam().Name);
    ASSERT_GE(t.Cols, 2);
    ASSERT_GE(t.Rows, 2);
    ASSERT_LE(t.Cols, 25);
    ASSERT_LE(t.Rows, 25);
    for (int c = 2; c <= t.Cols; ++c) {
        // Column 2 is skipped because its left neighbour holds the row headings. A column repeated
        // together with its heading would still pass the value check below, so only this
        // comparison catches it.
        if (c > 2)
            EXPECT_NE(t.Values[c][1], t.Values[c - 1][1]) << "each column has its own heading";
        for (int r = 2; r <= t.Rows; ++r)
            EXPECT_NEAR(t.Values[c][r], GetParam().Critical(t.Values[c][1], t.Values[1][r]), 5e-4)
                << GetParam().Name << " column " << c << " row " << r;
    }
}

// Cases are named by index because the table names are Cyrillic, while GoogleTest wants ASCII
// letters and digits in test names.
INSTANTIATE_TEST_SUITE_P(
    Tables, EveryCell,
    ::testing::Values(CriterionCase{"Кохрена", [](double f, double k) { return CochranCritical(k, f, 0.05); }},
                      CriterionCase{"Стьюдента", [](double q, double df) { return StudentCritical(df, q); }},
                      CriterionCase{"Фишера", [](double f1, double f2) { return FisherCritical(f1, f2, 0.05); }}),
    [](const ::testing::TestParamInfo<CriterionCase>& info) { return std::to_string(info.index); });

TEST_F(ReferenceTables, PlanningMatrixIsTheFullTwoLevelDesignWithThreeCentrePoints)
{
    const TTableBlock m = Table("Матрица планирования");
    // This table has no headings: rows 1 to 8 are the two-level runs and 9 to 11 the centre
    // points.
    ASSERT_EQ(m.Cols, 8);
    ASSERT_EQ(m.Rows, 11);
    QSet<int> runs;
    for (int r = 1; r <= 8; ++r) {
        const double x0 = m.Values[1][r], x1 = m.Values[2][r], x2 = m.Values[3][r], x3 = m.Values[4][r];
        EXPECT_EQ(x0, 1.0);
        for (double x : {x1, x2, x3})
            EXPECT_TRUE(x == 1.0 || x == -1.0) << "row " << r;
        EXPECT_EQ(m.Values[5][r], x1 * x2) << "X1X2, row " << r;
        EXPECT_EQ(m.Values[6][r], x2 * x3) << "X2X3, row " << r;
        EXPECT_EQ(m.Values[7][r], x1 * x3) << "X1X3, row " << r;
        EXPECT_EQ(m.Values[8][r], x1 * x2 * x3) << "X1X2X3, row " << r;
        // Packs the signs into a number from 0 to 7: (+1, -1, +1) gives 1 + 4 = 5. A repeated run
        // adds nothing to the set, so a size of 8 proves each combination occurs once.
        runs.insert(int((x1 > 0) + 2 * (x2 > 0) + 4 * (x3 > 0)));
    }
    EXPECT_EQ(runs.size(), 8) << "all eight level combinations";
    for (int r = 9; r <= 11; ++r) {
        EXPECT_EQ(m.Values[1][r], 1.0);
        for (int c = 2; c <= 8; ++c)
            EXPECT_EQ(m.Values[c][r], 0.0) << "centre point, column " << c << " row " << r;
    }
    // Columns orthogonal over the two-level runs.
    for (int a = 1; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b) {
            // Sums of products of +1 and -1 are exact in double, so comparing with zero needs no
            // tolerance. Pairs with column 1, all ones, also show that every other column is
            // balanced.
            double s = 0;
            for (int r = 1; r <= 8; ++r)
                s += m.Values[a][r] * m.Values[b][r];
            EXPECT_EQ(s, 0.0) << "columns " << a << " and " << b;
        }
}

} // namespace
