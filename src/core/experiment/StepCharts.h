#pragma once
#include <QList>
#include <QString>

class TStepTable;

// What the charts of the result pages show, as numbers: the work computes
// them, a drawing library paints them into the PNG files the pages refer to.
namespace Experiment {

struct TStepChart {
    enum Kind { None, Variances, StudentT, Responses, FisherDensity };
    Kind Type = None;
    int Step = 0;
    QList<double> Values;   // variances, |t| of b0..b7, or the row means
    QList<double> Second;   // the predicted responses (Responses)
    QList<bool> Marked;     // the largest variance, the significant coefficients
    double Critical = 0;    // Gкр, tкр or Fкр
    double Statistic = 0;   // G or F
    double Df1 = 0;         // f1 of F(f1, f2)
    double Df2 = 0;
    QString Caption;        // the line under the chart
};

// The chart file of step's page beside "Temp.htm" ("Temp3.png"), "" for a
// step without a chart (only 3, 6, 8 and 10 have one).
QString StepChartFile(int step);
// The chart of a reached step from its tables; cochranCritical is the Gкр the
// page shows. Type None for a step without a chart.
TStepChart StepChart(int step, TStepTable* const* tables, double cochranCritical);

} // namespace Experiment
