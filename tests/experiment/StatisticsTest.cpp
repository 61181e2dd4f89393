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
    int B0Significant = 0;   // true b0 = 0
    int NullSignificant = 0; // b3..b7, true value 0
    int NullTrials = 0;
    double SumF = 0;
    int FisherRejects = 0;
};

// True model y = 2 x1 - 1.5 x2 with sigma = 1, no curvature: the linear
// equation is adequate and b0, b3..b7 are zero.
Rates Simulate(int repeats)
{
    TTableBlock student = Fx::Block(4, 15);
    student.Values[3][14] = 2.0154; // two-sided 0.05, 44 degrees of freedom
    const TTableBlock fisher = Fx::FisherTable();
    const TTableBlock plan = Fx::PlanMatrix();
    Normal z(20240611);
    Fx::Tables t;
    Rates out;
    for (int n = 0; n < repeats; ++n) {
        t[1] = Fx::Variant([&](int r, int) { return 2.0 * Fx::Level(r, 1) - 1.5 * Fx::Level(r, 2) + z(); });
        ComputeAllSteps(t.T, plan, student, fisher);
        ++out.Repeats;
        out.B0Significant += t[7].Cells[0][1] == 1.0;
        for (int j = 4; j <= 8; ++j) {
            out.NullSignificant += t[7].Cells[0][j] == 1.0;
            ++out.NullTrials;
        }
        const double F = t[8].Cells[0][0] / t[5].Cells[1][0];
        out.SumF += F;
        out.FisherRejects += !(t[9].Cells[0][0] > F);
    }
    return out;
}

} // namespace

TEST(Statistics, TestsKeepTheirSizeOnDataFromAKnownAdequateModel)
{
    const Rates r = Simulate(4000);
    const double b0Rate = double(r.B0Significant) / r.Repeats;
    const double nullRate = double(r.NullSignificant) / r.NullTrials;
    const double meanF = r.SumF / r.Repeats;
    const double rejectRate = double(r.FisherRejects) / r.Repeats;
    RecordProperty("b0_rate", std::to_string(b0Rate));
    RecordProperty("null_rate", std::to_string(nullRate));
    RecordProperty("mean_F", std::to_string(meanF));
    RecordProperty("fisher_reject_rate", std::to_string(rejectRate));

    // 0.05 exactly for b0 (s2 / 55); standard error 0.0034 over 4000 repeats.
    // With s2 / 40 for b0 it would be about 0.019.
    EXPECT_NEAR(b0Rate, 0.05, 0.015);
    // 0.05 for each null b3..b7 (s2 / 40); standard error about 0.0015 over
    // 20000 trials. With s2 / 55 it would be about 0.094.
    EXPECT_NEAR(nullRate, 0.05, 0.01);
    // E[F] is about 1 for an adequate equation (44 / 42 for a pure F ratio,
    // less a little for the terms the selection drops); about 0.2 without m.
    EXPECT_GT(meanF, 0.85);
    EXPECT_LT(meanF, 1.2);
    // Fisher's test of an adequate equation rejects near its level 0.05, not
    // never.
    EXPECT_GT(rejectRate, 0.02);
    EXPECT_LT(rejectRate, 0.09);
}
