// p-values and the F density against closed forms worked by hand, and the
// agreement of the verdicts by the critical value and by p < 0.05.
#include "ExperimentFixtures.h"
#include "core/experiment/Probability.h"
#include "core/experiment/StepCharts.h"
#include "core/pages/PageText.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Experiment;

namespace {

// Every step of the fixture's variant, with t(0.05; 44) = 2.0154 in the
// Student table.
void SolveFixture(Fx::Tables& t)
{
    t[1] = Fx::Variant(Fx::Response);
    TTableBlock student;
    student.Cols = 3;
    student.Rows = 14;
    student.Values[3][14] = 2.0154;
    ComputeAllSteps(t.T, Fx::PlanMatrix(), student, Fx::FisherTable());
}

// Student with 1 degree of freedom is Cauchy: P(|T| > t) = 1 - 2 atan(t) / pi.
// With 2: P(|T| > t) = 1 - t / sqrt(2 + t^2).
struct StudentCase {
    double T, Df, P;
};

TEST(Probability, StudentTwoSidedPMatchesClosedForms)
{
    const double pi = std::acos(-1.0);
    const StudentCase cases[] = {
        {1, 1, 0.5},
        {3, 1, 1 - 2 * std::atan(3.0) / pi},
        {2, 2, 1 - 2 / std::sqrt(6.0)},
        {0.5, 2, 1 - 0.5 / std::sqrt(2.25)},
        {0, 44, 1},
        {-2, 2, 1 - 2 / std::sqrt(6.0)}, // only |t| counts
    };
    for (const StudentCase& c : cases)
        EXPECT_NEAR(StudentTwoSidedP(c.T, c.Df), c.P, 1e-12) << "t = " << c.T << ", df = " << c.Df;
    EXPECT_TRUE(std::isnan(StudentTwoSidedP(std::nan(""), 44)));
}

// F(2, f2): P(F > x) = (1 + 2x / f2)^(-f2 / 2), density (1 + 2x / f2)^(-f2 / 2 - 1).
TEST(Probability, FisherTailAndDensityMatchTheTwoDegreeForm)
{
    const double xs[] = {0.1, 0.5, 1, 3, 7.5};
    for (double f2 : {10.0, 44.0}) {
        for (double x : xs) {
            const double base = 1 + 2 * x / f2;
            EXPECT_NEAR(FisherUpperP(x, 2, f2), std::pow(base, -f2 / 2), 1e-12) << x << " " << f2;
            EXPECT_NEAR(FisherDensity(x, 2, f2), std::pow(base, -f2 / 2 - 1), 1e-12) << x << " " << f2;
        }
    }
    EXPECT_EQ(FisherUpperP(0, 5, 44), 1.0);
    EXPECT_EQ(FisherDensity(-1, 5, 44), 0.0);
}

// The critical F of the Fisher table is where the tail is 0.05, to the table's four decimals.
TEST(Probability, FisherTableValuesLieAtTheFivePercentTail)
{
    for (int f1 = 3; f1 <= 11; ++f1) {
        const double crit = Fx::FisherCritical44(f1);
        EXPECT_NEAR(FisherUpperQuantile(0.05, f1, 44), crit, 6e-5) << "f1 = " << f1;
        EXPECT_GT(FisherUpperP(crit - 0.001, f1, 44), 0.05) << "f1 = " << f1;
        EXPECT_LT(FisherUpperP(crit + 0.001, f1, 44), 0.05) << "f1 = " << f1;
    }
}

// Φ⁻¹ at points known to many digits, and back through Φ = erfc(−z/√2)/2.
TEST(Probability, NormalQuantileInvertsPhi)
{
    EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-13);
    EXPECT_NEAR(NormalQuantile(0.5), 0, 1e-15);
    EXPECT_NEAR(NormalQuantile(0.25), -0.6744897501960817, 1e-13);
    for (double p : {0.001, 0.0113, 0.3, 0.9643})
        EXPECT_NEAR(0.5 * std::erfc(-NormalQuantile(p) / std::sqrt(2.0)), p, 1e-14) << p;
    for (double p : {0.0, 1.0, -0.5, std::nan("")})
        EXPECT_TRUE(std::isnan(NormalQuantile(p))) << p;
}

