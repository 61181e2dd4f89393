#include "ExperimentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

using namespace Experiment;

// The tests of the work must keep their size: on data from a known model,
// Student's test rejects a null coefficient 5 % of the time and Fisher's ratio
// of an adequate equation is about 1. The generator is seeded, so the numbers
// below are the same on every run; the bounds are several standard errors
// wide around the exact rates and far from what wrong variances give
// (a null b1..b7 significant 9.4 % of the time with s2 / 55, a mean F of
// about 0.2 without the factor 5).
namespace {

// Standard normal numbers from a fixed-seed mt19937_64 by Box-Muller: the
// engine's output is fixed by the standard, unlike std::normal_distribution.
class Normal {
public:
    explicit Normal(std::uint64_t seed) : FEngine(seed) {}
    double operator()()
    {
        if (FHasSpare) {
            FHasSpare = false;
            return FSpare;
        }
        double u1;
        do
            u1 = double(FEngine() >> 11) * 0x1.0p-53;
        while (u1 <= 0);
        const double u2 = double(FEngine() >> 11) * 0x1.0p-53;
        const double r = std::sqrt(-2 * std::log(u1));
        FSpare = r * std::sin(2 * M_PI * u2);
        FHasSpare = true;
        return r * std::cos(2 * M_PI * u2);
    }

private:
    std::mt19937_64 FEngine;
    double FSpare = 0;
    bool FHasSpare = false;
};

struct Rates {
    int Repeats = 0;
    int B0Significant = 0;
    int NullSignificant = 0; // over the coefficients whose true value is 0
    int NullTrials = 0;
    int L8 = 0;              // repeats with every coefficient significant
    double SumF = 0;
    int FisherRejects = 0;
};

// Works `repeats` variants drawn from y = sum of b[j] x_j with sigma = 1 and
// no curvature, so the linear equation is adequate.
Rates Simulate(const double (&b)[8], int repeats, std::uint64_t seed)
{
    TTableBlock student = Fx::Block(4, 15);
    student.Values[3][14] = 2.0154; // two-sided 0.05, 44 degrees of freedom
    const TTableBlock fisher = Fx::FisherTable();
    const TTableBlock plan = Fx::PlanMatrix();
    Normal z(seed);
    Fx::Tables t;
    Rates out;
    for (int n = 0; n < repeats; ++n) {
        t[1] = Fx::Variant([&](int r, int) {
            double y = 0;
            for (int j = 1; j <= 8; ++j)
                y += b[j - 1] * plan.Values[j][r];
            return y + z();
        });
        ComputeAllSteps(t.T, plan, student, fisher);
        ++out.Repeats;
        out.B0Significant += t[7].Cells[0][1] == 1.0;
        for (int j = 2; j <= 8; ++j)
            if (b[j - 1] == 0) {
                out.NullSignificant += t[7].Cells[0][j] == 1.0;
                ++out.NullTrials;
            }
        out.L8 += t[7].Cells[0][9] == 8;
        const double F = t[8].Cells[0][0] / t[5].Cells[1][0];
        out.SumF += F;
        out.FisherRejects += !(t[9].Cells[0][0] > F);
    }
    return out;
}

} // namespace

TEST(Statistics, StudentRejectsANullCoefficientFivePercentOfTheTime)
{
    // b0 and b3..b7 are 0; b1, b2 are large.
    const double b[8] = {0, 2, -1.5, 0, 0, 0, 0, 0};
    const Rates r = Simulate(b, 4000, 20240611);
    const double b0Rate = double(r.B0Significant) / r.Repeats;
    const double nullRate = double(r.NullSignificant) / r.NullTrials;
    RecordProperty("b0_rate", std::to_string(b0Rate));
    RecordProperty("null_rate", std::to_string(nullRate));
    // Exactly 0.05 for b0 with s2 / 55; standard error 0.0034 over 4000
    // repeats. With s2 / 40 for b0 it would be about 0.019.
    EXPECT_NEAR(b0Rate, 0.05, 0.015);
    // Exactly 0.05 for each null b3..b7 with s2 / 40; standard error about
    // 0.0015 over 20000 trials. With s2 / 55 it would be about 0.094.
    EXPECT_NEAR(nullRate, 0.05, 0.01);
}

TEST(Statistics, FisherRatioOfAnAdequateEquationFollowsItsDistribution)
{
    // Every coefficient far from 0, so all eight are significant, f1 = 3, and
    // F = s2ad / s2 follows F(3, 44) exactly: mean 44 / 42 = 1.048, standard
    // deviation 0.91, above F(0.95; 3, 44) = 2.8165 in 5 % of the repeats.
    const double b[8] = {10, 3, -2, 2.5, 1.5, -2, 2, -1.5};
    const Rates r = Simulate(b, 4000, 20240612);
    ASSERT_EQ(r.L8, r.Repeats);
    const double meanF = r.SumF / r.Repeats;
    const double rejectRate = double(r.FisherRejects) / r.Repeats;
    RecordProperty("mean_F", std::to_string(meanF));
    RecordProperty("fisher_reject_rate", std::to_string(rejectRate));
    // Standard error of the mean 0.014; without the factor m = 5 the mean
    // would be 0.21 and nothing would ever be rejected.
    EXPECT_NEAR(meanF, 44.0 / 42, 0.07);
    // Standard error 0.0034.
    EXPECT_NEAR(rejectRate, 0.05, 0.015);
}
