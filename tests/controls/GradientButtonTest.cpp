#include "ControlsTestUtil.h"
#include "controls/GradientButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr quint32 RGB(quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); }

// The worked example: a 75 x 21 button at construction values, mouse not
// over it. Line p (1..17) has this colour; line 2 and line 10 are drawn twice
// and keep the later band's colour.
const quint32 WorkedExampleLines[18] = {
    0,                                           // line 0 is not a face line
    RGB(255, 255, 232),                          // band 1
    RGB(255, 255, 209),                          // band 1 end = band 2 start
    RGB(255, 255, 186), RGB(255, 255, 145), RGB(255, 255, 97), RGB(255, 255, 54),
    RGB(255, 255, 24), RGB(255, 255, 8), RGB(255, 255, 2), RGB(255, 255, 1),
    // line 10 is band 3's first line: M itself
    RGB(246, 246, 27), RGB(237, 237, 54), RGB(228, 228, 82), RGB(219, 219, 109),
    RGB(210, 210, 137), RGB(201, 201, 164), RGB(192, 192, 192),
};

quint32 WorkedLine(int p)
{
    if (p == 10)
        return RGB(255, 255, 0);
    if (p > 10)
        return WorkedExampleLines[p];
    return WorkedExampleLines[p];
}

class CoolBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<QWidget>();
        Host->resize(300, 200);
    }
    TGradientButton* Make(int w = 75, int h = 21)
    {
        auto* b = new TGradientButton(Host.get());
        b->resize(w, h);
        return b;
    }
    std::unique_ptr<QWidget> Host;
};

TEST_F(CoolBtnTest, WorkedExampleLineByLine)
{
    TGradientButton* b = Make();
    const QImage img = Grab(b);
    ASSERT_EQ(img.size(), QSize(75, 21));
    for (int p = 1; p <= 17; ++p)
        for (int x = 2; x <= 71; ++x)
            ASSERT_EQ(Px(img, x, p), WorkedLine(p)) << "line " << p << " x " << x;
    // The push-button frame and face stay around the face lines.
    const quint32 face = FromQColor(ToQColor(clBtnFace));
    for (int x = 0; x < 75; ++x) {
        if (x < 74)
            EXPECT_EQ(Px(img, x, 0), RGB(255, 255, 255)) << "row 0 x " << x;
        EXPECT_EQ(Px(img, x, 20), FromQColor(ToQColor(cl3DDkShadow))) << "row 20 x " << x;
    }
    for (int y = 2; y <= 17; ++y) {
        EXPECT_EQ(Px(img, 0, y), RGB(255, 255, 255));
        EXPECT_EQ(Px(img, 72, y), face) << "column 72 y " << y;
        EXPECT_EQ(Px(img, 73, y), FromQColor(ToQColor(clBtnShadow)));
        EXPECT_EQ(Px(img, 74, y), FromQColor(ToQColor(cl3DDkShadow)));
    }
    for (int x = 2; x < 72; ++x)
        EXPECT_EQ(Px(img, x, 18), face) << "row 18 x " << x;
}

TEST_F(CoolBtnTest, VerticalButtonRunsTheSameBandsAcross)
{
    TGradientButton* b = Make(21, 75);
    b->SetVertical(true); // the form's own value: no swap
    ASSERT_EQ(b->size(), QSize(21, 75));
    const QImage img = Grab(b);
    for (int p = 1; p <= 17; ++p)
        for (int y = 2; y <= 71; ++y)
            ASSERT_EQ(Px(img, p, y), WorkedLine(p)) << "column " << p << " y " << y;
}

TEST_F(CoolBtnTest, LeftoverLineColourStartsTheSecondBandWhenTheFirstIsEmpty)
{
    // sh_Bord 0: band 1 is a single line 0 only when Y0 <= 0; with Y0 = 1 it
    // is empty, so band 2 starts from the line colour the last paint left.
    TGradientButton* b = Make();
    b->Setsh_Bord(0);
    const QImage first = Grab(b);
    const QImage second = Grab(b);
    // F = 0, G = 10: line 1 is band 2's second line, blended from the leftover
    // colour toward M with k = 1, n = 11.
    EXPECT_EQ(Px(first, 30, 1), BlendColor(0x000000, 0x00FFFF, 1, 11))
        << "first paint starts from the surface's black";
    EXPECT_EQ(Px(second, 30, 1), BlendColor(RGB(192, 192, 192), 0x00FFFF, 1, 11))
        << "second paint starts from the last paint's final line colour";
}

