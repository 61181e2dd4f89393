/*
 * Wraps the Boost.Math distributions so that unusable arguments yield NaN, or 0 for the density,
 * and formats p-values for the pages. Each function screens its arguments first and leaves the
 * rest to Guarded, and PValueText turns a NaN into a dash.
 */
#include "core/experiment/Probability.h"
#include "core/experiment/Steps.h"
#include "core/tables/StepTable.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>

namespace Experiment {

namespace {

// Boost raises on arguments outside a distribution's domain; a page never should.
template <class F>
double Guarded(F f)
{
    // The lambda must build the distribution as well as evaluate it, since Boost checks the
    // parameters in the constructor.
    try {
        return f();
    } catch (const std::exception&) {
        return std::nan("");
    }
}

} // namespace

double StudentTwoSidedP(double t, double df)
{
    if (!std::isfinite(t) || df <= 0)
        return std::nan("");
    return Guarded([&] {
        const boost::math::students_t dist(df);
        // The complement computes the upper tail directly; 1 - cdf would lose the digits of a very
        // small p. The absolute value and the factor 2 cover both tails.
        return 2 * boost::math::cdf(boost::math::complement(dist, std::fabs(t)));
    });
}

double FisherUpperP(double x, double f1, double f2)
{
    if (!std::isfinite(x) || f1 <= 0 || f2 <= 0)
        return std::nan("");
    // F is never negative, so all the probability lies above such an x.
    if (x <= 0)
        return 1;
    return Guarded([&] {
        const boost::math::fisher_f dist(f1, f2);
        return boost::math::cdf(boost::math::complement(dist, x));
    });
}

double FisherDensity(double x, double f1, double f2)
{
    if (!(x >= 0) || !std::isfinite(x) || f1 <= 0 || f2 <= 0)
        return 0;
    // f1 < 2 is infinite at 0; never asked for by the work (f1 >= 3).
    if (x == 0 && f1 < 2)
        return 0;
    return Guarded([&] { return boost::math::pdf(boost::math::fisher_f(f1, f2), x); });
}

double FisherUpperQuantile(double p, double f1, double f2)
{
    // Written as a negation so that a NaN p is rejected too.
    if (!(p > 0 && p < 1) || f1 <= 0 || f2 <= 0)
        return std::nan("");
    return Guarded([&] { return boost::math::quantile(boost::math::complement(boost::math::fisher_f(f1, f2), p)); });
}

double NormalQuantile(double p)
{
    if (!(p > 0 && p < 1))
        return std::nan("");
    return Guarded([&] { return boost::math::quantile(boost::math::normal(), p); });
}

QString PValueText(double p)
{
    if (!std::isfinite(p))
        return QStringLiteral("—");
    // 0.00004 would round to "0,0000"; it is shown as "< 0,0001" instead, while 0.0001 itself is
    // printed as a number.
    if (p < 0.0001)
        return QStringLiteral("< ") + FixedText(0.0001, 4);
    return FixedText(p, 4);
}

PageValues StudentPValues(const TStepTable& t5)
{
    PageValues values;
    // Starts at 1 because cell [0][0] holds the coefficient variance, not a t.
    for (int j = 1; j <= PlanColumns; ++j)
        values << PValueText(StudentTwoSidedP(t5.Cells[0][j], ReproducibilityDf));
    return values;
}

PageValues FisherPValues(const TStepTable& t5, const TStepTable& t8, const TStepTable& t9)
{
    // A zero denominator gives infinity or NaN here, which FisherUpperP turns into NaN and the
    // page into a dash.
    const double F = t8.Cells[0][0] / t5.Cells[1][0];
    return {PValueText(FisherUpperP(F, t9.Cells[24][24], ReproducibilityDf))};
}

} // namespace Experiment
