/*
 * Paints the plots of an effects analysis (half-normal, main effects, interactions, cube,
 * residuals, normal Q–Q) with QPainter. DrawPlot fills an image with the background colour and
 * calls PaintPlot, which picks a painter by the plot's kind; each painter derives its frame and
 * scales afresh from the size and the data. The public point functions rebuild the same geometry
 * from the same arguments, and the painters place their marks through them, so a caller asking for
 * a position gets the painted one. Nothing is stored between calls, but the painter's pen, brush
 * and font carry over from one helper to the next, so set them before drawing. Markers and
 * segments with a non-finite coordinate are skipped.
 */
#include "report/EffectsCharts.h"
#include "report/ChartTicks.h"
#include "core/pages/PageText.h"
#include "report/Charts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace EffectsCharts {

using Experiment::SignedFixedText;

namespace {

// The step charts' margins: tick labels at the left, the caption on top.
constexpr double LeftMargin = 58, RightMargin = 16, TopMargin = 34;
// Panels of the main-effects and interaction plots: their names under the caption.
constexpr double PanelTop = 56, PanelGap = 14;

const QColor GridColor(0xdd, 0xdd, 0xdd);
const QColor BandColor(0xee, 0xee, 0xee);

// Sizes are in pixels, not points, because the text boxes below are laid out in fixed pixels and
// must fit the text whatever the resolution of the device.
QFont ChartFont(int pixels, bool bold = false)
{
    // Tahoma where DejaVu is not installed (Windows).
    QFont f(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A value axis: Lo..Hi in steps of Step, Decimals for its labels.
struct TScale {
    double Lo = 0, Hi = 1, Step = 0.2;
    int Decimals = 1;
    // Y is flipped, since painter coordinates grow downwards: Lo lands on the bottom edge and Hi
    // on the top. With Lo 0, Hi 1 and a frame of height 226 whose bottom is at 260, 0.5 lands at
    // 147. Both mappings divide by Hi - Lo, so Hi must differ from Lo, which ScaleOf ensures. A
    // NaN value gives a NaN coordinate, which the drawing helpers skip.
    double Y(double v, const QRectF& r) const { return r.bottom() - (v - Lo) / (Hi - Lo) * r.height(); }
    double X(double v, const QRectF& r) const { return r.left() + (v - Lo) / (Hi - Lo) * r.width(); }
};

// A round step for five to eight ticks over range.
double TickStep(double range)
{
    return ChartTicks::Step(range, 6);
}

int TickDecimals(double step)
{
    return ChartTicks::Decimals(step);
}

// A scale over the finite values with a margin of pad (a share of their
// range) on each side; fromZero keeps 0 as its bottom.
TScale ScaleOf(const QList<double>& values, double pad, bool fromZero = false)
{
    double lo = 0, hi = 0;
    // Tells whether a finite value has been seen; the first one seeds both ends, so the initial
    // zeros do not stretch the range.
    bool any = false;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    // Expects non-negative values, such as absolute effects and half-normal quantiles.
    if (fromZero)
        lo = 0;
    // No finite value, or all of them equal: a range is made up around the value, at least 1 to
    // each side. A lone 5 gives 4..6, a lone 50 gives 45..55, and an empty list gives -1..1, or
    // 0..1 with fromZero.
    if (!any || !(hi > lo)) {
        const double half = std::max(1.0, std::fabs(hi) * 0.1);
        lo = fromZero ? 0 : hi - half;
        hi = hi + half;
    } else {
        const double margin = (hi - lo) * pad;
        lo = fromZero ? 0 : lo - margin;
        hi += margin;
    }
    TScale s;
    s.Step = TickStep(hi - lo);
    // Both ends move outwards to multiples of the step, so ticks counted from Lo fall on round
    // numbers and zero is a tick whenever it is in range. Values 2.1..7.4 with pad 0.12 widen to
    // 1.464..8.036; were the step 1, the axis would run from 1 to 9.
    s.Lo = std::floor(lo / s.Step) * s.Step;
    s.Hi = std::ceil(hi / s.Step) * s.Step;
    // Keeps the divisor in TScale::X and TScale::Y above zero even if rounding brings both ends to
    // the same multiple.
    if (!(s.Hi > s.Lo))
        s.Hi = s.Lo + s.Step;
    s.Decimals = TickDecimals(s.Step);
    return s;
}

QString TickText(double v, const TScale& s)
{
    // Ticks are reached by repeated addition, so the one at zero may hold a tiny residue such as
    // -3e-17. Anything under a millionth of a step is taken as exact zero, so that the residue's
    // sign cannot reach the label.
    return SignedFixedText(std::fabs(v) < s.Step * 1e-6 ? 0.0 : v, s.Decimals);
}

// Infinities fail as well as NaN, so this also stops a mark whose value has no finite place on the
// axis.
bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

void DrawCaption(QPainter& p, QSize size, const QString& text)
{
    p.setFont(ChartFont(15, true));
    p.setPen(Qt::black);
    // The box spans y 4 to 30, which leaves a gap above the plot frames, the highest of which
    // starts at 34.
    p.drawText(QRectF(0, 4, size.width(), TopMargin - 8), Qt::AlignCenter, text);
}

// Grid lines and, when labelled, the tick labels left of the frame.
void DrawYGrid(QPainter& p, const QRectF& r, const TScale& s, bool labels)
{
    p.setFont(ChartFont(12));
    // The slack of a millionth of a step keeps the last tick: adding 0.1 three times gives
    // slightly more than 0.3, and a plain comparison with Hi would drop it.
    for (double v = s.Lo; v <= s.Hi + s.Step * 1e-6; v += s.Step) {
        const double y = s.Y(v, r);
        p.setPen(QPen(GridColor, 1));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        if (labels) {
            p.setPen(Qt::black);
            // The box is 16 pixels high and centred on the grid line; it ends 6 pixels left of the
            // frame, so with the usual left margin of 58 a label has 52 pixels.
            p.drawText(QRectF(0, y - 8, r.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, TickText(v, s));
        }
    }
}

void DrawXTicks(QPainter& p, const QRectF& r, const TScale& s)
{
    p.setFont(ChartFont(12));
    // The same slack as in DrawYGrid, for the same rounding of the summed steps.
    for (double v = s.Lo; v <= s.Hi + s.Step * 1e-6; v += s.Step) {
        const double x = s.X(v, r);
        p.setPen(QPen(GridColor, 1));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 4));
        // Low enough to stay clear of the y axis's bottom label at the corner.
        p.drawText(QRectF(x - 25, r.bottom() + 6, 50, 14), Qt::AlignCenter, TickText(v, s));
    }
}

void DrawAxesLines(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topLeft());
}

// A title along the left edge, read from the bottom up.
void DrawYTitle(QPainter& p, const QRectF& r, const QString& text)
{
    // The translation and rotation would otherwise apply to everything drawn afterwards; restore
    // also brings back the font and pen.
    p.save();
    p.setFont(ChartFont(12));
    p.setPen(Qt::black);
    p.translate(12, r.center().y());
    p.rotate(-90);
    // After the turn the local x axis runs up the page, so the box's width is the frame's height
    // and its centre is the translated origin.
    p.drawText(QRectF(-r.height() / 2, -8, r.height(), 16), Qt::AlignCenter, text);
    p.restore();
}

void DrawXTitle(QPainter& p, const QRectF& r, const QString& text)
{
    p.setFont(ChartFont(12));
    p.setPen(Qt::black);
    // Starts 20 pixels below the frame, where the row of tick labels ends (6 + 14).
    p.drawText(QRectF(r.left(), r.bottom() + 20, r.width(), 16), Qt::AlignCenter, text);
}

enum class TMarker { Dot, Hollow, Square, Diamond };

// The markers: a dark dot, a white circle, a white square and a white
// diamond with a dark red edge (the centre of the plan).
void DrawMarker(QPainter& p, QPointF at, TMarker m, double r = 4.5)
{
    if (!Finite(at))
        return;
    switch (m) {
    case TMarker::Dot:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Charts::SignificantColor());
        p.drawEllipse(at, r, r);
        break;
    case TMarker::Hollow:
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(at, r, r);
        break;
    case TMarker::Square:
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case TMarker::Diamond: {
        // Drawn 2 pixels larger than the other markers, because a diamond of the same half-width
        // covers less area than a circle.
        const double d = r + 2;
        p.setPen(QPen(Charts::CriticalLineColor(), 2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({at + QPointF(0, -d), at + QPointF(d, 0), at + QPointF(0, d), at + QPointF(-d, 0)}));
        break;
    }
    }
    // Reset so that rectangles and ellipses drawn later are outlines and do not cover what lies
    // beneath them.
    p.setBrush(Qt::NoBrush);
}

// Skips the whole line if either end is non-finite, so a missing mean leaves a gap and not a stray
// stroke.
void DrawSegment(QPainter& p, QPointF a, QPointF b, const QPen& pen)
{
    if (!Finite(a) || !Finite(b))
        return;
    p.setPen(pen);
    p.drawLine(a, b);
}

// A legend entry: a short line sample (when pen is given), the marker, the text.
double DrawLegendItem(QPainter& p, QPointF at, TMarker m, const QPen* pen, const QString& text)
{
    // at is the left end of the entry on its middle line. The result is the x for the next entry,
    // 18 pixels after the text: without a pen, an entry at x 68 with text 60 wide puts the text at
    // 84 and returns 162.
    double x = at.x();
    if (pen) {
        p.setPen(*pen);
        p.drawLine(QPointF(x, at.y()), QPointF(x + 24, at.y()));
        DrawMarker(p, QPointF(x + 12, at.y()), m);
        x += 30;
    } else {
        DrawMarker(p, QPointF(x + 6, at.y()), m);
        x += 16;
    }
    p.setFont(ChartFont(12));
    p.setPen(Qt::black);
    const double w = QFontMetricsF(p.font()).horizontalAdvance(text);
    p.drawText(QRectF(x, at.y() - 8, w + 4, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    return x + w + 18;
}

// Text in a white box, so that lines behind it do not cross it.
void DrawBoxedText(QPainter& p, const QRectF& box, int align, const QString& text)
{
    // The box is widened by 2 pixels at each side and filled with the same white the image has, so
    // it shows only where it interrupts a line. Pen and font are the caller's.
    p.fillRect(box.adjusted(-2, 0, 2, 0), Qt::white);
    p.drawText(box, align, text);
}

// ---- Half-normal plot ----

QRectF HalfNormalRect(QSize size)
{
    // The 40 pixels at the bottom hold the tick labels and the axis title, which ends 36 pixels
    // below the frame.
    return QRectF(LeftMargin, TopMargin, size.width() - LeftMargin - RightMargin, size.height() - TopMargin - 40);
}

TScale HalfNormalXScale(const TEffects& e)
{
    // The significance line takes part in the range, so it stays inside the frame even when every
    // effect is smaller. A non-finite line is ignored by ScaleOf.
    QList<double> values{e.HalfNormalLine};
    for (const auto& pt : e.HalfNormal)
        values << pt.Abs;
    return ScaleOf(values, 0.1, true);
}

// The caption, grid, ticks, axes and axis titles of a plot of points.
void DrawScatterFrame(QPainter& p, QSize size, const QRectF& r, const TScale& xs, const TScale& ys,
                      const QString& caption, const QString& yTitle, const QString& xTitle)
{
    // The order matters: the grid comes first so that the black axes cover its ends, and the
    // callers add their points on top.
    DrawCaption(p, size, caption);
    DrawYGrid(p, r, ys, true);
    DrawXTicks(p, r, xs);
    DrawAxesLines(p, r);
    DrawYTitle(p, r, yTitle);
    DrawXTitle(p, r, xTitle);
}

TScale HalfNormalYScale(const TEffects& e)
{
    QList<double> values;
    for (const auto& pt : e.HalfNormal)
        values << pt.Quantile;
    return ScaleOf(values, 0.12, true);
}

void PaintHalfNormal(QPainter& p, const TEffects& e, QSize size)
{
    const QRectF r = HalfNormalRect(size);
    const TScale xs = HalfNormalXScale(e), ys = HalfNormalYScale(e);
    DrawScatterFrame(p, size, r, xs, ys, QStringLiteral("Полунормальный график эффектов"),
                     QStringLiteral("квантиль"), QStringLiteral("|Э| — модуль эффекта"));

    // The line of significance, named beside its foot where only
    // insignificant (small) effects could be, and they lie left of it.
    const double lx = HalfNormalLineX(e, size);
    // HalfNormalLineX passes a non-finite limit through, and then both the line and its label are
    // left out.
    if (std::isfinite(lx)) {
        p.setPen(QPen(Charts::CriticalLineColor(), 2, Qt::DashLine));
        p.drawLine(QPointF(lx, r.top()), QPointF(lx, r.bottom()));
        p.setFont(ChartFont(12, true));
        const QString label = QStringLiteral("2·tкр·s{b} = ") + SignedFixedText(e.HalfNormalLine, 3);
        const double w = QFontMetricsF(p.font()).horizontalAdvance(label) + 4;
        // The label goes to the right of the line if it fits in the frame, otherwise to the left.
        // With the frame ending at 584, a line at 500 and a label 100 wide would reach 606, so the
        // box starts at 394 instead.
        const bool right = lx + 6 + w <= r.right();
        const QRectF box(right ? lx + 6 : lx - 6 - w, r.bottom() - 22, w, 16);
        DrawBoxedText(p, box, (right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, label);
    }

    for (int i = 0; i < e.HalfNormal.size(); ++i)
        DrawMarker(p, HalfNormalPoint(e, i, size), e.HalfNormal[i].Significant ? TMarker::Dot : TMarker::Hollow, 5);
    // Names of the significant effects, left of their points (the points
    // rise to the right, so the left is free), or right near the axis.
    p.setFont(ChartFont(12, true));
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    // A second pass, after all markers are down, so that no marker drawn later covers a name.
    for (int i = 0; i < e.HalfNormal.size(); ++i) {
        if (!e.HalfNormal[i].Significant)
            continue;
        const QPointF at = HalfNormalPoint(e, i, size);
        if (!Finite(at))
            continue;
        const QString name = e.HalfNormal[i].Name;
        const double w = fm.horizontalAdvance(name) + 4;
        // The name needs its width plus a 9-pixel gap on the left, clear of the axis. With the
        // frame starting at 58, a point at 90 and a name 30 wide would begin at 51, so it goes to
        // the right, at 99.
        const bool left = at.x() - 9 - w >= r.left() + 2;
        const QRectF box(left ? at.x() - 9 - w : at.x() + 9, at.y() - 8, w, 16);
        DrawBoxedText(p, box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    }

    // Legend in the upper left, which the rising points leave empty.
    QPointF at(r.left() + 10, r.top() + 12);
    at.setX(DrawLegendItem(p, at, TMarker::Dot, nullptr, QStringLiteral("значимый")));
    DrawLegendItem(p, at, TMarker::Hollow, nullptr, QStringLiteral("незначимый"));
}

// ---- Panels: main effects and interactions ----

QRectF PanelRect(QSize size, int i, int count, double bottomMargin)
{
    // Panels share what the outer margins and the gaps leave. Three panels in 600 pixels are (600
    // - 58 - 16 - 28) / 3 = 166 wide and start at 58, 238 and 418; the last ends at 584, at the
    // right margin.
    const double width = (size.width() - LeftMargin - RightMargin - PanelGap * (count - 1)) / count;
    return QRectF(LeftMargin + i * (width + PanelGap), PanelTop, width, size.height() - PanelTop - bottomMargin);
}

// Level −1..+1 across a panel, with room at both ends.
double PanelX(const QRectF& r, double level) { return r.left() + r.width() * (0.5 + 0.34 * level); }

void DrawPanelFrame(QPainter& p, const QRectF& r, const TScale& s, bool labels, const QString& title)
{
    DrawYGrid(p, r, s, labels);
    p.setPen(QPen(Qt::black, 1));
    // The frame is drawn after the grid and must stay hollow, or it would paint over the grid
    // lines.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.setFont(ChartFont(13, true));
    p.drawText(QRectF(r.left(), PanelTop - 20, r.width(), 18), Qt::AlignCenter, title);
}

void DrawLevelTicks(QPainter& p, const QRectF& r, const QList<double>& levels, const QString& factor)
{
    p.setFont(ChartFont(12));
    p.setPen(Qt::black);
    for (double level : levels) {
        const double x = PanelX(r, level);
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 4));
        // Only the sign of the level is used, so any negative level reads as −1 and any positive
        // one as +1.
        const QString text = level < 0 ? QStringLiteral("−1") : level > 0 ? QStringLiteral("+1") : QStringLiteral("0");
        p.drawText(QRectF(x - 20, r.bottom() + 4, 40, 14), Qt::AlignCenter, text);
    }
    // The factor's name takes the room between the two end ticks, where a tick at 0 would also
    // stand. PaintMainEffects has that tick, so it passes an empty name and shows the factor in
    // the panel title instead.
    if (!factor.isEmpty()) {
        p.setFont(ChartFont(12, true));
        p.drawText(QRectF(PanelX(r, -0.5), r.bottom() + 4, PanelX(r, 0.5) - PanelX(r, -0.5), 14), Qt::AlignCenter, factor);
    }
}

// Room below the panels for the level ticks and one legend row, which is centred 32 pixels down
// and reaches 40.
constexpr double MainBottom = 46;

void PaintMainEffects(QPainter& p, const TEffects& e, QSize size)
{
    DrawCaption(p, size, QStringLiteral("Главные эффекты: средний отклик на уровнях факторов"));
    // The centre mean and the overall mean join the range, because both are drawn in each panel
    // and could lie outside the level means.
    QList<double> values{e.CentreMean, e.FactorialMean};
    for (const auto& m : e.Main)
        values << m.Low << m.High;
    // One scale serves all panels, so slopes can be compared between factors, and only the first
    // panel needs tick labels.
    const TScale s = ScaleOf(values, 0.12);
    const QPen line(Charts::SignificantColor(), 2);
    const QPen mean(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine);
    for (int f = 0; f < Experiment::FactorCount; ++f) {
        const QRectF r = PanelRect(size, f, Experiment::FactorCount, MainBottom);
        DrawPanelFrame(p, r, s, f == 0, e.Main[f].Name);
        DrawLevelTicks(p, r, {-1, 0, 1}, QString());
        // The mean line comes before the effect line and the markers, so that they lie on top of
        // it.
        DrawSegment(p, QPointF(r.left(), s.Y(e.FactorialMean, r)), QPointF(r.right(), s.Y(e.FactorialMean, r)), mean);
        const QPointF low(PanelX(r, -1), s.Y(e.Main[f].Low, r)), high(PanelX(r, 1), s.Y(e.Main[f].High, r));
        DrawSegment(p, low, high, line);
        DrawMarker(p, low, TMarker::Dot);
        DrawMarker(p, high, TMarker::Dot);
        DrawMarker(p, QPointF(PanelX(r, 0), s.Y(e.CentreMean, r)), TMarker::Diamond);
    }
    const QRectF r0 = PanelRect(size, 0, Experiment::FactorCount, MainBottom);
    QPointF at(r0.left(), r0.bottom() + 32);
    at.setX(DrawLegendItem(p, at, TMarker::Dot, nullptr, QStringLiteral("среднее на уровне")));
    at.setX(DrawLegendItem(p, at, TMarker::Diamond, nullptr, QStringLiteral("центр плана (9–11)")));
    // This last entry has no marker, so its sample is drawn by hand with the sizes DrawLegendItem
    // uses: a line of 24 pixels and the text 30 pixels in.
    p.setPen(mean);
    p.drawLine(QPointF(at.x(), at.y()), QPointF(at.x() + 24, at.y()));
    p.setPen(Qt::black);
    p.setFont(ChartFont(12));
    p.drawText(QRectF(at.x() + 30, at.y() - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("среднее опытов 1–8"));
}

// Deeper than MainBottom, because each panel has its own two legend rows, centred 28 and 46 pixels
// below it; the lower one reaches 54.
constexpr double InteractionBottom = 58;

void PaintInteractions(QPainter& p, const TEffects& e, QSize size)
{
    DrawCaption(p, size, QStringLiteral("Взаимодействия факторов"));
    QList<double> values;
    for (const auto& in : e.Interactions)
        for (const auto& row : in.Means)
            values << row[0] << row[1];
    // Shared by the three panels, as for the main effects. Parallel lines mean no interaction, and
    // that can be judged across panels only on a common scale.
    const TScale s = ScaleOf(values, 0.12);
    // The second factor at −1: dashed, white squares; at +1: solid, dark dots.
    const QPen lowPen(Charts::CriticalLineColor(), 2, Qt::DashLine);
    const QPen highPen(Charts::SignificantColor(), 2);
    for (int k = 0; k < 3; ++k) {
        const Experiment::TInteraction& in = e.Interactions[k];
        const QRectF r = PanelRect(size, k, 3, InteractionBottom);
        DrawPanelFrame(p, r, s, k == 0, in.Name);
        DrawLevelTicks(p, r, {-1, 1}, in.First);
        for (int b = 0; b < 2; ++b) {
            // The first index of Means is the level of the second factor, the second index that of
            // the first factor: b picks the line, and 0 and 1 are its ends at −1 and +1. Swapping
            // them would contradict both the axis and the legend.
            const QPointF a0(PanelX(r, -1), s.Y(in.Means[b][0], r)), a1(PanelX(r, 1), s.Y(in.Means[b][1], r));
            DrawSegment(p, a0, a1, b == 0 ? lowPen : highPen);
            DrawMarker(p, a0, b == 0 ? TMarker::Square : TMarker::Dot);
            DrawMarker(p, a1, b == 0 ? TMarker::Square : TMarker::Dot);
        }
        DrawLegendItem(p, QPointF(r.left() + 4, r.bottom() + 28), TMarker::Square, &lowPen, in.Second + QStringLiteral(" = −1"));
        DrawLegendItem(p, QPointF(r.left() + 4, r.bottom() + 46), TMarker::Dot, &highPen, in.Second + QStringLiteral(" = +1"));
    }
}

// ---- Cube ----

struct TCubeGeometry {
    double X0, Y0;   // the front lower left corner (−1, −1, −1)
    double A;        // the front square's side
    double Dx, Dy;   // the shift of the back face (X3 = +1)
};

TCubeGeometry CubeGeometry(QSize size)
{
    // The smaller ratio wins, so the cube keeps its proportions in any frame. At 600 x 390 k is 1:
    // the front corner is at (150, 312), the side is 180 and the back face is shifted by 110 right
    // and 75 up. At 300 x 390 k is 0.5.
    const double k = std::min(size.width() / 600.0, size.height() / 390.0);
    return {size.width() / 2.0 - 150 * k, size.height() - 78 * k, 180 * k, 110 * k, 75 * k};
}

void PaintCube(QPainter& p, const TEffects& e, QSize size)
{
    DrawCaption(p, size, QStringLiteral("Куб плана: средние опытов 1–8, в центре — опытов 9–11"));
    const TCubeGeometry g = CubeGeometry(size);
    auto at = [&](int x1, int x2, int x3) { return CubePoint(x1, x2, x3, size); };

    // The front face lightly filled; the three edges of the hidden corner
    // (−1, −1, +1) dashed.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xf4, 0xfb));
    // QRectF takes the top left corner and then the bottom right one; since y grows downwards, the
    // top left is the corner with X2 = +1.
    p.drawRect(QRectF(at(-1, 1, -1), at(1, -1, -1)));
    p.setBrush(Qt::NoBrush);
    const QPen visible(Qt::black, 1.5), hidden(QColor(0x70, 0x70, 0x70), 1, Qt::DashLine);
    // Four passes of three edges, one along each axis, give the twelve edges once each; a and b
    // are the levels of the two factors that stay fixed along an edge.
    for (int a = -1; a <= 1; a += 2)
        for (int b = -1; b <= 1; b += 2) {
            const QPointF edges[3][2] = {{at(-1, a, b), at(1, a, b)}, {at(a, -1, b), at(a, 1, b)}, {at(a, b, -1), at(a, b, 1)}};
            // An edge is dashed if one end is (−1, −1, +1). For the edge along X1, a is X2 and b
            // is X3, hence -1 and +1; along X2, a is X1 and b is X3, hence the same pair; along
            // X3, a is X1 and b is X2, hence both -1.
            const bool touchesHidden[3] = {a == -1 && b == 1, a == -1 && b == 1, a == -1 && b == -1};
            for (int k = 0; k < 3; ++k)
                DrawSegment(p, edges[k][0], edges[k][1], touchesHidden[k] ? hidden : visible);
        }

    // Axes: X1 under the front, X2 left of it, X3 beside the lower right edge.
    p.setFont(ChartFont(12));
    const QPen axis(Qt::black, 1);
    const QPointF x1a = at(-1, -1, -1) + QPointF(0, 36), x1b = at(1, -1, -1) + QPointF(0, 36);
    const QPointF x2a = at(-1, -1, -1) - QPointF(72, 0), x2b = at(-1, 1, -1) - QPointF(72, 0);
    // Scaled with the cube's side: 34 and 50 pixels at the full side of 180. At 600 x 390 the X3
    // axis then runs from (364, 362) to (474, 287), parallel to the edge it describes.
    const QPointF off3(34 * g.A / 180, 50 * g.A / 180);
    const QPointF x3a = at(1, -1, -1) + off3, x3b = at(1, -1, 1) + off3;
    DrawSegment(p, x1a, x1b, axis);
    DrawSegment(p, x2a, x2b, axis);
    DrawSegment(p, x3a, x3b, axis);
    p.setPen(Qt::black);
    for (const QPointF& pt : {x1a, x1b, x2a, x2b, x3a, x3b})
        p.drawEllipse(pt, 1.5, 1.5);
    const QString minus = QStringLiteral("−1"), plus = QStringLiteral("+1");
    p.drawText(QRectF(x1a.x() - 15, x1a.y() + 3, 30, 16), Qt::AlignCenter, minus);
    p.drawText(QRectF(x1b.x() - 15, x1b.y() + 3, 30, 16), Qt::AlignCenter, plus);
    p.drawText(QRectF(x2a.x() - 34, x2a.y() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, minus);
    p.drawText(QRectF(x2b.x() - 34, x2b.y() - 8, 30, 16), Qt::AlignRight | Qt::AlignVCenter, plus);
    p.drawText(QRectF(x3a.x() + 2, x3a.y() + 2, 30, 16), Qt::AlignLeft | Qt::AlignVCenter, minus);
    p.drawText(QRectF(x3b.x() + 6, x3b.y() - 8, 30, 16), Qt::AlignLeft | Qt::AlignVCenter, plus);
    p.setFont(ChartFont(13, true));
    // The factor names stand at the middle of their axes, between the labels of the two ends.
    const QPointF mid1 = (x1a + x1b) / 2, mid2 = (x2a + x2b) / 2, mid3 = (x3a + x3b) / 2;
    p.drawText(QRectF(mid1.x() - 20, mid1.y() + 3, 40, 16), Qt::AlignCenter, QStringLiteral("x1"));
    p.drawText(QRectF(mid2.x() - 44, mid2.y() - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("x2"));
    p.drawText(QRectF(mid3.x() + 8, mid3.y() + 2, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("x3"));

    // The run means at their corners, each on the side away from the cube;
    // the two corners inside the outline keep their numbers on the front face.
    p.setFont(ChartFont(13, true));
    const QFontMetricsF fm(p.font());
    for (const Experiment::TCubeCorner& c : e.Cube) {
        const int l1 = c.Level[0], l2 = c.Level[1], l3 = c.Level[2];
        // An entry with a zero level is no vertex of the cube; at (0, 0, 0) it would be drawn over
        // the centre mark.
        if (l1 == 0 || l2 == 0 || l3 == 0)
            continue;
        const QPointF pt = at(l1, l2, l3);
        p.setPen(Qt::NoPen);
        p.setBrush(Charts::SignificantColor());
        p.drawEllipse(pt, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        const QString text = SignedFixedText(c.Mean, 2);
        const double w = fm.horizontalAdvance(text) + 4, h = 16;
        // In this projection the front upper right and the back lower left corners fall inside the
        // outline. At 600 x 390 they are at (330, 132) and (260, 237), both within the front
        // square.
        const bool inner = (l1 == 1 && l2 == 1 && l3 == -1) || (l1 == -1 && l2 == -1 && l3 == 1);
        QRectF box;
        if (inner && l3 == -1)
            box = QRectF(pt.x() - 6 - w, pt.y() + 5, w, h);
        else if (inner)
            box = QRectF(pt.x() + 6, pt.y() - 5 - h, w, h);
        else if (l2 == 1 && l3 == -1) // front upper left
            box = QRectF(pt.x() - 8 - w, pt.y() - h / 2, w, h);
        else if (l2 == -1 && l3 == 1) // back lower right
            box = QRectF(pt.x() + 8, pt.y() - h / 2, w, h);
        else
            box = QRectF(l1 < 0 ? pt.x() - 7 - w : pt.x() + 7, l2 > 0 ? pt.y() - 3 - h : pt.y() + 3, w, h);
        p.setPen(Charts::SignificantColor());
        DrawBoxedText(p, box, Qt::AlignCenter, text);
    }

    // Level 0 on all axes is the middle of the projected body, (295, 184.5) at 600 x 390, and not
    // the middle of the front face.
    const QPointF centre = at(0, 0, 0);
    DrawMarker(p, centre, TMarker::Diamond);
    p.setFont(ChartFont(13, true));
    p.setPen(Charts::CriticalLineColor());
    const QString text = SignedFixedText(e.CentreMean, 2);
    const double w = QFontMetricsF(p.font()).horizontalAdvance(text) + 4;
    DrawBoxedText(p, QRectF(centre.x() - w / 2, centre.y() + 9, w, 16), Qt::AlignCenter, text);
}

// ---- Residuals ----

QRectF ResidualsRect(QSize size)
{
    return QRectF(LeftMargin, TopMargin, size.width() - LeftMargin - RightMargin, size.height() - TopMargin - 38);
}

// The frame is cut into equal slots, one per run, and the half puts the point in the middle of its
// slot. Index 0 therefore stands half a slot from the axis.
double RunX(const QRectF& r, int i) { return r.left() + r.width() / Experiment::Experiments * (i + 0.5); }

void PaintResiduals(QPainter& p, const TEffects& e, QSize size)
{
    const QRectF r = ResidualsRect(size);
    // Symmetric about zero, so that the signs read at a glance.
    double top = 0;
    for (double v : e.Residuals)
        if (std::isfinite(v))
            top = std::max(top, std::fabs(v));
    const TScale s = ScaleOf({-top, top}, 0.15);
    const double step = r.width() / Experiment::Experiments;
    // Covers the slots of indices 8 to 10, the runs labelled 9 to 11. It is filled before the
    // grid, which would vanish beneath it otherwise.
    p.fillRect(QRectF(RunX(r, 8) - step / 2, r.top(), step * 3, r.height()), BandColor);
    DrawCaption(p, size, QStringLiteral("Остатки ȳu − ŷu по опытам"));
    DrawYGrid(p, r, s, true);
    DrawAxesLines(p, r);
    // Named under the run numbers: inside the band a residual may stand anywhere.
    p.setFont(ChartFont(12, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(RunX(r, 8) - step / 2, r.bottom() + 18, step * 3, 16), Qt::AlignCenter, QStringLiteral("центр плана"));
    p.setFont(ChartFont(12));
    for (int i = 0; i < Experiment::Experiments; ++i)
        p.drawText(QRectF(RunX(r, i) - 15, r.bottom() + 3, 30, 16), Qt::AlignCenter, QString::number(i + 1));
    // Written in the left margin, beside the row of run numbers, so it needs no room inside the
    // frame.
    p.drawText(QRectF(0, r.bottom() + 16, LeftMargin, 16), Qt::AlignRight, QStringLiteral("опыт"));
    const double zero = s.Y(0, r);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(r.left(), zero), QPointF(r.right(), zero));
    // Each stem goes from the zero line to the residual, and the dot is drawn last to cover its
    // end. A non-finite residual leaves its slot empty but keeps its number.
    for (int i = 0; i < Experiment::Experiments; ++i) {
        const QPointF pt(RunX(r, i), s.Y(e.Residuals[i], r));
        DrawSegment(p, QPointF(pt.x(), zero), pt, QPen(Charts::SignificantColor(), 2));
        DrawMarker(p, pt, TMarker::Dot);
    }
}

// ---- Normal Q–Q ----

QRectF NormalQQRect(QSize size)
{
    return QRectF(LeftMargin, TopMargin, size.width() - LeftMargin - RightMargin, size.height() - TopMargin - 40);
}

TScale QQXScale(const TEffects& e)
{
    QList<double> values;
    for (const auto& pt : e.NormalQQ)
        values << pt.Quantile;
    // Not anchored at zero as in the half-normal plot, because these quantiles and deviations
    // carry signs.
    return ScaleOf(values, 0.05);
}

TScale QQYScale(const TEffects& e)
{
    QList<double> values;
    for (const auto& pt : e.NormalQQ)
        values << pt.Deviation;
    return ScaleOf(values, 0.1);
}

void PaintNormalQQ(QPainter& p, const TEffects& e, QSize size)
{
    const QRectF r = NormalQQRect(size);
    const TScale xs = QQXScale(e), ys = QQYScale(e);
    DrawScatterFrame(p, size, r, xs, ys, QStringLiteral("Нормальный график отклонений измерений от средних опытов"),
                     QStringLiteral("y − ȳ опыта"), QStringLiteral("квантиль нормального распределения"));
    if (std::isfinite(e.QQSlope) && std::isfinite(e.QQIntercept)) {
        p.save();
        // The y scale covers only the points, so a steep line may leave the frame at its ends; the
        // clip cuts it there. restore lifts the clip before the markers and the legend are drawn.
        p.setClipRect(r);
        p.setPen(QPen(Charts::CriticalLineColor(), 2, Qt::DashLine));
        // The line is evaluated at the two ends of the x axis: intercept 0 and slope 0.5 over
        // -2..2 run from -1 to 1.
        p.drawLine(QPointF(r.left(), ys.Y(e.QQIntercept + e.QQSlope * xs.Lo, r)),
                   QPointF(r.right(), ys.Y(e.QQIntercept + e.QQSlope * xs.Hi, r)));
        p.restore();
    }
    for (int i = 0; i < e.NormalQQ.size(); ++i)
        DrawMarker(p, NormalQQPoint(e, i, size), TMarker::Dot, 3.5);
    QPointF at(r.left() + 10, r.top() + 12);
    at.setX(DrawLegendItem(p, at, TMarker::Dot, nullptr, QStringLiteral("измерение (%1)").arg(e.NormalQQ.size())));
    const QPen line(Charts::CriticalLineColor(), 2, Qt::DashLine);
    p.setPen(line);
    p.drawLine(QPointF(at.x(), at.y()), QPointF(at.x() + 24, at.y()));
    p.setPen(Qt::black);
    p.setFont(ChartFont(12));
    p.drawText(QRectF(at.x() + 30, at.y() - 8, 240, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("прямая через квартили"));
}

} // namespace

// The natural size of each plot, used by DrawPlot when it gets no valid size. The fixed pixel
// margins and legends are laid out for widths like these.
QSize PlotSize(TEffectsPlot plot)
{
    switch (plot) {
    case TEffectsPlot::HalfNormal: return {600, 300};
    case TEffectsPlot::MainEffects: return {600, 260};
    case TEffectsPlot::Interactions: return {600, 280};
    case TEffectsPlot::Cube: return {600, 390};
    case TEffectsPlot::Residuals: return {600, 240};
    case TEffectsPlot::NormalQQ: return {600, 300};
    }
    return {600, 300};
}

QPointF HalfNormalPoint(const TEffects& effects, int i, QSize size)
{
    // An index out of range gives a NaN point instead of reading past the list; DrawMarker draws
    // nothing for it.
    if (i < 0 || i >= effects.HalfNormal.size())
        return {std::nan(""), std::nan("")};
    const QRectF r = HalfNormalRect(size);
    // Both scales are rebuilt from the whole list at each call, so the cost grows with the number
    // of effects, but the result cannot drift from the painted axes.
    return {HalfNormalXScale(effects).X(effects.HalfNormal[i].Abs, r),
            HalfNormalYScale(effects).Y(effects.HalfNormal[i].Quantile, r)};
}

// Not clamped or checked: a non-finite limit gives a non-finite x, which the caller has to test,
// as PaintHalfNormal does.
double HalfNormalLineX(const TEffects& effects, QSize size)
{
    return HalfNormalXScale(effects).X(effects.HalfNormalLine, HalfNormalRect(size));
}

QPointF CubePoint(double x1, double x2, double x3, QSize size)
{
    const TCubeGeometry g = CubeGeometry(size);
    // Levels -1..+1 become shares 0..1 of an edge. At 600 x 390, (1, 1, 1) lands at x = 150 + 180
    // + 110 = 440 and y = 312 - 180 - 75 = 57. Levels in between, such as the centre, are
    // interpolated.
    const double u1 = (x1 + 1) / 2, u2 = (x2 + 1) / 2, u3 = (x3 + 1) / 2;
    return {g.X0 + u1 * g.A + u3 * g.Dx, g.Y0 - u2 * g.A - u3 * g.Dy};
}

QPointF NormalQQPoint(const TEffects& effects, int i, QSize size)
{
    if (i < 0 || i >= effects.NormalQQ.size())
        return {std::nan(""), std::nan("")};
    const QRectF r = NormalQQRect(size);
    return {QQXScale(effects).X(effects.NormalQQ[i].Quantile, r), QQYScale(effects).Y(effects.NormalQQ[i].Deviation, r)};
}

// Paints at the painter's origin and does not fill the background. The caller must do so, in
// white, since the text boxes and hollow markers are filled with white.
void PaintPlot(QPainter& p, TEffectsPlot plot, const TEffects& effects, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    switch (plot) {
    case TEffectsPlot::HalfNormal: PaintHalfNormal(p, effects, size); break;
    case TEffectsPlot::MainEffects: PaintMainEffects(p, effects, size); break;
    case TEffectsPlot::Interactions: PaintInteractions(p, effects, size); break;
    case TEffectsPlot::Cube: PaintCube(p, effects, size); break;
    case TEffectsPlot::Residuals: PaintResiduals(p, effects, size); break;
    case TEffectsPlot::NormalQQ: PaintNormalQQ(p, effects, size); break;
    }
}

QImage DrawPlot(TEffectsPlot plot, const TEffects& effects, QSize size)
{
    // A default-constructed QSize is -1 x -1 and so invalid; it stands for the plot's own size.
    if (!size.isValid())
        size = PlotSize(plot);
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill has to come before any painting.
    image.fill(Charts::BackgroundColor());
    QPainter p(&image);
    PaintPlot(p, plot, effects, size);
    return image;
}

QImage DrawHalfNormal(const TEffects& effects) { return DrawPlot(TEffectsPlot::HalfNormal, effects); }
QImage DrawMainEffects(const TEffects& effects) { return DrawPlot(TEffectsPlot::MainEffects, effects); }
QImage DrawInteractions(const TEffects& effects) { return DrawPlot(TEffectsPlot::Interactions, effects); }
QImage DrawCube(const TEffects& effects) { return DrawPlot(TEffectsPlot::Cube, effects); }
QImage DrawResiduals(const TEffects& effects) { return DrawPlot(TEffectsPlot::Residuals, effects); }
QImage DrawNormalQQ(const TEffects& effects) { return DrawPlot(TEffectsPlot::NormalQQ, effects); }

QList<std::pair<QString, QImage>> DrawEffectsPlots(const TEffects& effects)
{
    QList<std::pair<QString, QImage>> plots;
    for (int i = 0; i < Experiment::EffectsPlotCount; ++i) {
        // The loop number is cast straight to the enumeration, so its values must run from 0
        // without gaps, and EffectsPlotCount must grow with them. The list keeps that order, each
        // image paired with its file name.
        const auto plot = TEffectsPlot(i);
        plots.append({Experiment::EffectsPlotFile(plot), DrawPlot(plot, effects)});
    }
    return plots;
}

} // namespace EffectsCharts
