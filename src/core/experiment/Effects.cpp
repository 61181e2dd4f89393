/*
 * Turns the step tables of a finished work into the effects analysis and then into the text values
 * its page is filled with. ComputeEffects reads the coefficients, variances, run means and
 * predictions, derives effects, plot points, R² and the curvature test, and ends with the texts.
 * EffectsPageValues only formats that result, so it must be given a computed TEffects. Impossible
 * values travel as NaN: comparisons with them are false, and SignedFixedText turns them into a
 * dash at the very end. Cells are addressed [column][row], with runs and coefficients counted from
 * 1.
 */
#include "core/experiment/Effects.h"
#include "core/experiment/Probability.h"
#include "core/tables/StepTable.h"

#include <algorithm>
#include <cmath>

namespace Experiment {

namespace {

// Used both for the decision on curvature and, as text, inside the sentences that explain it, so
// the two cannot disagree.
constexpr double SignificanceLevel = 0.05;
// In table 2 the replicates follow the plan columns directly: with 8 plan columns and 5 replicates
// they occupy columns 9..13.
constexpr int FirstReplicateColumn = PlanColumns + 1;

// Names of the coded factors in the planning matrix's column order x1..x1x2x3 (columns 2..8).
const char* const EffectNames[EffectCount] = {"x1", "x2", "x3", "x1x2", "x2x3", "x1x3", "x1x2x3"};
// Runs parallel to EffectNames: index i names the same effect in both and belongs to row i + 2 of
// tables 4 and 5. The order has b23 before b13, unlike InteractionPairs, so an index into Effects
// must not be reused for Interactions.
const char* const CoefficientNames[EffectCount] = {"b1", "b2", "b3", "b12", "b23", "b13", "b123"};
const char* const FactorNames[FactorCount] = {"x1", "x2", "x3"};
// The interaction plots: the factor along the axis, the factor of the lines.
const int InteractionPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// Marks a value that cannot be had; it passes through later arithmetic without raising.
double Nan() { return std::nan(""); }

// The plan column of factor f (0..2) holds its levels: X1 is column 2.
int FactorColumn(int f) { return f + 2; }

// A level as its sign; a cell that is neither (a damaged work) belongs to no level.
int LevelOf(double cell) { return cell > 0 ? 1 : cell < 0 ? -1 : 0; }

// A running mean. With nothing added it gives NaN instead of dividing by zero, and one NaN added
// makes the whole mean NaN, so a damaged run shows up in the result rather than being averaged
// away.
struct TMean {
    double Sum = 0;
    int Count = 0;
    void Add(double v) { Sum += v; ++Count; }
    double Value() const { return Count > 0 ? Sum / Count : Nan(); }
};

double RunMean(const TStepTable& t2, int run) { return t2.Cells[MeanColumn][run]; }

// The sample quantile of sorted values at p, interpolated between order
// statistics (Hyndman and Fan's type 7).
double SampleQuantile(const QList<double>& sorted, double p)
{
    // Without this test the upper index below would be -1.
    if (sorted.isEmpty())
        return Nan();
    // For 55 values and p = 0.25, h is 54 · 0.25 = 13.5, so the result lies halfway between
    // sorted[13] and sorted[14].
    const double h = (sorted.size() - 1) * p;
    const int lo = int(std::floor(h));
    // At p = 1, or with a single value, lo is already the last index; the clamp keeps the
    // neighbour inside the list, and its weight is then zero.
    const int hi = std::min<int>(lo + 1, sorted.size() - 1);
    return sorted[lo] + (h - lo) * (sorted[hi] - sorted[lo]);
}

// PValueText brings its own "<" for tiny values, so the equals sign is added only when that is
// absent: "< 0,0001" becomes "p < 0,0001", and "0,2234" becomes "p = 0,2234".
QString CurvaturePValueText(double p)
{
    const QString text = PValueText(p);
    return text.startsWith(QLatin1Char('<')) ? QStringLiteral("p ") + text : QStringLiteral("p = ") + text;
}

// Needs CurvatureP and CurvatureSignificant to be set already.
void CurvatureSentences(TEffects& e)
{
    const QString level = FixedText(SignificanceLevel, 2);
    // Tested before the significance flag, because a NaN p leaves that flag false and would
    // otherwise produce the sentence claiming that no curvature was found.
    if (!std::isfinite(e.CurvatureP)) {
        e.CurvatureAdequacyText = QStringLiteral(
            "Проверить кривизну нельзя: дисперсия воспроизводимости равна нулю или в таблице опытов есть "
            "недопустимые числа.");
        e.CurvatureModelText = QStringLiteral("О необходимости модели второго порядка по этим данным судить нельзя.");
        return;
    }
    if (e.CurvatureSignificant) {
        e.CurvatureAdequacyText = QStringLiteral(
            "Среднее в центре плана значимо отличается от среднего в вершинах куба (p\u00a0<\u00a0%1): отклик в области опытов "
            "искривлён, а уравнение с линейными членами и взаимодействиями кривизну не передаёт, поэтому его "
            "адекватность сомнительна, даже если критерий Фишера её не отверг.").arg(level);
        e.CurvatureModelText = QStringLiteral(
            "Для описания отклика нужна модель второго порядка с членами x1², x2², x3²; чтобы оценить их порознь, "
            "план достраивают опытами в «звёздных» точках (центральный композиционный план).");
    } else {
        e.CurvatureAdequacyText = QStringLiteral(
            "Среднее в центре плана не отличается значимо от среднего в вершинах куба (p\u00a0≥\u00a0%1): признаков кривизны "
            "не обнаружено. Если уравнение признано неадекватным, причину вероятнее искать не в кривизне, а, например, "
            "в ошибочно исключённом члене.").arg(level);
        e.CurvatureModelText = QStringLiteral(
            "Оснований переходить к модели второго порядка по этим данным нет: суммарный квадратичный эффект факторов "
            "не обнаружен, хотя и не исключён (по опытам в центре плана члены x1², x2², x3² порознь не различить).");
    }
}

} // namespace

QString EffectsPlotFile(TEffectsPlot plot)
{
    switch (plot) {
    case TEffectsPlot::HalfNormal: return QLatin1String(HalfNormalPlotFile);
    case TEffectsPlot::MainEffects: return QLatin1String(MainEffectsPlotFile);
    case TEffectsPlot::Interactions: return QLatin1String(InteractionsPlotFile);
    case TEffectsPlot::Cube: return QLatin1String(CubePlotFile);
    case TEffectsPlot::Residuals: return QLatin1String(ResidualsPlotFile);
    case TEffectsPlot::NormalQQ: return QLatin1String(NormalQQPlotFile);
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}

QStringList EffectsPlotFiles()
{
    QStringList files;
    for (int i = 0; i < EffectsPlotCount; ++i)
        files << EffectsPlotFile(TEffectsPlot(i));
    return files;
}

QString EffectsTemplateName() { return QStringLiteral("~Анализ эффектов.htm"); }

QString SignedFixedText(double v, int decimals)
{
    if (!std::isfinite(v))
        return QStringLiteral("—");
    // The magnitude is formatted without its sign, so the minus can be decided from the rounded
    // digits: at three decimals -0.0004 becomes "0,000" and stays unsigned, while -0.0016 becomes
    // "−0,002".
    const QString text = FixedText(std::fabs(v), decimals);
    const bool zero = std::all_of(text.begin(), text.end(), [](QChar c) { return !c.isDigit() || c == u'0'; });
    return v < 0 && !zero ? QChar(0x2212) + text : text;
}

TEffects ComputeEffects(TStepTable* const* tables)
{
    const TStepTable& t2 = *tables[2];
    const TStepTable& t4 = *tables[4];
    const TStepTable& t5 = *tables[5];
    const TStepTable& t6 = *tables[6];
    const TStepTable& t7 = *tables[7];
    const TStepTable& t8 = *tables[8];
    TEffects e;
    e.Critical = t6.Cells[0][0];
    e.CoefficientVariance = t5.Cells[0][0];
    e.ReproducibilityVariance = t5.Cells[1][0];

    for (int i = 0; i < EffectCount; ++i) {
        TEffect& effect = e.Effects[i];
        effect.Name = QLatin1String(EffectNames[i]);
        effect.Coefficient = QLatin1String(CoefficientNames[i]);
        // Row 1 belongs to b0, which is no effect, so b1 starts at row 2.
        effect.B = t4.Cells[0][i + 2];
        // The coded factor moves two units between -1 and +1, so the response changes by twice the
        // coefficient: b = 1.5 gives an effect of 3.
        effect.Value = 2 * effect.B;
        effect.T = t5.Cells[0][i + 2];
        // Strictly greater, so t equal to the critical value is not significant; a NaN on either
        // side also gives false.
        effect.Significant = effect.T > e.Critical;
        e.EffectTexts[i] = SignedFixedText(effect.Value, 3);
    }

    // Averages the two-level runs by the sign of one factor. In a full 2³ plan each level gets
    // four of the eight runs; the centre runs stay out of the loop.
    for (int f = 0; f < FactorCount; ++f) {
        TMean low, high;
        for (int r = 1; r <= TwoLevelRuns; ++r) {
            const int level = LevelOf(t2.Cells[FactorColumn(f)][r]);
            if (level < 0)
                low.Add(RunMean(t2, r));
            else if (level > 0)
                high.Add(RunMean(t2, r));
        }
        e.Main[f].Name = QLatin1String(FactorNames[f]);
        e.Main[f].Low = low.Value();
        e.Main[f].High = high.Value();
    }

    for (int k = 0; k < 3; ++k) {
        const int first = InteractionPairs[k][0], second = InteractionPairs[k][1];
        TInteraction& in = e.Interactions[k];
        in.First = QLatin1String(FactorNames[first]);
        in.Second = QLatin1String(FactorNames[second]);
        // The names joined, such as "x1" and "x3" into "x1x3", match the spelling in EffectNames.
        in.Name = in.First + in.Second;
        TMean cell[2][2];
        for (int r = 1; r <= TwoLevelRuns; ++r) {
            const int a = LevelOf(t2.Cells[FactorColumn(first)][r]);
            const int b = LevelOf(t2.Cells[FactorColumn(second)][r]);
            // A run counts only if both signs are known. The second factor picks the row and the
            // first the column, so a = +1 with b = -1 goes to cell[0][1].
            if (a != 0 && b != 0)
                cell[b > 0][a > 0].Add(RunMean(t2, r));
        }
        for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a)
                in.Means[b][a] = cell[b][a].Value();
    }

    // Corner and centre means are kept apart because the curvature test below compares exactly
    // these two.
    TMean factorial, centre;
    for (int r = 1; r <= TwoLevelRuns; ++r) {
        TCubeCorner& corner = e.Cube[r - 1];
        corner.Run = r;
        for (int f = 0; f < FactorCount; ++f)
            corner.Level[f] = LevelOf(t2.Cells[FactorColumn(f)][r]);
        corner.Mean = RunMean(t2, r);
        factorial.Add(corner.Mean);
    }
    for (int r = TwoLevelRuns + 1; r <= Experiments; ++r)
        centre.Add(RunMean(t2, r));
    e.FactorialMean = factorial.Value();
    e.CentreMean = centre.Value();

    // Half-normal scores of the m effects in ascending order of their size.
    for (int i = 0; i < EffectCount; ++i)
        if (std::isfinite(e.Effects[i].Value))
            e.HalfNormal << THalfNormalPoint{e.Effects[i].Name, std::fabs(e.Effects[i].Value), 0,
                                             e.Effects[i].Significant};
    // Non-finite effects are already left out, since NaN would break the ordering the sort relies
    // on. Being stable, it keeps equal sizes in plan column order.
    std::stable_sort(e.HalfNormal.begin(), e.HalfNormal.end(),
                     [](const THalfNormalPoint& a, const THalfNormalPoint& b) { return a.Abs < b.Abs; });
    const int m = e.HalfNormal.size();
    // With m = 7 the probabilities run from 0.536 to 0.964, so they stay strictly between 0 and 1,
    // where NormalQuantile is defined.
    for (int i = 0; i < m; ++i)
        e.HalfNormal[i].Quantile = NormalQuantile(0.5 + 0.5 * (i + 0.5) / m);
    // |2b| > 2·tкр·s{b} is t > tкр: the line parts the significant effects from the rest.
    e.HalfNormalLine = e.CoefficientVariance >= 0 ? 2 * e.Critical * std::sqrt(e.CoefficientVariance) : Nan();

    // One residual per run, from the mean of its replicates, not one per measurement.
    for (int r = 1; r <= Experiments; ++r)
        e.Residuals[r - 1] = RunMean(t2, r) - t8.Cells[0][r];

    // The normal Q–Q plot of the deviations from the run means, with Blom's
    // plotting positions (i − 0.375)/(n + 0.25), i = 1..n: nearly unbiased
    // normal scores. Non-finite deviations are left out (sorting needs an order).
    QList<double> deviations;
    for (int r = 1; r <= Experiments; ++r)
        for (int u = 0; u < Replicates; ++u) {
            const double d = t2.Cells[FirstReplicateColumn + u][r] - RunMean(t2, r);
            if (std::isfinite(d))
                deviations << d;
        }
    std::sort(deviations.begin(), deviations.end());
    const int n = deviations.size();
    // For n = 55 the first probability is 0.625 / 55.25 = 0.0113 and the last 54.625 / 55.25 =
    // 0.9887, symmetric about one half.
    for (int i = 0; i < n; ++i)
        e.NormalQQ << TQQPoint{deviations[i], NormalQuantile((i + 1 - 0.375) / (n + 0.25))};
    // The reference line through the quartiles, as R's qqline draws it.
    const double z1 = NormalQuantile(0.25), z3 = NormalQuantile(0.75);
    const double q1 = SampleQuantile(deviations, 0.25), q3 = SampleQuantile(deviations, 0.75);
    // The quartile scores are about -0.6745 and 0.6745, so the slope is the interquartile range
    // divided by about 1.349. With no deviations both quartiles are NaN, and so are slope and
    // intercept.
    e.QQSlope = (q3 - q1) / (z3 - z1);
    e.QQIntercept = q1 - e.QQSlope * z1;

    // R² over the 55 single measurements against the equation's predictions.
    const double terms = t7.Cells[0][9];
    // The range and whole-number tests come before the conversion, because casting NaN or a huge
    // double to int is undefined. The value -1 means the count is unknown.
    e.Terms = terms >= 0 && terms <= PlanColumns && terms == std::floor(terms) ? int(terms) : -1;
    double sum = 0;
    for (int r = 1; r <= Experiments; ++r)
        for (int u = 0; u < Replicates; ++u)
            sum += t2.Cells[FirstReplicateColumn + u][r];
    // Nothing is filtered here, unlike in the Q–Q plot: one non-finite measurement makes the mean,
    // both sums of squares and therefore R² unavailable.
    const double grand = sum / Measurements;
    double residualSquares = 0, totalSquares = 0;
    for (int r = 1; r <= Experiments; ++r)
        for (int u = 0; u < Replicates; ++u) {
            const double y = t2.Cells[FirstReplicateColumn + u][r];
            residualSquares += (y - t8.Cells[0][r]) * (y - t8.Cells[0][r]);
            totalSquares += (y - grand) * (y - grand);
        }
    // Identical measurements give a zero total, for which R² has no meaning, so the result is NaN
    // instead of a division by zero.
    e.RSquared = totalSquares > 0 && std::isfinite(totalSquares) && std::isfinite(residualSquares)
                     ? 1 - residualSquares / totalSquares
                     : Nan();
    // For R² = 0.9 and four terms this is 1 - 0.1 · 54 / 51 = 0.894. Terms is at most 8, so the
    // divisor cannot fall below 47.
    e.AdjustedRSquared = e.Terms >= 0 ? 1 - (1 - e.RSquared) * (Measurements - 1) / (Measurements - e.Terms) : Nan();

    // The centre runs against the corners: ȳц averages 3 × 5 measurements, ȳф 8 × 5.
    const double s2 = e.ReproducibilityVariance;
    // This is 1/15 + 1/40 = 0.0917; with a variance of 1 and means differing by 1, t is 1 /
    // √0.0917 = 3.30.
    const double spread = 1.0 / (CentreRuns * Replicates) + 1.0 / (TwoLevelRuns * Replicates);
    e.CurvatureT = s2 > 0 && std::isfinite(s2) ? (e.CentreMean - e.FactorialMean) / std::sqrt(s2 * spread) : Nan();
    e.CurvatureP = StudentTwoSidedP(e.CurvatureT, ReproducibilityDf);
    e.CurvatureSignificant = e.CurvatureP < SignificanceLevel;

    e.RSquaredText = QStringLiteral("R² = ") + SignedFixedText(e.RSquared, 4);
    e.AdjustedRSquaredText = QStringLiteral("R² скорр. = ") + SignedFixedText(e.AdjustedRSquared, 4);
    e.CurvatureText = QStringLiteral("Кривизна: t = ") + SignedFixedText(e.CurvatureT, 4);
    e.CurvaturePText = CurvaturePValueText(e.CurvatureP);
    CurvatureSentences(e);
    return e;
}

// The values are matched to the template by position, so what cannot be computed is sent as a dash
// and never skipped. Each effect contributes four values, and the order must change together with
// the template.
PageValues EffectsPageValues(const TEffects& e)
{
    PageValues values;
    for (int i = 0; i < EffectCount; ++i) {
        const TEffect& effect = e.Effects[i];
        values << SignedFixedText(effect.B, 3) << e.EffectTexts[i] << SignedFixedText(effect.T, 3)
               << (effect.Significant ? QStringLiteral("Значимый") : QStringLiteral("Незначимый"));
    }
    values << (std::isfinite(e.Critical) ? FloatText(e.Critical) : QStringLiteral("—"))
           << SignedFixedText(e.HalfNormalLine, 3)
           << e.RSquaredText << e.AdjustedRSquaredText
           << (e.Terms >= 0 ? QString::number(e.Terms) : QStringLiteral("—"))
           << SignedFixedText(e.FactorialMean, 3) << SignedFixedText(e.CentreMean, 3)
           << e.CurvatureText << e.CurvaturePText << e.CurvatureAdequacyText << e.CurvatureModelText;
    return values;
}

} // namespace Experiment
