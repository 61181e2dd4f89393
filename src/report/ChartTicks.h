#pragma once
#include <cmath>

// The tick marks of a chart's value axis, shared by every chart the pages show.
namespace ChartTicks {

// A round step (1, 2, 2.5 or 5 times a power of ten) for about `ticks` ticks
// over range.
inline double Step(double range, int ticks)
{
    if (!(range > 0) || !std::isfinite(range))
        return 1;
    const double raw = range / ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag)
            return m * mag;
    return 10 * mag;
}

// The decimals a tick label needs to show step exactly (at most 6).
inline int Decimals(double step)
{
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6)
            return d;
    }
    return 6;
}

} // namespace ChartTicks
