/*
 * Produces measurement tables by trial and rejection: PlanOutcomes fixes the wanted verdicts,
 * MakeCandidate draws numbers that lean towards one of them, and WorkThrough runs the experiment's
 * steps to see what they really give. GenerateVariants drives this loop and keeps a candidate only
 * when the computed outcome matches the plan and ClearMargins holds. The random model is therefore
 * just a starting guess, and the computed steps decide. Tables are indexed column first, with
 * measurements from index 1.
 */
#include "tool/VariantGen.h"
#include "tool/ToolRandom.h"
#include "tool/ToolWork.h"
#include "core/base/KalError.h"
#include "core/experiment/Steps.h"
#include "core/tables/StepTable.h"

#include <cmath>
#include <memory>

namespace ToolWork {

namespace {

// Sizes the b array and the loop over T, so it has to agree with the eight elements of
// TVariantOutcome::T and with the term list 1..7 in MakeCandidate.
constexpr int Coefficients = Experiment::PlanColumns;
constexpr int MaxTries = 20000;

struct TPlanned {
    int Significant;
    bool Adequate;
};

// Planned outcomes, fourteen at a time: L = 2..8, each adequate and not, in
// an order drawn from the seed.
QList<TPlanned> PlanOutcomes(int count, quint64 seed)
{
    TToolRandom rng(seed);
    QList<TPlanned> plan;
    while (plan.size() < count) {
        QList<TPlanned> round;
        for (int L = 2; L <= Coefficients; ++L)
            round << TPlanned{L, true} << TPlanned{L, false};
        rng.Shuffle(round);
        plan += round;
    }
    // Whole rounds are shuffled before the cut, so a count of 20 builds 28 outcomes and keeps the
    // first 20, the same ones a longer run starts with.
    plan.resize(count);
    return plan;
}

// One candidate: responses from b0..b7 on the planning matrix, a curvature at
// the centre points that a first-order equation cannot follow (small for an
// adequate variant, large for an inadequate one), and noise of about sigma,
// rounded to the decimals a student would type.
void MakeCandidate(TToolRandom& rng, const TPlanned& planned, int decimals, const TTableBlock& plan, TStepTable& variant)
{
    const double unit = decimals == 1 ? 0.1 : 0.01;
    const double scale = decimals == 1 ? 10.0 : 100.0;
    // Noise spans 6 to 20 units of the last decimal, 0.6 to 2.0 for one decimal, so rounding stays
    // small beside it.
    const double sigma = unit * rng.Uniform(6, 20);

    double b[Coefficients] = {};
    QList<int> terms = {1, 2, 3, 4, 5, 6, 7};
    rng.Shuffle(terms);
    // Sums the effect sizes so that b0 can outweigh them: with plan entries within -1..1 and a
    // first column of ones, no mean falls below 8 sigma.
    double spread = 0;
    // The planned number includes b0, so 4 gives three randomly chosen terms a nonzero coefficient
    // and leaves the other four at zero.
    for (int k = 0; k < planned.Significant - 1; ++k) {
        b[terms[k]] = rng.Sign() * sigma * rng.Uniform(0.7, 3.0);
        spread += std::fabs(b[terms[k]]);
    }
    const int f1 = Experiment::Experiments - planned.Significant;
    const double curvature = planned.Adequate ? rng.Uniform(-0.25, 0.25) * sigma
                                              : rng.Sign() * sigma * std::sqrt(rng.Uniform(0.6, 1.5) * f1);
    // Responses stay positive, as measured quantities are.
    b[0] = spread + std::fabs(curvature) + sigma * rng.Uniform(8, 50);

    variant.Clear();
    variant.ColCount = Experiment::Replicates;
    variant.RowCount = Experiment::Experiments;
    for (int r = 1; r <= Experiment::Experiments; ++r) {
        double mean = 0;
        for (int j = 1; j <= Coefficients; ++j)
            mean += b[j - 1] * plan.Values[j][r];
        if (r > Experiment::TwoLevelRuns)
            mean += curvature;
        for (int u = 1; u <= Experiment::Replicates; ++u)
            variant.Cells[u][r] = std::round((mean + sigma * rng.Normal()) * scale) / scale;
    }
}

} // namespace

bool TVariantOutcome::ClearMargins() const
{
    // Written as a negated "less than" so that a NaN is rejected too; the t and F tests below also
    // fail on NaN. With a critical t of 2.0, a t of 2.1 is refused.
    if (!(G < 0.9 * GCritical))
        return false;
    for (double t : T)
        if (!(std::fabs(t - TCritical) > 0.1 * TCritical))
            return false;
    return std::fabs(F - FCritical) > 0.1 * FCritical;
}

TVariantOutcome WorkThrough(const TStepTable& variant, const TReferenceTables& refs)
{
    // Eleven elements let the index equal the step number, leaving element 0 unused. The variant
    // is copied into step 1, and the array is freed even if a step raises.
    auto owned = std::make_unique<TStepTable[]>(11);
    TStepTable* t[11] = {};
    for (int i = 1; i <= 10; ++i)
        t[i] = &owned[i];
    *t[1] = variant;
    Experiment::ComputeAllSteps(t, refs.Plan, refs.Student, refs.Fisher);

    TVariantOutcome o;
    o.G = t[3]->Cells[3][0];
    // The critical value page 3 shows: column 2, row 7 of the Cochran table.
    o.GCritical = refs.Cochran.Values[2][7];
    for (int j = 1; j <= Coefficients; ++j)
        o.T[j - 1] = t[5]->Cells[0][j];
    o.TCritical = t[6]->Cells[0][0];
    o.Significant = int(t[7]->Cells[0][9]);
    // Fisher's ratio and the verdict as page 10 forms them.
    o.F = t[8]->Cells[0][0] / t[5]->Cells[1][0];
    o.FCritical = t[9]->Cells[0][0];
    // The comparison is strict, so an F equal to the critical value counts as inadequate.
    o.Adequate = o.FCritical > o.F;
    return o;
}

QString GeneratedName(const QString& prefix, int n, int count)
{
    const int width = qMax(2, int(QString::number(count).size()));
    return QStringLiteral("%1 %2").arg(prefix).arg(n, width, 10, QLatin1Char('0'));
}

QList<TGeneratedVariant> GenerateVariants(int count, quint64 seed, const QString& prefix,
                                          const TReferenceTables& refs)
{
    // MakeCandidate indexes the plan directly, so its size is checked first, against an empty
    // table with the dimensions every candidate will have.
    Experiment::CheckExperimentSizes([] {
        TStepTable fits;
        fits.ColCount = Experiment::Replicates;
        fits.RowCount = Experiment::Experiments;
        return fits;
    }(), refs.Plan);

    const QList<TPlanned> plan = PlanOutcomes(count, seed);
    QList<TGeneratedVariant> out;
    auto variant = std::make_unique<TStepTable>();
    for (int i = 0; i < count; ++i) {
        const TPlanned& want = plan[i];
        // Created outside the retry loop so that each attempt continues the sequence; recreating
        // it per attempt would repeat the same rejected candidate.
        TToolRandom rng(seed, quint64(i) + 1);
        const int decimals = rng.Below(3) == 0 ? 2 : 1;
        bool found = false;
        TVariantOutcome o;
        for (int attempt = 0; attempt < MaxTries && !found; ++attempt) {
            MakeCandidate(rng, want, decimals, refs.Plan, *variant);
            try {
                o = WorkThrough(*variant, refs);
            } catch (const EKalmira& e) {
                // A failing step ends the whole run instead of costing one attempt, since the
                // tables are the same for every candidate.
                throw EKalmira(QStringLiteral("Справочные таблицы не дают пройти шаги работы: %1").arg(e.Message));
            }
            found = o.Significant == want.Significant && o.Adequate == want.Adequate && o.ClearMargins();
        }
        // One outcome that cannot be reached abandons the call, including the variants already
        // collected.
        if (!found)
            throw EKalmira(QStringLiteral("Не удалось подобрать вариант с %1 значимыми коэффициентами и %2 уравнением "
                                          "при этих справочных таблицах (попыток: %3).")
                               .arg(want.Significant)
                               .arg(want.Adequate ? QStringLiteral("адекватным") : QStringLiteral("неадекватным"))
                               .arg(MaxTries));
        TGeneratedVariant g;
        g.Name = GeneratedName(prefix, i + 1, count);
        g.Decimals = decimals;
        g.Outcome = o;
        g.Table.Cols = variant->ColCount;
        g.Table.Rows = variant->RowCount;
        for (int u = 1; u <= Experiment::Replicates; ++u)
            for (int r = 1; r <= Experiment::Experiments; ++r)
                g.Table.Values[u][r] = variant->Cells[u][r];
        out << g;
    }
    return out;
}

} // namespace ToolWork
