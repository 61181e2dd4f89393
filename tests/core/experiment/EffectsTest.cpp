// The effects analysis against a variant worked by hand, the curvature
// p-value against the exact Student distribution, damaged tables, and the
// page template the values fill.
#include "EffectsFixture.h"
#include "common/CoreTestUtil.h"
#include "core/experiment/Effects.h"
#include "core/experiment/Probability.h"
#include "core/experiment/ResultPage.h"
#include "core/pages/PageText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Experiment;

namespace {

using Fx::CornerMeans;
using Fx::THandWork;

void Solve(THandWork& w, const std::array<double, 3>& centre) { Fx::SolveHandWork(w, centre); }

// P(|T| > t) for Student's T with an even number nu of degrees of freedom,
// in closed form (Abramowitz and Stegun 26.7.3): with θ = atan(t / √nu),
// P(|T| ≤ t) = sin θ · (1 + ½ cos²θ + (1·3)/(2·4) cos⁴θ + … + (1·3…(nu−3))/(2·4…(nu−2)) cos^(nu−2) θ).
double ExactStudentP(double t, int nu)
{
    const long double t2 = (long double)t * t;
    const long double sinTheta = std::fabs(t) / std::sqrt(nu + t2);
    const long double cos2 = nu / (nu + t2);
    long double term = 1, sum = 1;
    for (int k = 1; k <= nu / 2 - 1; ++k) {
        term *= (2 * k - 1) / (long double)(2 * k) * cos2;
        sum += term;
    }
    return double(1 - sinTheta * sum);
}

// Φ, for checking quantiles by another route than Boost's inverse.
double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

TEST(Effects, HandFixtureEffectsMeansAndFit)
{
    THandWork w;
    Solve(w, {21, 22, 20});
    const TEffects& e = w.E;

    // Effects 2b and t = |b| / 0.25; tкр = 2.015, so b123 with t = 2 is not significant.
    const double effect[7] = {6, -4, 0.5, 2, 0, -0.25, 1};
    const double t[7] = {12, 8, 1, 4, 0, 0.5, 2};
    const bool significant[7] = {true, true, false, true, false, false, false};
    const char* const names[7] = {"x1", "x2", "x3", "x1x2", "x2x3", "x1x3", "x1x2x3"};
    const char* const texts[7] = {"6,000", "−4,000", "0,500", "2,000", "0,000", "−0,250", "1,000"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(e.Effects[i].Name, QString::fromUtf8(names[i]));
        EXPECT_DOUBLE_EQ(e.Effects[i].Value, effect[i]);
        EXPECT_DOUBLE_EQ(e.Effects[i].T, t[i]);
        EXPECT_EQ(e.Effects[i].Significant, significant[i]);
        EXPECT_EQ(e.EffectTexts[i], QString::fromUtf8(texts[i]));
    }

    // Main effects: X1 at −1 is runs 1, 3, 5, 7: (19.125 + 14.125 + 20.875 + 13.875) / 4 = 17,
    // at +1 runs 2, 4, 6, 8: 92 / 4 = 23; X2: runs 1, 2, 5, 6: 88 / 4 = 22 and 72 / 4 = 18;
    // X3: runs 1..4: 79 / 4 = 19.75 and runs 5..8: 81 / 4 = 20.25.
    const double low[3] = {17, 22, 19.75}, high[3] = {23, 18, 20.25};
    for (int f = 0; f < 3; ++f) {
        EXPECT_DOUBLE_EQ(e.Main[f].Low, low[f]) << f;
        EXPECT_DOUBLE_EQ(e.Main[f].High, high[f]) << f;
        // A main effect is High − Low.
        EXPECT_DOUBLE_EQ(e.Main[f].High - e.Main[f].Low, effect[f]) << f;
    }
    // ȳф = 160 / 8 = 20, ȳц = (21 + 22 + 20) / 3 = 21.
    EXPECT_DOUBLE_EQ(e.FactorialMean, 20);
    EXPECT_DOUBLE_EQ(e.CentreMean, 21);

    // X1X2: (x1, x2) = (−,−) runs 1, 5: 20; (+,−) runs 2, 6: 24; (−,+) runs 3, 7: 14; (+,+) runs 4, 8: 22.
    EXPECT_EQ(e.Interactions[0].Name, QStringLiteral("x1x2"));
    EXPECT_DOUBLE_EQ(e.Interactions[0].Means[0][0], 20);
    EXPECT_DOUBLE_EQ(e.Interactions[0].Means[0][1], 24);
    EXPECT_DOUBLE_EQ(e.Interactions[0].Means[1][0], 14);
    EXPECT_DOUBLE_EQ(e.Interactions[0].Means[1][1], 22);
    // Every pair: half the difference of the two lines' slopes is its interaction effect
    // (X1X2: ((22 − 14) − (24 − 20)) / 2 = 2).
    const int effectOfPair[3] = {3, 5, 4}; // X1X2, X1X3, X2X3
    for (int k = 0; k < 3; ++k) {
        const auto& m = e.Interactions[k].Means;
        EXPECT_DOUBLE_EQ(((m[1][1] - m[1][0]) - (m[0][1] - m[0][0])) / 2, effect[effectOfPair[k]]) << k;
    }

    // The cube: run r at its plan levels with its mean.
    for (int r = 1; r <= 8; ++r) {
        const TCubeCorner& c = e.Cube[r - 1];
        EXPECT_EQ(c.Run, r);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(c.Level[f], Fx::Level(r, f + 1)) << r;
        EXPECT_DOUBLE_EQ(c.Mean, CornerMeans[r - 1]);
    }

    // Significant: b0 (t ≈ 95), b1, b2, b12, so L = 4 and ŷ = b0 + 3x1 − 2x2 + x1x2
    // with b0 = (160 + 63) / 11 = 223 / 11. Residuals of runs 1..8:
    // 20 − 223/11 + (0.25x3 − 0.125x1x3 + 0.5x1x2x3); of runs 9..11: 8/11, 19/11, −3/11.
    EXPECT_EQ(e.Terms, 4);
    for (int r = 1; r <= 8; ++r) {
        const double x1 = Fx::Level(r, 1), x2 = Fx::Level(r, 2), x3 = Fx::Level(r, 3);
        EXPECT_NEAR(e.Residuals[r - 1], -3.0 / 11 + 0.25 * x3 - 0.125 * x1 * x3 + 0.5 * x1 * x2 * x3, 1e-12) << r;
    }
    EXPECT_NEAR(e.Residuals[8], 8.0 / 11, 1e-12);
    EXPECT_NEAR(e.Residuals[9], 19.0 / 11, 1e-12);
    EXPECT_NEAR(e.Residuals[10], -3.0 / 11, 1e-12);

    // R² over the 55 measurements. Each sum splits into the within-run part,
    // Σ(y − ȳu)² = 11 · 10 = 110, and 5 · Σu (ȳu − c)².
    // Residual: Σ(ȳu − ŷu)² = 8 · 9/121 + 8 · (0.0625 + 0.015625 + 0.25) + 434/121 = 46/11 + 21/8 = 599/88,
    //   so SSres = 110 + 5 · 599/88 = 12675/88.
    // Total about ȳ = 223/11: Σ(ȳu − ȳ)² = 46/11 + 8 · (9 + 4 + 0.0625 + 1 + 0.015625 + 0.25) = 10455/88,
    //   so SStot = 110 + 5 · 10455/88 = 61955/88.
    // R² = 1 − 12675/61955 = 0.795416…, adjusted: 1 − (12675/61955) · 54 / (55 − 4) = 0.783382…
    const double r2 = 1 - 12675.0 / 61955;
    const double adjusted = 1 - 12675.0 / 61955 * 54 / 51;
    EXPECT_NEAR(e.RSquared, r2, 1e-12);
    EXPECT_NEAR(e.AdjustedRSquared, adjusted, 1e-12);
    EXPECT_EQ(e.RSquaredText, QStringLiteral("R² = 0,7954"));
    EXPECT_EQ(e.AdjustedRSquaredText, QStringLiteral("R² скорр. = 0,7834"));

    // Half-normal: |effects| ascending, quantiles Φ⁻¹(0.5 + 0.5 (i − 0.5) / 7) checked through Φ.
    const char* const order[7] = {"x2x3", "x1x3", "x3", "x1x2x3", "x1x2", "x2", "x1"};
    const double abs[7] = {0, 0.25, 0.5, 1, 2, 4, 6};
    ASSERT_EQ(e.HalfNormal.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(e.HalfNormal[i].Name, QString::fromUtf8(order[i]));
        EXPECT_DOUBLE_EQ(e.HalfNormal[i].Abs, abs[i]);
        EXPECT_NEAR(Phi(e.HalfNormal[i].Quantile), 0.5 + 0.5 * (i + 0.5) / 7, 1e-12) << i;
        EXPECT_EQ(e.HalfNormal[i].Significant, abs[i] > 1.5) << i;
    }
    // 2 · tкр · s{b} = 2 · 2.015 · 0.25; X1X2X3 (1) lies below it, X1X2 (2) beyond.
    EXPECT_NEAR(e.HalfNormalLine, 1.0075, 1e-12);
}

TEST(Effects, NormalScoresOfTheDeviations)
{
    THandWork w;
    Solve(w, {21, 22, 20});
    const TEffects& e = w.E;
    // Eleven runs with deviations −2, −1, 0, 1, 2 each: sorted, eleven of each.
    ASSERT_EQ(e.NormalQQ.size(), 55);
    for (int i = 0; i < 55; ++i) {
        EXPECT_DOUBLE_EQ(e.NormalQQ[i].Deviation, -2 + i / 11) << i;
        // Blom: Φ(q_i) = (i − 0.375) / 55.25, i = 1..55.
        EXPECT_NEAR(Phi(e.NormalQQ[i].Quantile), (i + 1 - 0.375) / 55.25, 1e-12) << i;
    }
    EXPECT_NEAR(e.NormalQQ[27].Quantile, 0, 1e-12); // (28 − 0.375) / 55.25 = 0.5
    // Quartiles of the deviations are −1 and 1 (order statistics 14, 15 and 41, 42),
    // so the line runs through (±0.6745, ±1): slope 1 / 0.6745, through the origin.
    EXPECT_NEAR(e.QQSlope, 1 / 0.6744897501960817, 1e-9);
    EXPECT_NEAR(e.QQIntercept, 0, 1e-12);
}

// The curvature test for three centres; t by hand:
// √(s²воспр · (1/15 + 1/40)) = √(2.5 · 11/120) = √(27.5/120), so t = (ȳц − ȳф) · √(120/27.5).
struct TCurvatureCase {
    std::array<double, 3> Centre;
    double Difference;        // ȳц − ȳф
    const char* TText;
    bool Significant;
    const char* PText;        // "" when only the exact p's four decimals are expected
};

void PrintTo(const TCurvatureCase& c, std::ostream* os) { *os << c.TText; }

class Curvature : public ::testing::TestWithParam<TCurvatureCase> {};

TEST_P(Curvature, TAndPAgainstTheExactStudentDistribution)
{
    const TCurvatureCase c = GetParam();
    THandWork w;
    Solve(w, c.Centre);
    const TEffects& e = w.E;
    const double t = c.Difference * std::sqrt(120 / 27.5);
    EXPECT_NEAR(e.CurvatureT, t, 1e-12);
    EXPECT_EQ(e.CurvatureText, QString::fromUtf8(c.TText));
    const double p = ExactStudentP(t, 44);
    EXPECT_NEAR(e.CurvatureP, p, 1e-13);
    EXPECT_EQ(e.CurvatureSignificant, c.Significant);
    EXPECT_EQ(e.CurvaturePText, *c.PText ? QString::fromUtf8(c.PText) : QStringLiteral("p = ") + FixedText(p, 4));
    // The sentences follow the verdict at 5 %.
    EXPECT_EQ(e.CurvatureAdequacyText.contains(QStringLiteral("значимо отличается")), c.Significant);
    EXPECT_EQ(e.CurvatureAdequacyText.contains(QStringLiteral("не отличается значимо")), !c.Significant);
    EXPECT_EQ(e.CurvatureModelText.contains(QStringLiteral("нужна модель второго порядка")), c.Significant);
    EXPECT_EQ(e.CurvatureModelText.contains(QStringLiteral("Оснований переходить")), !c.Significant);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, Curvature,
    ::testing::Values(
        // t = √(120/27.5) = 2.088932…, p = 0.04252… < 0.05.
        TCurvatureCase{{21, 22, 20}, 1, "Кривизна: t = 2,0889", true, ""},
        // ȳц = 19.5: t = −0.5 · 2.088932 = −1.044466…, p = 0.302 (the minus is U+2212).
        TCurvatureCase{{19, 19.5, 20}, -0.5, "Кривизна: t = −1,0445", false, ""},
        // ȳц = 30: t = 20.889…, p far below 0.0001.
        TCurvatureCase{{30, 30, 30}, 10, "Кривизна: t = 20,8893", true, "p < 0,0001"}));

// The closed form itself against values known to many digits: with 2 degrees
// P(|T| > t) = 1 − t / √(2 + t²), and the two-sided 5 % point of t(44) is 2.015367574.
TEST(Effects, ExactStudentFormHoldsItsKnownValues)
{
    EXPECT_NEAR(ExactStudentP(1.5, 2), 1 - 1.5 / std::sqrt(4.25), 1e-15);
    EXPECT_NEAR(ExactStudentP(2.015367574, 44), 0.05, 1e-9);
    EXPECT_NEAR(StudentTwoSidedP(2.015367574, 44), 0.05, 1e-9);
}

// Damaged or empty tables: the analysis is computed without a crash and
// every text is a number or "—", never NAN or INF.
struct TDamage {
    const char* Name;
    void (*Apply)(Fx::Tables& t);
    bool CurvatureKnown;
};

TEST(Effects, DamagedTablesShowDashesNotGarbage)
{
    const TDamage cases[] = {
        {"zero reproducibility variance", [](Fx::Tables& t) { t[5].Cells[1][0] = 0; t[5].Cells[0][0] = 0; }, false},
        {"a replicate that is not a number", [](Fx::Tables& t) { t[2].Cells[10][3] = std::nan(""); t[2].Cells[14][3] = std::nan(""); }, false},
        {"an infinite coefficient", [](Fx::Tables& t) { t[4].Cells[0][3] = INFINITY; t[5].Cells[0][3] = INFINITY; }, true},
        {"a negative variance", [](Fx::Tables& t) { t[5].Cells[0][0] = -1; t[5].Cells[1][0] = -1; }, false},
        {"a term count out of range", [](Fx::Tables& t) { t[7].Cells[0][9] = 55; }, true},
        {"empty tables", [](Fx::Tables& t) { for (int i = 1; i <= 10; ++i) t[i].Clear(); }, false},
    };
    for (const TDamage& c : cases) {
        SCOPED_TRACE(c.Name);
        THandWork w;
        Solve(w, {21, 22, 20});
        c.Apply(w.T);
        const TEffects e = ComputeEffects(w.T.T);
        const QStringList texts = Fx::Texts(EffectsPageValues(e));
        EXPECT_EQ(texts.size(), 39);
        for (const QString& s : texts) {
            EXPECT_FALSE(s.contains(QStringLiteral("NAN"), Qt::CaseInsensitive)) << s.toStdString();
            EXPECT_FALSE(s.contains(QStringLiteral("INF"), Qt::CaseInsensitive)) << s.toStdString();
            EXPECT_FALSE(s.isEmpty());
        }
        EXPECT_EQ(std::isfinite(e.CurvatureP), c.CurvatureKnown);
        if (!c.CurvatureKnown) {
            EXPECT_EQ(e.CurvatureText, QStringLiteral("Кривизна: t = —"));
            EXPECT_EQ(e.CurvaturePText, QStringLiteral("p = —"));
            EXPECT_TRUE(e.CurvatureAdequacyText.startsWith(QStringLiteral("Проверить кривизну нельзя")));
        }
        for (const THalfNormalPoint& pt : e.HalfNormal)
            EXPECT_TRUE(std::isfinite(pt.Abs) && std::isfinite(pt.Quantile));
        for (int i = 1; i < e.NormalQQ.size(); ++i)
            EXPECT_LE(e.NormalQQ[i - 1].Deviation, e.NormalQQ[i].Deviation);
    }
}

TEST(Effects, SignedTextUsesARealMinusAndNoSignOnZero)
{
    EXPECT_EQ(SignedFixedText(-1.23456, 4), QStringLiteral("−1,2346"));
    EXPECT_EQ(SignedFixedText(1.23456, 3), QStringLiteral("1,235"));
    EXPECT_EQ(SignedFixedText(-0.0001, 3), QStringLiteral("0,000"));
    EXPECT_EQ(SignedFixedText(std::nan(""), 3), QStringLiteral("—"));
    EXPECT_EQ(SignedFixedText(-INFINITY, 3), QStringLiteral("—"));
}

// The shipped template takes exactly the values, in their order, and shows the six plots.
TEST(Effects, TheTemplateTakesEveryValueAndNamesEveryPlot)
{
    const QByteArray page = NormalizeLineBreaks(ReadBytes(SourceDir() + QStringLiteral("/data/Сообщения/") + EffectsTemplateName()));
    ASSERT_FALSE(page.isEmpty());
    THandWork w;
    Solve(w, {21, 22, 20});
    const PageValues values = EffectsPageValues(w.E);
    EXPECT_EQ(page.count("~!VAL"), values.size());
    const QString filled = DecodePageBytes(FillTemplate(page, values));
    EXPECT_FALSE(filled.contains(QStringLiteral("~!VAL")));
    // The first row of the effects table, and the last rows: values land in their cells.
    EXPECT_TRUE(filled.contains(QStringLiteral(
        "<td align=\"center\"><i>b</i><sub>1</sub></td><td align=\"right\">3,000</td>"
        "<td align=\"right\" class=\"value\">6,000</td><td align=\"right\">12,000</td><td align=\"center\">Значимый</td>")));
    EXPECT_TRUE(filled.contains(QStringLiteral(
        "<td align=\"center\"><i>b</i><sub>123</sub></td><td align=\"right\">0,500</td>"
        "<td align=\"right\" class=\"value\">1,000</td><td align=\"right\">2,000</td><td align=\"center\">Незначимый</td>")));
    EXPECT_TRUE(filled.contains(QStringLiteral("R&#178; = 0,7954")));
    EXPECT_TRUE(filled.contains(QStringLiteral("<span class=\"value\">Кривизна: t = 2,0889</span>")));
    EXPECT_TRUE(filled.contains(QStringLiteral("<p class=\"note\">") + w.E.CurvatureAdequacyText.left(20)));
    // The plots in page order, each once, none wider than the step charts.
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\" width=\"(\\d+)\""));
    QStringList files;
    for (auto it = img.globalMatch(filled); it.hasNext();) {
        const auto m = it.next();
        files << m.captured(1);
        EXPECT_LE(m.captured(2).toInt(), 600) << m.captured(1).toStdString();
    }
    EXPECT_EQ(files, EffectsPlotFiles());
}

