#pragma once
#include "core/tables/TableFile.h"

#include <QList>
#include <QString>

class TStepTable;

// New variants for a class: tables of measurements made from a known model
// with noise, kept only when the program's own steps give them the outcome
// planned for them with a clear margin.
namespace ToolWork {

struct TReferenceTables;

// What the program's ten steps make of a variant.
struct TVariantOutcome {
    int Significant = 0;  // L, b0 included
    double G = 0, GCritical = 0;
    double T[8] = {};     // t of b0..b7
    double TCritical = 0;
    double F = 0, FCritical = 0;
    bool Adequate = false;
    // Every statistic at least 10 % away from its critical value and G below
    // its own, so no rounding on a student's page can change a verdict.
    bool ClearMargins() const;
};
// Runs steps 2..9 on the variant with refs, as a student's work does; raises
// EKalmira when the steps cannot run (a reference table that does not fit).
TVariantOutcome WorkThrough(const TStepTable& variant, const TReferenceTables& refs);

struct TGeneratedVariant {
    QString Name;
    TTableBlock Table;    // 5 columns (replicates) x 11 rows (experiments)
    int Decimals = 1;     // as the values are written
    TVariantOutcome Outcome;
};

// count variants named prefix + " " + a number from 01. Variant i depends on
// the seed and i alone, so a longer run repeats a shorter one's variants.
// Over every fourteen variants the planned outcomes cover each number of
// significant coefficients 2..8 with both verdicts. Raises EKalmira when the
// reference tables make a planned outcome unreachable.
QList<TGeneratedVariant> GenerateVariants(int count, quint64 seed, const QString& prefix,
                                          const TReferenceTables& refs);
// The name of variant number n (from 1) of count: two digits at least.
QString GeneratedName(const QString& prefix, int n, int count);

} // namespace ToolWork
