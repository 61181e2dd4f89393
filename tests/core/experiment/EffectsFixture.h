#pragma once
#include "ExperimentFixtures.h"
#include "core/experiment/Effects.h"

#include <array>

// A variant with simple numbers for the effects analysis, worked by hand in
// tests/core/experiment/EffectsTest.cpp.
namespace Fx {

// The run means, runs 1..8 in the plan's order (X1 alternating fastest):
// ȳu = 20 + 3x1 − 2x2 + 0.25x3 + x1x2 − 0.125x1x3 + 0.5x1x2x3, that is
// b1 = 3, b2 = −2, b3 = 0.25, b12 = 1, b23 = 0, b13 = −0.125, b123 = 0.5.
inline constexpr double CornerMeans[8] = {19.125, 24.375, 14.125, 21.375, 20.875, 23.625, 13.875, 22.625};
// Every run's five replicates are its mean + (−2, −1, 0, 1, 2): s²u = 10 / 4 = 2.5
// for each run, so s²воспр = 2.5 and s²{bj} = 2.5 / 40 = 0.0625, s{bj} = 0.25.
inline constexpr double Offsets[5] = {-2, -1, 0, 1, 2};

struct THandWork {
    Tables T;
    Experiment::TEffects E;
};

// The variant with the given centre means (runs 9..11) through steps 2..9,
// tкр = 2.015 in the Student table, and its effects analysis.
inline void SolveHandWork(THandWork& w, const std::array<double, 3>& centre)
{
    w.T[1] = Variant([&](int r, int u) { return (r <= 8 ? CornerMeans[r - 1] : centre[r - 9]) + Offsets[u - 1]; });
    TTableBlock student = Block(5, 20);
    student.Values[3][14] = 2.015;
    Experiment::ComputeAllSteps(w.T.T, PlanMatrix(), student, FisherTable());
    w.E = Experiment::ComputeEffects(w.T.T);
}

} // namespace Fx
