// The charts as a person sees them: pixels of the painted images.
#include "core/experiment/Probability.h"
#include "report/Charts.h"

#include <QImage>
#include <gtest/gtest.h>

using Experiment::TStepChart;

namespace {

const QSize Size = Charts::DefaultSize();

bool SameColour(QRgb a, const QColor& b)
{
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

// |t| of b0..b7 around tкр = 2.0154: b0 far above the rest (drawn broken),
// two just either side of the line.
TStepChart StudentChart()
{
    TStepChart c;
    c.Type = TStepChart::StudentT;
    c.Step = 6;
    c.Critical = 2.0154;
    c.Values = {209.4, 0.6, 2.6, 1.9, 6.5, 0.5, 11.4, 1.1};
    for (double v : c.Values)
        c.Marked << (v > c.Critical);
    c.Caption = QStringLiteral("|t| коэффициентов");
    return c;
}

TEST(Charts, SignificantBarsHaveTheirColourAndRiseAboveTheCriticalLine)
{
    const TStepChart c = StudentChart();
    const QImage image = Charts::DrawChart(c, Size);
    ASSERT_EQ(image.size(), Size);
    const double lineY = Charts::ValueY(c, c.Critical, Size);
    // The dashed line itself is on the picture at that height, left of the bars.
    bool lineSeen = false;
    for (int x = int(Charts::PlotRect(Size).left()) + 1; x < int(Charts::BarRect(c, 0, Size).left()); ++x)
        lineSeen = lineSeen || SameColour(image.pixel(x, int(lineY)), Charts::CriticalLineColor());
    EXPECT_TRUE(lineSeen);
    for (int i = 0; i < c.Values.size(); ++i) {
        const QRectF bar = Charts::BarRect(c, i, Size);
        const int x = int(bar.center().x()) + 3; // beside the value text
        const QRgb above = image.pixel(x, int(lineY) - 4);
        const QRgb low = image.pixel(x, int(Charts::PlotRect(Size).bottom()) - 2);
        if (c.Marked[i]) {
            EXPECT_TRUE(SameColour(above, Charts::SignificantColor())) << "bar " << i << " above the line";
            EXPECT_TRUE(SameColour(low, Charts::SignificantColor())) << "bar " << i;
        } else {
            EXPECT_FALSE(SameColour(above, Charts::SignificantColor())) << "bar " << i << " above the line";
            EXPECT_FALSE(SameColour(above, Charts::PlainBarColor())) << "bar " << i << " above the line";
            EXPECT_TRUE(SameColour(low, Charts::PlainBarColor())) << "bar " << i;
        }
    }
    // The bar of 1.9 ends below the line and the bar of 2.6 above it.
    EXPECT_GT(Charts::BarRect(c, 3, Size).top(), lineY);
    EXPECT_LT(Charts::BarRect(c, 2, Size).top(), lineY);
    // The scale follows b1..b7: b0 is broken at the top instead of flattening them.
    EXPECT_LT(Charts::ValueY(c, 11.4, Size), Charts::PlotRect(Size).center().y());
}

TEST(Charts, TheLargestVarianceIsTheOneDarkBar)
{
    TStepChart c;
    c.Type = TStepChart::Variances;
    c.Values = {1.17, 0.73, 0.66, 1.01, 1.27, 2.26, 0.88, 4.34, 0.66, 4.09, 1.22};
    for (double v : c.Values)
        c.Marked << (v == 4.34);
    c.Statistic = 0.237;
    c.Critical = 0.308;
    const QImage image = Charts::DrawChart(c, Size);
    for (int i = 0; i < c.Values.size(); ++i) {
        const QRectF bar = Charts::BarRect(c, i, Size);
        const QRgb inside = image.pixel(int(bar.center().x()), int(bar.bottom()) - 2);
        EXPECT_EQ(SameColour(inside, Charts::SignificantColor()), i == 7) << "bar " << i;
    }
}

// The shaded region begins at Fкр: just right of it under the curve is
// shaded, just left of it is the white background.
TEST(Charts, TheFisherRegionIsShadedFromTheCriticalValueOn)
{
    for (int f1 : {3, 6, 11}) {
        TStepChart c;
        c.Type = TStepChart::FisherDensity;
        c.Df1 = f1;
        c.Df2 = 44;
        c.Critical = Experiment::FisherUpperQuantile(0.05, f1, 44);
        c.Statistic = 0.8;
        const QImage image = Charts::DrawChart(c, Size);
        const double x = Charts::FisherX(c, c.Critical, Size);
        const int y = int(Charts::PlotRect(Size).bottom()) - 3;
        int shadedRight = 0, whiteLeft = 0;
        for (int dx = 3; dx <= 8; ++dx) {
            shadedRight += image.pixel(int(x) + dx, y) != qRgb(255, 255, 255);
            whiteLeft += image.pixel(int(x) - dx, y) == qRgb(255, 255, 255);
        }
        EXPECT_EQ(shadedRight, 6) << "f1 = " << f1;
        EXPECT_EQ(whiteLeft, 6) << "f1 = " << f1;
        bool plainShade = false;
        for (int dx = 3; dx <= 8; ++dx)
            plainShade = plainShade || SameColour(image.pixel(int(x) + dx, y), Charts::ShadedColor());
        EXPECT_TRUE(plainShade) << "f1 = " << f1;
        // F itself is marked by its line.
        const double fx = Charts::FisherX(c, c.Statistic, Size);
        EXPECT_TRUE(SameColour(image.pixel(int(fx), y), Charts::SignificantColor())) << "f1 = " << f1;
    }
}

// On a grey printer the colours still differ: lightness apart, not hue alone.
TEST(Charts, ColoursStayApartInGrey)
{
    const QColor colours[] = {Charts::SignificantColor(), Charts::PlainBarColor(), Charts::ShadedColor(),
                              Charts::BackgroundColor()};
    // Colours that meet in one chart: the bars on the background, the shaded
    // tail on the background with F's line across it.
    const int pairs[][2] = {{0, 1}, {0, 3}, {1, 3}, {2, 3}, {0, 2}};
    for (const auto& p : pairs)
        EXPECT_GE(std::abs(qGray(colours[p[0]].rgb()) - qGray(colours[p[1]].rgb())), 40) << p[0] << " " << p[1];
    EXPECT_GE(std::abs(qGray(Charts::SignificantColor().rgb()) - qGray(Charts::PlainBarColor().rgb())), 80);
}

// Means and predictions of experiments 9..11 stand on the grey centre band.
TEST(Charts, TheCentreRunsAreMarked)
{
    TStepChart c;
    c.Type = TStepChart::Responses;
    c.Values = {34.1, 38.7, 34.0, 38.7, 39.0, 33.3, 38.5, 34.8, 36.8, 37.1, 35.8};
    c.Second = {34.1, 38.7, 34.0, 38.7, 39.0, 33.3, 38.5, 34.8, 36.4, 36.4, 36.4};
    const QImage image = Charts::DrawChart(c, Size);
    const int y = int(Charts::PlotRect(Size).bottom()) - 3;
    const QRgb band = qRgb(0xee, 0xee, 0xee);
    for (int i = 0; i < 11; ++i) {
        const int x = int(Charts::ExperimentX(c, i, Size));
        EXPECT_EQ(image.pixel(x, y) == band, i >= 8) << "experiment " << i + 1;
    }
    // The points sit where their values are: the mean of experiment 9 as a
    // dark dot, its prediction as a white square with a black edge.
    const int x9 = int(Charts::ExperimentX(c, 8, Size));
    EXPECT_TRUE(SameColour(image.pixel(x9, int(Charts::ValueY(c, 36.8, Size))), Charts::SignificantColor()));
    EXPECT_EQ(image.pixel(x9, int(Charts::ValueY(c, 36.4, Size))), qRgb(255, 255, 255));
}

} // namespace