TEST(Probability, PValueTextShowsFourDecimalsAndABoundBelowThem)
{
    EXPECT_EQ(PValueText(0.5), FixedText(0.5, 4));
    EXPECT_EQ(PValueText(0.04999), FixedText(0.04999, 4));
    EXPECT_EQ(PValueText(1e-9), QStringLiteral("< ") + FixedText(0.0001, 4));
    EXPECT_EQ(PValueText(std::nan("")), QStringLiteral("—"));
}

// A whole work: every coefficient's verdict on page 6 and the verdict on page
// 10 say the same as their p-values against 0.05.
TEST(Probability, PagesVerdictsAgreeWithThePValues)
{
    Fx::Tables t;
    SolveFixture(t);

    const QStringList verdicts = Fx::Texts(StudentVerdictValues(t[5], t[6])).mid(1);
    const QStringList ps = Fx::Texts(StudentPValues(t[5]));
    ASSERT_EQ(verdicts.size(), 8);
    ASSERT_EQ(ps.size(), 8);
    int significant = 0;
    for (int j = 0; j < 8; ++j) {
        const double p = StudentTwoSidedP(t[5].Cells[0][j + 1], 44);
        EXPECT_EQ(verdicts[j] == QStringLiteral("Значимый"), p < 0.05) << "b" << j << " p = " << p;
        EXPECT_EQ(ps[j], PValueText(p));
        significant += verdicts[j] == QStringLiteral("Значимый");
    }
    // The fixture has strong and weak effects: both verdicts occur.
    EXPECT_GT(significant, 0);
    EXPECT_LT(significant, 8);

    const double F = t[8].Cells[0][0] / t[5].Cells[1][0];
    const double p = FisherUpperP(F, t[9].Cells[24][24], 44);
    const QStringList verdict = Fx::Texts(VerdictValues(t[5], t[8], t[9]));
    EXPECT_EQ(verdict[1].startsWith(QStringLiteral("Нуль-гипотеза принимается")), p >= 0.05) << "F = " << F << " p = " << p;
    EXPECT_EQ(Fx::Texts(FisherPValues(t[5], t[8], t[9])), QStringList{PValueText(p)});

    // Both pages pass their p-values after what they passed before.
    const TPagePlan page6 = StepPage(6, t.T, TTableBlock(), QStringLiteral("~6.htm"));
    ASSERT_FALSE(page6.isEmpty());
    EXPECT_EQ(Fx::Texts(page6.last().Values), ps);
    const TPagePlan page10 = StepPage(10, t.T, TTableBlock(), QStringLiteral("~10.htm"));
    ASSERT_EQ(page10.size(), 2);
    EXPECT_EQ(Fx::Texts(page10[0].Values), verdict);
}

// The chart of each step carries what its page states.
TEST(Probability, StepChartsCarryThePagesNumbers)
{
    Fx::Tables t;
    SolveFixture(t);

    const TStepChart g = StepChart(3, t.T, 0.308);
    ASSERT_EQ(g.Values.size(), 11);
    EXPECT_EQ(g.Marked.count(true), 1);
    const int largest = int(std::max_element(g.Values.begin(), g.Values.end()) - g.Values.begin());
    EXPECT_TRUE(g.Marked[largest]);
    EXPECT_DOUBLE_EQ(g.Statistic, t[3].Cells[3][0]);
    EXPECT_TRUE(g.Caption.contains(FixedText(0.308, 3)));

    const TStepChart s = StepChart(6, t.T, 0);
    ASSERT_EQ(s.Values.size(), 8);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(s.Marked[j], t[7].Cells[0][j + 1] == 1.0) << "b" << j;

    const TStepChart r = StepChart(8, t.T, 0);
    ASSERT_EQ(r.Values.size(), 11);
    EXPECT_DOUBLE_EQ(r.Values[8], t[2].Cells[14][9]);
    EXPECT_DOUBLE_EQ(r.Second[8], t[8].Cells[0][9]);

    const TStepChart f = StepChart(10, t.T, 0);
    EXPECT_DOUBLE_EQ(f.Df1, t[9].Cells[24][24]);
    EXPECT_DOUBLE_EQ(f.Critical, t[9].Cells[0][0]);
    EXPECT_EQ(StepChart(4, t.T, 0).Type, TStepChart::None);
    EXPECT_EQ(StepChartFile(4), QString());
    EXPECT_EQ(StepChartFile(10), QStringLiteral("Temp10.png"));
}

} // namespace