TEST_F(CoolBtnTest, HoverGrowsByRiseAndLeaveRestores)
{
    struct TCase { int Rise; QRect Hovered; };
    const TCase cases[] = {
        {1, QRect(78, 9, 77, 23)},
        {3, QRect(76, 7, 81, 27)},
        {0, QRect(79, 10, 75, 21)},
    };
    for (const TCase& c : cases) {
        TGradientButton* b = Make();
        b->move(79, 10);
        b->SetRise(static_cast<quint8>(c.Rise));
        QSignalSpy enter(b, &TGradientButton::OnMouseEnter), leave(b, &TGradientButton::OnMouseLeave);
        SendEnter(b);
        EXPECT_EQ(b->geometry(), c.Hovered) << "rise " << c.Rise;
        EXPECT_EQ(enter.count(), 1);
        SendLeave(b);
        EXPECT_EQ(b->geometry(), QRect(79, 10, 75, 21)) << "rise " << c.Rise;
        EXPECT_EQ(leave.count(), 1);
        delete b;
    }
}

TEST_F(CoolBtnTest, ChangingRiseWhileHoveredRestoresADifferentAmount)
{
    TGradientButton* b = Make();
    b->move(79, 10);
    SendEnter(b);
    b->SetRise(2);
    SendLeave(b);
    EXPECT_EQ(b->geometry(), QRect(80, 11, 73, 19));
}

TEST_F(CoolBtnTest, HoveredFaceUsesColorH)
{
    TGradientButton* b = Make();
    b->move(79, 10);
    SendEnter(b);
    const QImage img = Grab(b);
    // 77 x 23, X0 = Y0 = 1: E = 19, S = 23, G = 11: line 11 is M.
    EXPECT_EQ(Px(img, 30, 11), 0x00FF00u);
    SendLeave(b);
    EXPECT_EQ(Px(Grab(b), 30, 10), 0x00FFFFu);
}

TEST_F(CoolBtnTest, PressedHoveredButtonFollowsThePressedExample)
{
    Host->show();
    Host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Host.get()));
    QTest::mouseMove(Host.get(), QPoint(390, 390));
    TGradientButton* b = Make();
    b->move(79, 10);
    b->show();
    // The real mouse moves in: the platform's enter makes it grow.
    QTest::mouseMove(b, QPoint(30, 10));
    ASSERT_TRUE(b->Hovered());
    ASSERT_EQ(b->geometry(), QRect(78, 9, 77, 23));
    b->setFocus();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(31, 11));
    ASSERT_TRUE(b->isDown());
    ASSERT_TRUE(b->hasFocus());
    const QImage img = Grab(b);
    // Face from R = (3, 3, 78, 24): band 1 empty, band 2 lines 2..12 from
    // Color_1 (n = 13), band 3 lines 12..21 toward Color_1 (n = 9).
    quint32 colour = 0xC0C0C0;
    for (int p = 2; p <= 21; ++p) {
        if (p <= 12)
            colour = BlendColor(colour, 0x00FF00, quint32(p - 2), 13);
        if (p >= 12)
            colour = BlendColor(0x00FF00, 0xC0C0C0, quint32(p - 12), 9);
        for (int x = 10; x <= 60; x += 10)
            EXPECT_EQ(Px(img, x, p), colour) << "line " << p << " x " << x;
        if (p == 5 || p == 17) {
            // The dotted focus rectangle (5, 5, 72, 18) inverts every other pixel.
            EXPECT_EQ(Px(img, 11, p), colour ^ 0xFFFFFF) << "focus dot on line " << p;
            EXPECT_EQ(Px(img, 12, p), colour) << "between focus dots on line " << p;
            EXPECT_EQ(b->grab().toImage().pixelColor(11, p).alpha(), 255) << "an inverted dot stays opaque";
        }
    }
    // Outline in the window-frame colour, then the shadow outline.
    EXPECT_EQ(Px(img, 40, 0), 0x000000u);
    EXPECT_EQ(Px(img, 0, 1), 0x000000u);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(31, 11));
}

TEST_F(CoolBtnTest, DisabledUsesColorDisAndKeepsCaptionColour)
{
    TGradientButton* b = Make();
    b->SetColor_Dis(0x0000FF);
    b->setEnabled(false);
    const QImage img = Grab(b);
    EXPECT_EQ(Px(img, 30, 10), 0x0000FFu);
    EXPECT_EQ(Px(img, 30, 1), BlendColor(0xFFFFFF, 0x0000FF, 1, 11));
    EXPECT_EQ(Px(img, 30, 17), 0xC0C0C0u);
}

