#pragma once
#include "core/experiment/Effects.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

#include <utility>

class QPainter;

// The plots of the effects analysis page, painted like the step charts
// (report/Charts): the same fonts and colours, lines and markers that tell
// the series apart in grey print, at most 600 pixels wide.
namespace EffectsCharts {

using Experiment::TEffects;
using Experiment::TEffectsPlot;

// The size each plot is drawn at; the page's <img> tags give the same.
QSize PlotSize(TEffectsPlot plot);

// Where things land, for a plot of the given size.
// Point i of effects.HalfNormal (|effect| across, half-normal quantile up).
QPointF HalfNormalPoint(const TEffects& effects, int i, QSize size);
// The x of the line |effect| = 2·tкр·√s²{bj}.
double HalfNormalLineX(const TEffects& effects, QSize size);
// A point of the plan's cube in its oblique projection; levels −1..+1.
QPointF CubePoint(double x1, double x2, double x3, QSize size);
// Point i of effects.NormalQQ (normal quantile across, deviation up).
QPointF NormalQQPoint(const TEffects& effects, int i, QSize size);

// Paints one plot on p over the rectangle (0, 0, size).
void PaintPlot(QPainter& p, TEffectsPlot plot, const TEffects& effects, QSize size);
// One plot as an image of PlotSize(plot), or of the size given.
QImage DrawPlot(TEffectsPlot plot, const TEffects& effects, QSize size = QSize());

// Half-normal plot of the seven |effects| with the line of significance;
// significant effects filled and named.
QImage DrawHalfNormal(const TEffects& effects);
// Main effects: a panel per factor, the means at −1 and +1 joined, the
// centre mean as a diamond.
QImage DrawMainEffects(const TEffects& effects);
// Interactions X1X2, X1X3, X2X3: the first factor across, a line per level
// of the second (dashed with squares at −1, solid with dots at +1).
QImage DrawInteractions(const TEffects& effects);
// The cube of the 2³ plan with the run means at its corners and the centre mean.
QImage DrawCube(const TEffects& effects);
// Residuals ȳu − ŷu of the eleven runs about a zero line.
QImage DrawResiduals(const TEffects& effects);
// Normal Q–Q plot of the 55 deviations with the line through their quartiles.
QImage DrawNormalQQ(const TEffects& effects);

// Every plot of the page with the file name its template refers to, in the
// order of Experiment::EffectsPlotFiles().
QList<std::pair<QString, QImage>> DrawEffectsPlots(const TEffects& effects);

} // namespace EffectsCharts