// The builder makes the effects page from the same analysis and asks for no
// task name: it is not a step. Without its template the page stops at
// «Результатов нет» under its title, as a step's page does.
TEST(Effects, TheBuilderFillsThePageAndAMissingTemplateStopsItLikeAStepsPage)
{
    THandWork w;
    Solve(w, {21, 22, 20});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {NoResultsTemplateName(), EffectsTemplateName()})
        ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/data/Сообщения/") + name, dir.filePath(name)));
    TPageSources sources;
    sources.MessagesDir = dir.path();
    QList<int> asked;
    sources.TaskName = [&asked](int n) { return asked << n, QStringLiteral("Шаг"); };

    const TResultPage page = BuildResultPage(EffectsPage, w.T.T, QStringLiteral("Ручной"), sources);
    EXPECT_TRUE(page.Error.isEmpty()) << page.Error.toStdString();
    EXPECT_TRUE(page.Filled);
    ASSERT_NE(page.Effects, nullptr);
    EXPECT_EQ(page.PictureFiles(), EffectsPlotFiles());
    const QString text = DecodePageBytes(page.Bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("<td align=\"right\" class=\"value\">6,000</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("~!VAL")));
    EXPECT_TRUE(asked.isEmpty());

    ASSERT_TRUE(QFile::remove(dir.filePath(EffectsTemplateName())));
    const TResultPage missing = BuildResultPage(EffectsPage, w.T.T, QStringLiteral("Ручной"), sources);
    EXPECT_TRUE(missing.Filled);
    EXPECT_TRUE(DecodePageBytes(missing.Bytes).contains(EffectsPageTitle()));
    EXPECT_FALSE(DecodePageBytes(missing.Bytes).contains(QStringLiteral("Анализ эффектов факторов")));
    EXPECT_TRUE(missing.Error.contains(EffectsTemplateName())) << missing.Error.toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

} // namespace
