/*
 * Draws a step's chart into an image with QPainter and writes such an image to disk as PNG.
 * DrawChart picks one of four drawing functions by the chart's type; these share the frame, the
 * bars and the critical line. Every position comes from PlotRect and the mappings ValueY, FisherX,
 * BarRect and ExperimentX, which work out the scale from the chart on each call, so no state is
 * kept between calls. The order of drawing matters, since later strokes cover earlier ones.
 */
#include "report/Charts.h"
#include "report/ChartTicks.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"
#include "core/experiment/Probability.h"
#include "core/experiment/Steps.h"
#include "core/pages/PageText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Charts {

using Experiment::TStepChart;

namespace {

// In pixels. The caption, the tick labels and the texts under the axis are fitted into these
// margins with fixed offsets, so a smaller margin needs those offsets checked too.
constexpr double LeftMargin = 58, RightMargin = 16, TopMargin = 34, BottomMargin = 34;

// NaN and infinities count as 0, which keeps them out of the scales and coordinates.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// A round step for about five ticks up to top.
double TickStep(double top)
{
    return ChartTicks::Step(top, 5);
}

// A step of 5 needs no decimals, 2.5 needs one and 0.25 needs two.
int TickDecimals(double step)
{
    return ChartTicks::Decimals(step);
}

void ResponseRange(const TStepChart& c, double& lo, double& hi);

// A bar far above all others (b0's t is often a hundred times the rest)
// would flatten them; the scale then follows the others and that bar is
// drawn broken at the top with its value written on it.
double BarScaleTop(const TStepChart& c)
{
    QList<double> values;
    for (double v : c.Values)
        values << std::max(0.0, Finite(v));
    std::sort(values.begin(), values.end(), std::greater<double>());
    // The critical value counts among the rest, so its line stays inside the plot even when all
    // bars are lower.
    double rest = c.Type == TStepChart::StudentT ? Finite(c.Critical) : 0.0;
    if (values.size() > 1)
        rest = std::max(rest, values[1]);
    // With values 100 and 8 and a critical value of 2, rest is 8 and the scale top becomes 10
    // instead of 100. YTop's headroom and rounding keep the axis below 3 * rest, so a bar that
    // passes this test is sure to reach beyond it and be drawn broken. A lone value without a
    // critical one leaves rest at 0 and sets the scale itself.
    if (!values.isEmpty() && rest > 0 && values[0] > 3 * rest)
        return rest * 1.25;
    return values.isEmpty() ? rest : std::max(values[0], rest);
}

// The value range of the y axis: 0 to a round top above every value shown.
double YTop(const TStepChart& c)
{
    double top = 0;
    if (c.Type == TStepChart::Variances || c.Type == TStepChart::StudentT)
        top = BarScaleTop(c);
    if (c.Type == TStepChart::Responses) {
        double lo, hi;
        ResponseRange(c, lo, hi);
        // Already padded and rounded to a whole step by ResponseRange.
        return hi;
    }
    if (c.Type == TStepChart::FisherDensity) {
        // The density's largest value over the x range.
        top = 0;
        // The scan has its own range and does not ask XMax: a critical value of 4 gives samples
        // from 0.03 to 12. It starts one sample right of 0, where an F density with one numerator
        // degree of freedom grows without bound.
        const double hi = std::max(Finite(c.Critical), 1.0) * 3;
        for (int i = 1; i <= 400; ++i)
            top = std::max(top, Experiment::FisherDensity(hi * i / 400, c.Df1, c.Df2));
    }
    // A chart of zeros still needs an axis of some height, as ValueY divides by it.
    if (top <= 0)
        return 1;
    // Bars carry their value above them.
    const double room = c.Type == TStepChart::FisherDensity || c.Type == TStepChart::Responses ? 1.08 : 1.2;
    // A bar top of 10 becomes 12 with the headroom; a fifth of that is 2.4, so the step is 2.5 and
    // the axis ends at 12.5.
    const double step = TickStep(top * room);
    return std::ceil(top * room / step) * step;
}

// The responses chart spans the values with a margin: differences between
// observed and predicted responses are small against the responses.
void ResponseRange(const TStepChart& c, double& lo, double& hi)
{
    lo = 0;
    hi = 0;
    // The first finite value sets both ends. Starting from 0 instead would pull zero into the
    // range and flatten the differences.
    bool any = false;
    for (const QList<double>* list : {&c.Values, &c.Second})
        for (double v : *list) {
            if (!std::isfinite(v))
                continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    // Equal values, or none at all, would give an empty range, so the margin is then at least 1.
    // Values from 50 to 60 get a margin of 2, a step of 5 and an axis from 45 to 65; a single
    // value of 20 gets 18 to 22.
    const double pad = hi > lo ? (hi - lo) * 0.2 : std::max(1.0, std::fabs(hi) * 0.1);
    const double step = TickStep(hi - lo + 2 * pad);
    lo = std::floor((lo - pad) / step) * step;
    hi = std::ceil((hi + pad) / step) * step;
}

// Bars and the density stand on zero; the responses axis alone may start elsewhere. ValueY takes
// its lower end from here, and DrawFrame must be given the same one.
double YBottom(const TStepChart& c)
{
    if (c.Type != TStepChart::Responses)
        return 0;
    double lo, hi;
    ResponseRange(c, lo, hi);
    return lo;
}

// The axis shows the critical value with room to its right and the density's tail down to a
// probability of 0.001. The statistic stretches it only while below three times the critical
// value: with a critical value of 5 and a quantile of 8, F = 10 gives an axis to 12.5, but F = 20
// leaves it at 10 and DrawFisher pins the mark to the edge.
double XMax(const TStepChart& c)
{
    const double crit = Finite(c.Critical);
    double hi = std::max(crit * 1.8, Finite(Experiment::FisherUpperQuantile(0.001, c.Df1, c.Df2)));
    const double F = Finite(c.Statistic);
    if (F > 0 && F < crit * 3)
        hi = std::max(hi, F * 1.15);
    if (!(hi > 0))
        hi = 5;
    const double step = TickStep(hi);
    return std::ceil(hi / step) * step;
}

QFont ChartFont(int pixels, bool bold = false)
{
    // Tahoma where DejaVu is not installed (Windows).
    QFont f(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma")});
    // Pixels, not points, because the text boxes are laid out in pixels and must fit whatever the
    // resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Draws the caption, the grid with its labels and the two axes. The limits must be those ValueY
// uses for the same chart, or the grid will not agree with the data; top must lie above bottom.
void DrawFrame(QPainter& p, const TStepChart& c, QSize size, double bottom, double top)
{
    const QRectF plot = PlotRect(size);
    p.setFont(ChartFont(15, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 4, size.width(), TopMargin - 8), Qt::AlignCenter, c.Caption);
    p.setFont(ChartFont(12));
    const double step = TickStep(top - bottom);
    const int decimals = TickDecimals(step);
    // Adding step repeatedly gathers rounding errors; the small allowance keeps the topmost line
    // from being lost to them.
    for (double v = bottom; v <= top + step * 1e-6; v += step) {
        const double y = plot.bottom() - (v - bottom) / (top - bottom) * plot.height();
        p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        // On an axis that starts below zero the sum may miss zero by a tiny remainder, which is
        // printed as plain 0.
        p.drawText(QRectF(0, y - 8, LeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   FixedText(std::fabs(v) < step * 1e-6 ? 0.0 : v, decimals));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
}

// Needs the frame drawn first, so that the bars cover the grid lines.
void DrawBars(QPainter& p, const TStepChart& c, QSize size, const QStringList& labels)
{
    const QRectF plot = PlotRect(size);
    for (int i = 0; i < c.Values.size(); ++i) {
        const QRectF bar = BarRect(c, i, size);
        // Marked may be shorter than Values; the bars past its end are plain.
        const bool marked = i < c.Marked.size() && c.Marked[i];
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(marked ? SignificantColor() : PlainBarColor());
        p.drawRect(bar);
        const double v = Finite(c.Values[i]);
        // BarRect stops at the top of the plot but ValueY does not, so a value beyond the scale
        // shows itself here. On an axis to 12.5 at the default size, 100 lands at y = -1450, far
        // above the plot's top at 34.
        const bool broken = ValueY(c, v, size) < plot.top();
        if (broken) {
            // Two slanted white cuts mark the bar as broken.
            p.setPen(QPen(BackgroundColor(), 3));
            // The cuts run two pixels past both sides so that they break the outline as well.
            for (double dy : {14.0, 20.0})
                p.drawLine(QPointF(bar.left() - 2, bar.top() + dy + 4), QPointF(bar.right() + 2, bar.top() + dy - 4));
        }
        p.setPen(Qt::black);
        p.setFont(ChartFont(12));
        p.drawText(QRectF(bar.center().x() - 30, plot.bottom() + 3, 60, 16), Qt::AlignCenter,
                   i < labels.size() ? labels[i] : QString::number(i + 1));
        p.setFont(ChartFont(11));
        // A broken bar ends at the plot's top, where a value above it would run into the caption.
        // It goes inside instead, just below the cuts, which reach 24 pixels down.
        const QRectF valueBox = broken ? QRectF(bar.left() - 10, bar.top() + 26, bar.width() + 20, 14)
                                       : QRectF(bar.center().x() - 35, bar.top() - 15, 70, 14);
        p.setPen(broken ? BackgroundColor() : QColor(Qt::black));
        p.drawText(valueBox, Qt::AlignCenter, FixedText(v, 2));
    }
}

void DrawCriticalLine(QPainter& p, double y, QSize size, const QString& label)
{
    const QRectF plot = PlotRect(size);
    QPen pen(CriticalLineColor(), 2, Qt::DashLine);
    p.setPen(pen);
    p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    // Named in the left margin, where no bar can hide it.
    p.setFont(ChartFont(12, true));
    // Clears a tick label that may stand at the same height; this works only after DrawFrame has
    // written the labels.
    p.fillRect(QRectF(0, y - 8, LeftMargin - 2, 16), BackgroundColor());
    p.drawText(QRectF(0, y - 8, LeftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, label);
}

void DrawVariances(QPainter& p, const TStepChart& c, QSize size)
{
    DrawFrame(p, c, size, 0, YTop(c));
    QStringList labels;
    for (int i = 1; i <= c.Values.size(); ++i)
        labels << QString::number(i);
    DrawBars(p, c, size, labels);
    const QRectF plot = PlotRect(size);
    p.setFont(ChartFont(12));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, plot.bottom() + 16, LeftMargin, 16), Qt::AlignRight, QStringLiteral("опыт"));
    // A second pass, placing the word just above the value DrawBars has written over the bar.
    for (int i = 0; i < c.Values.size() && i < c.Marked.size(); ++i) {
        if (!c.Marked[i])
            continue;
        const QRectF bar = BarRect(c, i, size);
        p.setFont(ChartFont(12, true));
        p.drawText(QRectF(bar.center().x() - 40, bar.top() - 30, 80, 16), Qt::AlignCenter,
                   QStringLiteral("max"));
    }
}

void DrawStudent(QPainter& p, const TStepChart& c, QSize size)
{
    DrawFrame(p, c, size, 0, YTop(c));
    // Names go to bars by position, with b23 before b13, so Values must come in this same order. A
    // ninth bar would get its number instead.
    DrawBars(p, c, size, {QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"),
                          QStringLiteral("b12"), QStringLiteral("b23"), QStringLiteral("b13"), QStringLiteral("b123")});
    // Drawn after the bars so that the line crosses them visibly.
    DrawCriticalLine(p, ValueY(c, c.Critical, size), size, QStringLiteral("tкр"));
}

void DrawResponses(QPainter& p, const TStepChart& c, QSize size)
{
    const QRectF plot = PlotRect(size);
    // The centre runs 9..11 on a grey band, drawn under the grid.
    if (c.Values.size() >= 11) {
        // One experiment's slot. The band starts half a slot left of the ninth point and is three
        // slots wide; with 11 values it ends exactly at the plot's right edge.
        const double step = plot.width() / c.Values.size();
        const QRectF band(ExperimentX(c, 8, size) - step / 2, plot.top(), step * 3, plot.height());
        p.fillRect(band, QColor(0xee, 0xee, 0xee));
    }
    DrawFrame(p, c, size, YBottom(c), YTop(c));
    // Separate from the band because this title has to lie over the grid, not under it.
    if (c.Values.size() >= 11) {
        p.setFont(ChartFont(12, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(ExperimentX(c, 8, size) - 20, plot.top() + 2, ExperimentX(c, 10, size) - ExperimentX(c, 8, size) + 40, 16),
                   Qt::AlignCenter, QStringLiteral("центр плана"));
    }
    p.setFont(ChartFont(12));
    for (int i = 0; i < c.Values.size(); ++i) {
        p.setPen(Qt::black);
        p.drawText(QRectF(ExperimentX(c, i, size) - 15, plot.bottom() + 3, 30, 16), Qt::AlignCenter, QString::number(i + 1));
    }
    // Draws the joining line first and the markers after it, so that they cover its corners. The x
    // positions follow the length of Values for both series, which puts a predicted response in
    // the same column as the observed one.
    auto series = [&](const QList<double>& values, const QPen& pen, bool squares, const QColor& fill) {
        QPainterPath path;
        for (int i = 0; i < values.size(); ++i) {
            const QPointF pt(ExperimentX(c, i, size), ValueY(c, Finite(values[i]), size));
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawPath(path);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        for (int i = 0; i < values.size(); ++i) {
            const QPointF pt(ExperimentX(c, i, size), ValueY(c, Finite(values[i]), size));
            squares ? p.drawRect(QRectF(pt.x() - 4, pt.y() - 4, 8, 8)) : p.drawEllipse(pt, 4.5, 4.5);
        }
    };
    series(c.Values, QPen(SignificantColor(), 2), false, SignificantColor());
    // Comes second, so where both series agree the white square lies over the filled circle.
    series(c.Second, QPen(CriticalLineColor(), 2, Qt::DashLine), true, Qt::white);
    // Legend.
    p.setFont(ChartFont(12));
    // The legend sits in the bottom margin, under the experiment numbers.
    const QPointF at(plot.left() + 10, plot.bottom() + 22);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(SignificantColor());
    p.drawEllipse(at + QPointF(4, 0), 4.5, 4.5);
    p.drawText(QRectF(at.x() + 14, at.y() - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("среднее опыта"));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at.x() + 190, at.y() - 4, 8, 8));
    p.drawText(QRectF(at.x() + 204, at.y() - 8, 240, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("расчётный отклик ŷ"));
}

// The frame goes first, then the shaded region, the curve, the x axis ticks, the critical line and
// the statistic, so the grid never crosses the shading or the marks.
void DrawFisher(QPainter& p, const TStepChart& c, QSize size)
{
    const QRectF plot = PlotRect(size);
    const double top = YTop(c);
    const double xmax = XMax(c);
    // The same mapping as ValueY with a lower end of 0, but with top worked out once. ValueY would
    // sample the density 400 times again for each of the 602 points drawn below.
    auto py = [&](double d) { return plot.bottom() - d / top * plot.height(); };
    // The rejection region: under the curve from Fкр to the right edge.
    const double crit = Finite(c.Critical);
    QPainterPath region;
    // XMax reaches at least 1.8 times a positive critical value, so this fails just when there is
    // no positive finite one. The path then stays empty and the fills draw nothing.
    if (crit > 0 && crit < xmax) {
        // The outline rises from the axis at the critical value, follows the curve to the right
        // edge and drops back to the axis.
        region.moveTo(FisherX(c, crit, size), plot.bottom());
        for (int i = 0; i <= 200; ++i) {
            const double x = crit + (xmax - crit) * i / 200;
            region.lineTo(FisherX(c, x, size), py(Experiment::FisherDensity(x, c.Df1, c.Df2)));
        }
        region.lineTo(plot.right(), plot.bottom());
        region.closeSubpath();
    }
    DrawFrame(p, c, size, 0, top);
    p.fillPath(region, ShadedColor());
    p.fillPath(region, QBrush(QColor(0x80, 0x20, 0x20), Qt::BDiagPattern));
    QPainterPath curve;
    for (int i = 0; i <= 400; ++i) {
        const double x = xmax * i / 400;
        const QPointF pt(FisherX(c, x, size), py(Experiment::FisherDensity(x, c.Df1, c.Df2)));
        i == 0 ? curve.moveTo(pt) : curve.lineTo(pt);
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    const double xstep = TickStep(xmax);
    p.setFont(ChartFont(12));
    // Has the same allowance for rounding as the grid in DrawFrame.
    for (double x = 0; x <= xmax + xstep * 1e-6; x += xstep) {
        const double px = FisherX(c, x, size);
        p.setPen(Qt::black);
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        p.drawText(QRectF(px - 25, plot.bottom() + 4, 50, 14), Qt::AlignCenter, FixedText(x, TickDecimals(xstep)));
    }
    if (crit > 0 && crit < xmax) {
        p.setPen(QPen(CriticalLineColor(), 2, Qt::DashLine));
        p.drawLine(QPointF(FisherX(c, crit, size), plot.top()), QPointF(FisherX(c, crit, size), plot.bottom()));
        p.setFont(ChartFont(12, true));
        p.drawText(QRectF(FisherX(c, crit, size) + 4, plot.top() + 2, 120, 16), Qt::AlignLeft, QStringLiteral("Fкр"));
    }
    const double F = Finite(c.Statistic);
    // A statistic beyond the axis is drawn at its right edge, and the arrow in its label tells
    // that the true place lies further on.
    const double fx = FisherX(c, std::min(F, xmax), size);
    p.setPen(QPen(SignificantColor(), 3));
    // Starts 20 pixels down, which leaves the strip above free for the critical value's label.
    p.drawLine(QPointF(fx, plot.top() + 20), QPointF(fx, plot.bottom()));
    p.setFont(ChartFont(12, true));
    const QString label = (F > xmax ? QStringLiteral("F = %1 →") : QStringLiteral("F = %1")).arg(FixedText(F, Experiment::FisherDecimals));
    // In the right half the label goes left of the line so that it stays in the image: at the
    // default right edge, 584, it spans 420 to 580.
    const bool left = fx > plot.center().x();
    p.drawText(QRectF(left ? fx - 164 : fx + 4, plot.top() + 20, 160, 16), (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, label);
}

} // namespace

QSize DefaultSize() { return {600, 280}; }
QColor SignificantColor() { return QColor(0x1f, 0x3a, 0x93); }
QColor PlainBarColor() { return QColor(0xc6, 0xd0, 0xea); }
QColor CriticalLineColor() { return QColor(0xb0, 0x10, 0x10); }
QColor ShadedColor() { return QColor(0xe0, 0x90, 0x90); }
QColor BackgroundColor() { return Qt::white; }

// The area between the axes, from which every mapping starts: 526 by 212 pixels at the default
// size. An image has to be larger than 74 by 68 to have one at all.
QRectF PlotRect(QSize size)
{
    return QRectF(LeftMargin, TopMargin, size.width() - LeftMargin - RightMargin, size.height() - TopMargin - BottomMargin);
}

// The result is not clamped: a value above the scale gives a y above the plot, and DrawBars relies
// on this to find broken bars. YTop and ResponseRange keep hi above lo.
double ValueY(const TStepChart& chart, double value, QSize size)
{
    const QRectF plot = PlotRect(size);
    const double lo = YBottom(chart), hi = YTop(chart);
    return plot.bottom() - (Finite(value) - lo) / (hi - lo) * plot.height();
}

// Not clamped either; DrawFisher limits the statistic before it asks.
double FisherX(const TStepChart& chart, double x, QSize size)
{
    const QRectF plot = PlotRect(size);
    return plot.left() + x / XMax(chart) * plot.width();
}

QRectF BarRect(const TStepChart& chart, int i, QSize size)
{
    const QRectF plot = PlotRect(size);
    const int n = std::max<int>(1, chart.Values.size());
    const double slot = plot.width() / n;
    // Negative values and an index past the end give a bar of no height, and one too tall is cut
    // at the plot's top.
    const double y = std::max(plot.top(), ValueY(chart, std::max(0.0, i < chart.Values.size() ? Finite(chart.Values[i]) : 0.0), size));
    // A bar takes 64% of its slot with 18% free on either side, so its centre is the slot's
    // middle, where ExperimentX puts a point.
    return QRectF(plot.left() + slot * i + slot * 0.18, y, slot * 0.64, plot.bottom() - y);
}

double ExperimentX(const TStepChart& chart, int i, QSize size)
{
    const QRectF plot = PlotRect(size);
    // At least one slot, so an empty chart does not divide by zero.
    const int n = std::max<int>(1, chart.Values.size());
    return plot.left() + plot.width() / n * (i + 0.5);
}

QImage DrawChart(const TStepChart& chart, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill must come before any drawing.
    image.fill(BackgroundColor());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    switch (chart.Type) {
    case TStepChart::Variances: DrawVariances(p, chart, size); break;
    case TStepChart::StudentT: DrawStudent(p, chart, size); break;
    case TStepChart::Responses: DrawResponses(p, chart, size); break;
    case TStepChart::FisherDensity: DrawFisher(p, chart, size); break;
    // Leaves an image of plain background.
    case TStepChart::None: break;
    }
    return image;
}

void WriteChartFile(const QImage& image, const QString& path)
{
    // Encoding in memory first gives the full byte count, against which the write is checked.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // zlib's fastest level: a flat-coloured chart comes out nearly as small
    // and is encoded in about half the time.
    image.save(&buffer, "PNG", 80);
    // A chart is drawn again whenever its page is: written in place.
    QFile f(path);
    // QFile buffers what it is given; the flush brings a failure such as a full disk to light
    // here, where it can still be raised, and not at the silent close.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw EKalmira(QStringLiteral("Не удалось записать график «%1»: %2.")
                           .arg(QDir::toNativeSeparators(path), FileErrorText(f)));
}

} // namespace Charts
