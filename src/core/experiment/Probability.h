#pragma once
#include "core/pages/PageText.h"

class TStepTable;

// The distributions behind the criteria, from Boost.Math, and the p-values the
// pages show beside the critical values.
namespace Experiment {

// P(|T| > t) for Student's T with df degrees of freedom.
double StudentTwoSidedP(double t, double df);
// P(F > x) for Fisher's F(f1, f2).
double FisherUpperP(double x, double f1, double f2);
// Density of F(f1, f2) at x (0 for x < 0).
double FisherDensity(double x, double f1, double f2);
// The x with P(F > x) = p.
double FisherUpperQuantile(double p, double f1, double f2);
// The z with Φ(z) = p for the standard normal distribution; NaN outside 0 < p < 1.
double NormalQuantile(double p);

// A p-value as a page shows it: four significant decimals, "< 0,0001" below.
QString PValueText(double p);

// Page 6 after the verdicts: the p-values of b0..b7 from their t (df 44).
PageValues StudentPValues(const TStepTable& t5);
// Page 10 after the verdict: P(F(f1, 44) > F).
PageValues FisherPValues(const TStepTable& t5, const TStepTable& t8, const TStepTable& t9);

} // namespace Experiment
