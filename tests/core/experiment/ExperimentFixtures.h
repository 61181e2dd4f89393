#pragma once
#include "core/experiment/Steps.h"
#include "core/tables/TableFile.h"
#include "core/tables/StepTable.h"

#include <QStringList>
#include <memory>

// Small fixtures shared by the experiment tests.
namespace Fx {

// Levels of X1, X2, X3 in the eight two-level runs; runs 9..11 sit at the centre.
inline int Level(int run, int factor)
{
    if (run > 8)
        return 0;
    return ((run - 1) >> (factor - 1)) & 1 ? 1 : -1;
}

// The 2^3 planning matrix with its interactions, 8 columns x 11 rows:
// X0, X1, X2, X3, X1X2, X2X3, X1X3, X1X2X3.
inline TTableBlock PlanMatrix()
{
    TTableBlock b;
    b.Cols = 8;
    b.Rows = 11;
    for (int r = 1; r <= 11; ++r) {
        const int x1 = Level(r, 1), x2 = Level(r, 2), x3 = Level(r, 3);
        const int row[8] = {1, x1, x2, x3, x1 * x2, x2 * x3, x1 * x3, x1 * x2 * x3};
        for (int c = 1; c <= 8; ++c)
            b.Values[c][r] = row[c - 1];
    }
    return b;
}

// A 5 x 11 variant whose rows are all given by rowOf(r, u).
template <class F>
TStepTable Variant(F rowOf)
{
    TStepTable t;
    t.ColCount = 5;
    t.RowCount = 11;
    for (int r = 1; r <= 11; ++r)
        for (int u = 1; u <= 5; ++u)
            t.Cells[u][r] = rowOf(r, u);
    return t;
}

// A response with strong and weak effects and some replicate noise, so that
// a variant has significant and insignificant coefficients.
inline double Response(int r, int u)
{
    const double x1 = Level(r, 1), x2 = Level(r, 2), x3 = Level(r, 3);
    const double noise = (((r * 7 + u * 13) % 11) - 5) * 0.05;
    return 50 + 3 * x1 - 2 * x2 + 0.02 * x3 + 1.5 * x1 * x2 + 0.7 * x1 * x2 * x3 + noise;
}

// Ten step tables as the work object holds them, tables[1..10].
struct Tables {
    std::unique_ptr<TStepTable> Own[11];
    TStepTable* T[11] = {};
    Tables()
    {
        for (int i = 1; i <= 10; ++i) {
            Own[i] = std::make_unique<TStepTable>();
            T[i] = Own[i].get();
        }
    }
    TStepTable& operator[](int i) { return *T[i]; }
};

// A block of the given size whose cells hold distinct values c + r / 100.
inline TTableBlock Block(int cols, int rows)
{
    TTableBlock b;
    b.Cols = cols;
    b.Rows = rows;
    for (int c = 0; c < TTableBlock::Size; ++c)
        for (int r = 0; r < TTableBlock::Size; ++r)
            b.Values[c][r] = c + r / 100.0;
    return b;
}

// A Fisher table laid out like a printed one: k1 = 1..12 across row 1, k2
// down column 1 with 44 in row 3 (not where any fixed position would put it).
// Cells: F(0.95; k1, k2) to four decimals.
inline TTableBlock FisherTable()
{
    static const double k2[3] = {20, 44, 120};
    static const double f[3][12] = {
        {4.3512, 3.4928, 3.0984, 2.8661, 2.7109, 2.599, 2.514, 2.4471, 2.3928, 2.3479, 2.31, 2.2776},
        {4.0617, 3.2093, 2.8165, 2.5837, 2.427, 2.3133, 2.2263, 2.1572, 2.1009, 2.0539, 2.014, 1.9797},
        {3.9201, 3.0718, 2.6802, 2.4472, 2.2899, 2.175, 2.0868, 2.0164, 1.9588, 1.9105, 1.8693, 1.8337}};
    TTableBlock b;
    b.Cols = 13;
    b.Rows = 4;
    for (int k1 = 1; k1 <= 12; ++k1)
        b.Values[k1 + 1][1] = k1;
    for (int i = 0; i < 3; ++i) {
        b.Values[1][i + 2] = k2[i];
        for (int k1 = 1; k1 <= 12; ++k1)
            b.Values[k1 + 1][i + 2] = f[i][k1 - 1];
    }
    return b;
}

// F(0.95; f1, 44) as FisherTable() holds it.
inline double FisherCritical44(int f1) { return FisherTable().Values[f1 + 1][3]; }

inline QStringList Texts(const PageValues& values)
{
    QStringList out;
    for (const PageValue& v : values)
        out << v.ToText();
    return out;
}

} // namespace Fx
