/*
 * Turns the step tables into the data of a chart: plotted values, marks, a statistic with its
 * critical value, and a caption. Nothing is drawn here. Both functions switch on the step number
 * and must cover the same steps, 3, 6, 8 and 10; other steps give an empty file name and a chart
 * with just its step set. A chart also reads tables of earlier steps, so those must already be
 * filled.
 */
#include "core/experiment/StepCharts.h"
#include "core/experiment/Steps.h"
#include "core/pages/PageText.h"
#include "core/tables/StepTable.h"

#include <algorithm>

namespace Experiment {

QString StepChartFile(int step)
{
    switch (step) {
    case 3: case 6: case 8: case 10: return QStringLiteral("Temp%1.png").arg(step);
    default: return {};
    }
}

TStepChart StepChart(int step, TStepTable* const* tables, double cochranCritical)
{
    TStepChart c;
    c.Step = step;
    switch (step) {
    case 3: {
        c.Type = TStepChart::Variances;
        const TStepTable& t2 = *tables[2];
        double largest = 0;
        for (int r = 1; r <= Experiments; ++r) {
            c.Values << t2.Cells[VarianceColumn][r];
            largest = std::max(largest, t2.Cells[VarianceColumn][r]);
        }
        // Only the first of equal largest variances is marked, as G takes one.
        bool marked = false;
        for (double v : c.Values) {
            // With variances 0.2, 0.5, 0.5 the marks are false, true, false; when no variance is
            // above 0, nothing is marked.
            const bool m = !marked && largest > 0 && v == largest;
            marked = marked || m;
            c.Marked << m;
        }
        c.Statistic = tables[3]->Cells[3][0];
        c.Critical = cochranCritical;
        c.Caption = QStringLiteral("Дисперсии опытов; G = %1, Gкр = %2")
                        .arg(FixedText(c.Statistic, 3), FixedText(c.Critical, 3));
        break;
    }
    case 6: {
        c.Type = TStepChart::StudentT;
        c.Critical = tables[6]->Cells[0][0];
        for (int j = 1; j <= PlanColumns; ++j) {
            c.Values << tables[5]->Cells[0][j];
            // Strict, as in the step 6 grid of the self-check: a t equal to the critical value
            // stays unmarked.
            c.Marked << (tables[5]->Cells[0][j] > c.Critical);
        }
        c.Df2 = ReproducibilityDf;
        c.Caption = QStringLiteral("|t| коэффициентов и tкр = %1 (f = %2)")
                        .arg(FloatText(c.Critical)).arg(ReproducibilityDf);
        break;
    }
    case 8: {
        c.Type = TStepChart::Responses;
        // Starts at 1 because row 0 of table 8 holds the adequacy variance, which step 10 divides.
        for (int r = 1; r <= Experiments; ++r) {
            c.Values << tables[2]->Cells[MeanColumn][r];
            c.Second << tables[8]->Cells[0][r];
        }
        c.Caption = QStringLiteral("Среднее опыта и расчётный отклик");
        break;
    }
    case 10: {
        c.Type = TStepChart::FisherDensity;
        // The same quotient as the self-check's F, so chart and check agree.
        c.Statistic = tables[8]->Cells[0][0] / tables[5]->Cells[1][0];
        c.Critical = tables[9]->Cells[0][0];
        c.Df1 = tables[9]->Cells[24][24];
        c.Df2 = ReproducibilityDf;
        c.Caption = QStringLiteral("Плотность F(%1, %2); F = %3, Fкр = %4")
                        .arg(FixedText(c.Df1, 0)).arg(ReproducibilityDf)
                        .arg(FixedText(c.Statistic, FisherDecimals), FixedText(c.Critical, FisherDecimals));
        break;
    }
    default: break;
    }
    return c;
}

} // namespace Experiment
