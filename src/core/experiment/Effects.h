#pragma once
#include "core/experiment/Steps.h"
#include "core/pages/PageText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The effects analysis of a finished work, as DOE software shows a two-level
// factorial: effects and their half-normal plot, main-effect and interaction
// means, the cube, residuals, R² and the curvature test at the centre. Every
// number comes from the step tables tables[1..10]; nothing is stored back.
namespace Experiment {

constexpr int EffectCount = PlanColumns - 1;          // b1..b123
constexpr int FactorCount = 3;                        // x1, x2, x3
constexpr int CentreRuns = Experiments - TwoLevelRuns; // runs 9..11
constexpr int Measurements = Experiments * Replicates; // every y_ui, 55

// The page's plots, written beside "Temp.htm" under these names; the
// template's <img> tags name them in this order.
enum class TEffectsPlot { HalfNormal, MainEffects, Interactions, Cube, Residuals, NormalQQ };
constexpr int EffectsPlotCount = 6;
inline constexpr char HalfNormalPlotFile[] = "Temp11a.png";
inline constexpr char MainEffectsPlotFile[] = "Temp11b.png";
inline constexpr char InteractionsPlotFile[] = "Temp11c.png";
inline constexpr char CubePlotFile[] = "Temp11d.png";
inline constexpr char ResidualsPlotFile[] = "Temp11e.png";
inline constexpr char NormalQQPlotFile[] = "Temp11f.png";
QString EffectsPlotFile(TEffectsPlot plot);
// All six in the order of TEffectsPlot, which is their order on the page.
QStringList EffectsPlotFiles();
// The page's template in "Сообщения": "~Анализ эффектов.htm".
QString EffectsTemplateName();

// One effect of the plan: the change of the mean response from level −1 to +1.
struct TEffect {
    QString Name;          // "x1", "x1x2", ... in the planning matrix's column order
    QString Coefficient;   // "b1", "b12", ...
    double B = 0;          // the coefficient, step 4
    double Value = 0;      // 2·b
    double T = 0;          // step 5
    bool Significant = false; // t > tкр, as the page of step 6 decides
};

// Mean response of the eight two-level runs at each level of one factor.
struct TMainEffect {
    QString Name;          // "x1"
    double Low = 0;        // at −1
    double High = 0;       // at +1
};

// Means at the 2×2 level combinations of two factors; First runs along the
// plot's axis, each level of Second gives a line.
struct TInteraction {
    QString Name;          // "x1x2"
    QString First;         // "x1"
    QString Second;        // "x2"
    double Means[2][2] = {}; // [level of Second][level of First], index 0 is −1, 1 is +1
};

// A run of the 2³ plan at its corner of the cube.
struct TCubeCorner {
    int Run = 0;           // 1..8
    int Level[FactorCount] = {}; // −1 or +1 for x1, x2, x3 (0 when the plan cell holds neither sign)
    double Mean = 0;       // ȳu
};

struct THalfNormalPoint {
    QString Name;
    double Abs = 0;        // |effect|
    double Quantile = 0;   // Φ⁻¹(0.5 + 0.5·(i − 0.5)/m)
    bool Significant = false;
};

struct TQQPoint {
    double Deviation = 0;  // y_ui − ȳu
    double Quantile = 0;   // Φ⁻¹((i − 0.375)/(n + 0.25))
};

struct TEffects {
    std::array<TEffect, EffectCount> Effects;
    double Critical = 0;             // tкр, step 6
    double CoefficientVariance = 0;  // s²{bj} of b1..b123, step 5
    double ReproducibilityVariance = 0; // s²воспр, step 5

    std::array<TMainEffect, FactorCount> Main;
    std::array<TInteraction, 3> Interactions; // x1x2, x1x3, x2x3
    std::array<TCubeCorner, TwoLevelRuns> Cube;
    double FactorialMean = 0;        // ȳф, mean of ȳ1..ȳ8
    double CentreMean = 0;           // ȳц, mean of ȳ9..ȳ11

    // Ascending |effect|, non-finite effects left out.
    QList<THalfNormalPoint> HalfNormal;
    double HalfNormalLine = 0;       // 2·tкр·√s²{bj}: an effect beyond it has t > tкр

    std::array<double, Experiments> Residuals = {}; // ȳu − ŷu
    QList<TQQPoint> NormalQQ;        // ascending deviations, non-finite ones left out
    // The reference line of the Q–Q plot through its quartiles:
    // deviation = QQIntercept + QQSlope·quantile.
    double QQIntercept = 0;
    double QQSlope = 0;

    int Terms = 0;                   // L, the equation's terms (step 7)
    double RSquared = 0;
    double AdjustedRSquared = 0;

    double CurvatureT = 0;           // (ȳц − ȳф) / √(s²воспр·(1/15 + 1/40)), f = 44
    double CurvatureP = 0;           // two-sided
    bool CurvatureSignificant = false; // p < 0.05

    // The texts the page and the plots show.
    std::array<QString, EffectCount> EffectTexts; // 2·b, three decimals
    QString RSquaredText;            // "R² = 0,9876"
    QString AdjustedRSquaredText;    // "R² скорр. = 0,9812"
    QString CurvatureText;           // "Кривизна: t = −1,2345"
    QString CurvaturePText;          // "p = 0,2234", "p < 0,0001"
    QString CurvatureAdequacyText;   // what the curvature means for the adequacy verdict
    QString CurvatureModelText;      // and for a second-order model
};

// A number as this page shows it: fixed decimals, a real minus sign (U+2212),
// no sign on a value that rounds to zero, "—" for a value that is not finite.
QString SignedFixedText(double v, int decimals);

// The analysis of a work whose steps 2..8 are done, from tables[2] and
// tables[4..8]. Damaged or empty tables give NaN where a value cannot be
// had, and "—" in its text; nothing raises.
TEffects ComputeEffects(TStepTable* const* tables);

// The values of EffectsTemplateName() in its marker order: per effect b, 2·b,
// t and the verdict; tкр; the half-normal line; the two R² texts; L; ȳф and
// ȳц; the curvature t and p texts; the two curvature sentences.
PageValues EffectsPageValues(const TEffects& effects);

} // namespace Experiment
