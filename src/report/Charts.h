#pragma once
#include "core/experiment/StepCharts.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

// The result pages' charts, painted with QPainter into images (Qt Gui only).
// Colours differ in lightness as well as in hue, so they survive grey print.
namespace Charts {

QSize DefaultSize();              // 600 x 280: beside the page margins it fits the viewer of the usual window
QColor SignificantColor();        // dark blue: significant coefficients, the largest variance
QColor PlainBarColor();           // light grey-blue: every other bar
QColor CriticalLineColor();       // dark red, dashed: tкр
QColor ShadedColor();             // the F region beyond Fкр
QColor BackgroundColor();         // white

// The frame the values are plotted in, for a chart of size.
QRectF PlotRect(QSize size);
// Where a value lands: the y of a bar chart's value (steps 3, 6; 8 uses both
// series' range), and the x of an F value on the density chart (step 10).
double ValueY(const Experiment::TStepChart& chart, double value, QSize size);
double FisherX(const Experiment::TStepChart& chart, double x, QSize size);
// The rectangle of bar i (0-based) of a bar chart.
QRectF BarRect(const Experiment::TStepChart& chart, int i, QSize size);
// The x of experiment i (0-based) on the responses chart.
double ExperimentX(const Experiment::TStepChart& chart, int i, QSize size);

QImage DrawChart(const Experiment::TStepChart& chart, QSize size = DefaultSize());
// Writes a drawn chart as PNG through a temporary file; raises EKalmira in
// Russian. Safe on any thread.
void WriteChartFile(const QImage& image, const QString& path);

} // namespace Charts
