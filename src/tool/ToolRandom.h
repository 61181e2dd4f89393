#pragma once
#include <QtGlobal>
#include <random>

namespace ToolWork {

// Random numbers that are the same on every platform and compiler for a seed:
// std::mt19937_64's sequence is fixed by the standard, the distributions of
// the standard library are not, so the few used here are written out.
class TToolRandom {
public:
    explicit TToolRandom(quint64 seed) : FEngine(Mix(seed)) {}
    // Another stream, determined by seed and index alone.
    TToolRandom(quint64 seed, quint64 index) : FEngine(Mix(seed ^ Mix(index + 0x632be59bd9b4e019ull))) {}

    // Uniform in [0, 1), 53 random bits.
    double Uniform() { return double(FEngine() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform whole number in [0, n), without modulo bias.
    quint64 Below(quint64 n)
    {
        if (n <= 1)
            return 0;
        const quint64 limit = ~quint64(0) - (~quint64(0) % n);
        quint64 x;
        do
            x = FEngine();
        while (x >= limit);
        return x % n;
    }
    // Standard normal by the sum of twelve uniforms: plain arithmetic, so the
    // same bits everywhere (no libm), and close enough to normal for noise.
    double Normal()
    {
        double s = 0;
        for (int i = 0; i < 12; ++i)
            s += Uniform();
        return s - 6.0;
    }
    double Sign() { return Below(2) ? 1.0 : -1.0; }
    // Fisher-Yates with Below, the same order everywhere.
    template <class List>
    void Shuffle(List& list)
    {
        for (qsizetype i = list.size() - 1; i > 0; --i) {
            const qsizetype j = qsizetype(Below(quint64(i) + 1));
            if (i != j)
                std::swap(list[i], list[j]);
        }
    }

private:
    // splitmix64's finaliser: nearby seeds give unrelated streams.
    static quint64 Mix(quint64 z)
    {
        z += 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::mt19937_64 FEngine;
};

} // namespace ToolWork
