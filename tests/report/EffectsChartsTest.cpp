// The effects plots as a person sees them: pixels of the images and the
// texts and markers the painter drew, for the hand-worked variant.
#include "PaintRecorder.h"
#include "common/CoreTestUtil.h"
#include "core/experiment/EffectsFixture.h"
#include "core/pages/PageText.h"
#include "report/Charts.h"
#include "report/EffectsCharts.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Experiment;
using EffectsCharts::PlotSize;

namespace {

bool SameColour(QRgb a, const QColor& b)
{
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

using TRecord = TPaintRecorder::TRecord;

TRecord Record(TEffectsPlot plot, const TEffects& e)
{
    TPaintRecorder recorder(PlotSize(plot));
    QPainter p(&recorder);
    EffectsCharts::PaintPlot(p, plot, e, PlotSize(plot));
    p.end();
    // A line of text comes in pieces, one per script (Latin, Cyrillic):
    // pieces that continue one another on a baseline are joined.
    TRecord joined = recorder.Record;
    joined.Texts.clear();
    for (const auto& t : recorder.Record.Texts) {
        if (!joined.Texts.isEmpty()) {
            QRectF& last = joined.Texts.last().Box;
            if (std::fabs(last.bottom() - t.Box.bottom()) < 0.5 && std::fabs(last.right() - t.Box.left()) < 0.5) {
                joined.Texts.last().Text += t.Text;
                last.setRight(t.Box.right());
                continue;
            }
        }
        joined.Texts << t;
    }
    return joined;
}

QList<QRectF> BoxesOf(const TRecord& r, const QString& text)
{
    QList<QRectF> boxes;
    for (const auto& t : r.Texts)
        if (t.Text == text)
            boxes << t.Box;
    return boxes;
}

// The hand variant (tests/core/experiment/EffectsTest.cpp): effects X1 6, X2 −4,
// X1X2 2 significant; X3 0.5, X2X3 0, X1X3 −0.25, X1X2X3 1 not; the line at
// 2 · 2.015 · 0.25 = 1.0075.
Fx::THandWork& Hand()
{
    static Fx::THandWork w;
    static const bool solved = (Fx::SolveHandWork(w, {21, 22, 20}), true);
    (void)solved;
    return w;
}

// The variant of the other experiment tests: replicate noise of many sizes.
TEffects Noisy()
{
    Fx::Tables t;
    t[1] = Fx::Variant(Fx::Response);
    TTableBlock student = Fx::Block(5, 20);
    student.Values[3][14] = 2.015;
    ComputeAllSteps(t.T, Fx::PlanMatrix(), student, Fx::FisherTable());
    return ComputeEffects(t.T);
}

TEST(EffectsCharts, SignificantEffectsLieBeyondTheLineAndAreNamed)
{
    const TEffects& e = Hand().E;
    const QSize size = PlotSize(TEffectsPlot::HalfNormal);
    const QImage image = EffectsCharts::DrawHalfNormal(e);
    ASSERT_EQ(image.size(), size);
    const TRecord rec = Record(TEffectsPlot::HalfNormal, e);

    // The dashed line stands at its x.
    const double lineX = EffectsCharts::HalfNormalLineX(e, size);
    int lineRows = 0;
    for (int y = 40; y < size.height() - 60; ++y)
        lineRows += SameColour(image.pixel(int(lineX), y), Charts::CriticalLineColor());
    EXPECT_GT(lineRows, 40);
    // Its label gives 2 · 2.015 · 0.25.
    EXPECT_EQ(BoxesOf(rec, QStringLiteral("2·tкр·s{b} = ") + FixedText(2 * 2.015 * 0.25, 3)).size(), 1);

    ASSERT_EQ(e.HalfNormal.size(), 7);
    int significant = 0;
    for (int i = 0; i < e.HalfNormal.size(); ++i) {
        const THalfNormalPoint& pt = e.HalfNormal[i];
        SCOPED_TRACE(pt.Name.toStdString());
        const QPointF at = EffectsCharts::HalfNormalPoint(e, i, size);
        const QRgb centre = image.pixel(at.toPoint());
        const QList<QRectF> labels = BoxesOf(rec, pt.Name);
        if (pt.Significant) {
            ++significant;
            EXPECT_TRUE(SameColour(centre, Charts::SignificantColor()));
            EXPECT_GT(at.x(), lineX);
            // Named once, beside its point.
            ASSERT_EQ(labels.size(), 1);
            EXPECT_LT(std::fabs(labels[0].center().y() - at.y()), 8);
            EXPECT_LT(std::fabs(labels[0].center().x() - at.x()), 60);
            // The label's ink is in the image.
            int ink = 0;
            for (int x = int(labels[0].left()); x < labels[0].right(); ++x)
                ink += qGray(image.pixel(x, int(labels[0].center().y()))) < 100;
            EXPECT_GT(ink, 2);
        } else {
            EXPECT_EQ(centre, qRgb(255, 255, 255)) << "a hollow marker";
            EXPECT_LT(at.x(), lineX); // X1X2X3 (1) by less than a pixel
            EXPECT_TRUE(labels.isEmpty());
        }
    }
    EXPECT_EQ(significant, 3);
    // |effect| grows to the right and the quantile upwards.
    for (int i = 1; i < e.HalfNormal.size(); ++i)
        EXPECT_GT(EffectsCharts::HalfNormalPoint(e, i - 1, size).y(), EffectsCharts::HalfNormalPoint(e, i, size).y());
}

TEST(EffectsCharts, TheCubeShowsEachRunMeanAtItsCorner)
{
    const TEffects& e = Hand().E;
    const QSize size = PlotSize(TEffectsPlot::Cube);
    const QImage image = EffectsCharts::DrawCube(e);
    const TRecord rec = Record(TEffectsPlot::Cube, e);
    // The projection: X1 to the right, X2 up, X3 up and to the right behind.
    const QPointF o = EffectsCharts::CubePoint(-1, -1, -1, size);
    EXPECT_GT(EffectsCharts::CubePoint(1, -1, -1, size).x(), o.x() + 100);
    EXPECT_LT(EffectsCharts::CubePoint(-1, 1, -1, size).y(), o.y() - 100);
    const QPointF back = EffectsCharts::CubePoint(-1, -1, 1, size) - o;
    EXPECT_GT(back.x(), 40);
    EXPECT_LT(back.y(), -40);

    // The means of the hand variant as two-decimal texts, one per run,
    // nearest to its own corner of the eight.
    // Printed as everywhere in the program, ties to even: 19.125 is "19,12".
    const char* const texts[8] = {"19,12", "24,38", "14,12", "21,38", "20,88", "23,62", "13,88", "22,62"};
    for (int r = 1; r <= 8; ++r) {
        SCOPED_TRACE(r);
        const QList<QRectF> boxes = BoxesOf(rec, QString::fromUtf8(texts[r - 1]));
        ASSERT_EQ(boxes.size(), 1);
        const QPointF corner = EffectsCharts::CubePoint(Fx::Level(r, 1), Fx::Level(r, 2), Fx::Level(r, 3), size);
        const QPointF c = boxes[0].center();
        const double own = std::hypot(c.x() - corner.x(), c.y() - corner.y());
        EXPECT_LT(own, 45);
        for (int q = 1; q <= 8; ++q) {
            const QPointF other = EffectsCharts::CubePoint(Fx::Level(q, 1), Fx::Level(q, 2), Fx::Level(q, 3), size);
            if (q != r)
                EXPECT_LT(own, std::hypot(c.x() - other.x(), c.y() - other.y())) << "run " << q;
        }
        int ink = 0;
        for (int x = int(boxes[0].left()); x < boxes[0].right(); ++x)
            ink += qGray(image.pixel(x, int(c.y()))) < 128;
        EXPECT_GT(ink, 3);
    }
    // The centre mean (21 + 22 + 20) / 3 in the middle of the cube.
    const QList<QRectF> centre = BoxesOf(rec, QStringLiteral("21,00"));
    ASSERT_EQ(centre.size(), 1);
    const QPointF mid = EffectsCharts::CubePoint(0, 0, 0, size);
    EXPECT_LT(std::hypot(centre[0].center().x() - mid.x(), centre[0].center().y() - mid.y()), 25);
}

TEST(EffectsCharts, QQPointsRiseFromLeftToRight)
{
    const TEffects cases[] = {Hand().E, Noisy()};
    for (const TEffects& e : cases) {
        const QSize size = PlotSize(TEffectsPlot::NormalQQ);
        const QImage image = EffectsCharts::DrawNormalQQ(e);
        const TRecord rec = Record(TEffectsPlot::NormalQQ, e);
        // The points are the small dark dots (the legend's is larger).
        QList<QPointF> points;
        for (const auto& el : rec.Ellipses)
            if (el.Brush.color() == Charts::SignificantColor() && el.Rect.width() < 8)
                points << el.Rect.center();
        ASSERT_EQ(points.size(), 55);
        std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        for (int i = 1; i < points.size(); ++i) {
            EXPECT_GT(points[i].x(), points[i - 1].x()) << i;
            EXPECT_LE(points[i].y(), points[i - 1].y() + 1e-9) << i; // up is a smaller y
        }
        EXPECT_LT(points.last().y(), points.first().y() - 50);
        // Each centre is dark: its dot, or the edge of a dot drawn over it.
        for (const QPointF& pt : points)
            EXPECT_LT(qGray(image.pixel(pt.toPoint())), 100);
    }
}

// Every plot, of a sound and of an empty work: its texts inside the image,
// none over another, none showing NAN or INF.
TEST(EffectsCharts, TextsAreInsideAndApart)
{
    Fx::Tables empty;
    const TEffects cases[] = {Hand().E, Noisy(), ComputeEffects(empty.T)};
    for (const TEffects& e : cases) {
        for (int k = 0; k < EffectsPlotCount; ++k) {
            const auto plot = TEffectsPlot(k);
            SCOPED_TRACE(EffectsPlotFile(plot).toStdString());
            const TRecord rec = Record(plot, e);
            const QRectF inside(QPointF(0, 0), PlotSize(plot));
            EXPECT_GT(rec.Texts.size(), 5);
            for (int i = 0; i < rec.Texts.size(); ++i) {
                const auto& t = rec.Texts[i];
                EXPECT_TRUE(inside.contains(t.Box)) << t.Text.toStdString();
                EXPECT_FALSE(t.Text.contains(QStringLiteral("NAN"), Qt::CaseInsensitive)) << t.Text.toStdString();
                EXPECT_FALSE(t.Text.contains(QStringLiteral("INF"), Qt::CaseInsensitive)) << t.Text.toStdString();
                for (int j = 0; j < i; ++j)
                    EXPECT_FALSE(t.Box.adjusted(1, 1, -1, -1).intersects(rec.Texts[j].Box.adjusted(1, 1, -1, -1)))
                        << t.Text.toStdString() << " over " << rec.Texts[j].Text.toStdString();
            }
        }
    }
}

// The page's <img> tags give each plot's file and its drawn size.
TEST(EffectsCharts, ThePageShowsEveryPlotAtItsSize)
{
    const QString page = FromCp1251(ReadBytes(SourceDir() + QStringLiteral("/data/Сообщения/") + EffectsTemplateName()));
    const auto plots = EffectsCharts::DrawEffectsPlots(Hand().E);
    ASSERT_EQ(plots.size(), EffectsPlotCount);
    for (int k = 0; k < EffectsPlotCount; ++k) {
        const QString file = EffectsPlotFile(TEffectsPlot(k));
        const QSize size = PlotSize(TEffectsPlot(k));
        EXPECT_EQ(plots[k].first, file);
        EXPECT_EQ(plots[k].second.size(), size);
        EXPECT_LE(size.width(), 600);
        const QString tag = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"").arg(file).arg(size.width()).arg(size.height());
        EXPECT_EQ(page.count(tag), 1) << tag.toStdString();
    }
    // For a look at the plots: KAL_SAVE_PLOTS=<directory> writes them there.
    const QString dir = qEnvironmentVariable("KAL_SAVE_PLOTS");
    if (!dir.isEmpty())
        for (const auto& [file, image] : plots)
            image.save(QDir(dir).filePath(file));
}

} // namespace