TEST_F(CoolBtnTest, BandEdgeCases)
{
    struct TCase { const char* Name; quint16 Bord, Cent; int Line; quint32 Expected; };
    const TCase cases[] = {
        // sh_Cent below sh_Bord: band 2 empty; band 3 runs from G = 1 to 17
        // and covers band 1's lines 1 and 2.
        {"cent_below_bord_band3_to_Color_1", 10, 5, 17, 0xC0C0C0},
        {"cent_below_bord_band3_wins_line_2", 10, 5, 2, BlendColor(0x00FFFF, 0xC0C0C0, 1, 16)},
        {"cent_below_bord_band3_starts_in_M", 10, 5, 1, 0x00FFFF},
    };
    {
        // sh_Cent 100: band 3 is empty (G = 21 > E = 17); the face ends in M
        // instead of Color_1.
        TGradientButton* b = Make();
        b->Setsh_Cent(100);
        const QImage img = Grab(b);
        for (int p = 14; p <= 17; ++p) {
            const quint32 c = Px(img, 30, p);
            EXPECT_EQ(c & 0xFFFF, 0xFFFFu) << "line " << p;
            EXPECT_LE(c >> 16, 3u) << "line " << p;
        }
        delete b;
    }
    for (const TCase& c : cases) {
        TGradientButton* b = Make();
        b->Setsh_Bord(c.Bord);
        b->Setsh_Cent(c.Cent);
        EXPECT_EQ(Px(Grab(b), 30, c.Line), c.Expected) << c.Name;
        delete b;
    }
}

TEST_F(CoolBtnTest, DoubleClickGivesTwoClicks)
{
    Host->show();
    // The platform's orders of a double click: with and without a second press.
    const QList<QList<QEvent::Type>> sequences = {
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease},
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
         QEvent::MouseButtonRelease},
    };
    for (const auto& seq : sequences) {
        TGradientButton* b = Make();
        QSignalSpy clicks(b, &QPushButton::clicked);
        for (QEvent::Type t : seq)
            SendMouse(b, t, QPoint(20, 10));
        EXPECT_EQ(clicks.count(), 2) << "sequence of " << seq.size() << " events";
        delete b;
    }
}

TEST_F(CoolBtnTest, VerticalFirstAssignmentRule)
{
    struct TCase { const char* Name; QList<bool> Assign; QSize Expected; };
    const TCase cases[] = {
        {"first_value_only_stored", {true}, QSize(75, 21)},
        {"second_change_swaps", {true, false}, QSize(21, 75)},
        {"equal_first_value_clears_flag", {false, true}, QSize(21, 75)},
        {"repeat_changes_nothing", {true, true}, QSize(75, 21)},
        {"two_changes_swap_back", {false, true, false}, QSize(75, 21)},
    };
    for (const TCase& c : cases) {
        TGradientButton* b = Make();
        for (bool v : c.Assign)
            b->SetVertical(v);
        EXPECT_EQ(b->size(), c.Expected) << c.Name;
        EXPECT_EQ(b->Vertical(), c.Assign.last()) << c.Name;
        delete b;
    }
}

TEST_F(CoolBtnTest, CaptionDrawnInFontColourCentred)
{
    TGradientButton* b = Make();
    b->setText(QStringLiteral("Далее"));
    b->setFont(CrispFont(11));
    b->SetFontColor(0xFF0000);
    const QImage img = Grab(b);
    const auto blue = PixelsOf(img, 0xFF0000);
    ASSERT_FALSE(blue.isEmpty());
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (const auto& p : blue) {
        minX = qMin(minX, p.first);
        maxX = qMax(maxX, p.first);
        minY = qMin(minY, p.second);
        maxY = qMax(maxY, p.second);
    }
    EXPECT_LE(qAbs((minX + maxX) - 74), 8) << "horizontally centred";
    EXPECT_LE(qAbs((minY + maxY) - 20), 6) << "vertically centred";
    // Wider than the font's natural width.
    EXPECT_GT(maxX - minX + 1, QFontMetrics(CrispFont(11)).horizontalAdvance(QStringLiteral("Далее")) - 2);
    b->setEnabled(false);
    EXPECT_FALSE(PixelsOf(Grab(b), 0xFF0000).isEmpty()) << "a disabled caption keeps its colour";
}

} // namespace
