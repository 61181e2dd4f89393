/*
 * Exercises the rolling animation, resizing, dragging and painting of TSlidingPanel and of
 * TToolPanel, which adds a caption bar with a toggle button. SlideOut rolls a panel up and SlideIn
 * rolls it back; both start a run that SlideTick advances, called either by the panel's timer or
 * directly by a test. Direct calls without an event loop in between make each intermediate height
 * predictable, while RunTimer lets the real timer work. The mouse tests rely on the
 * application-wide override cursor, which TearDown has to clear.
 */
#include "ControlsTestUtil.h"
#include "controls/PictureButton.h"
#include "controls/SlidingPanel.h"
#include "controls/ToolPanel.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Red is the low byte, so the literal 0xFB7D59 used below reads as red 0x59, green 0x7D, blue
// 0xFB.
constexpr quint32 RGB(quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); }

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<QWidget>();
        Host->resize(400, 400);
        // Children count as visible only inside a shown host, and SlideOut does nothing on a
        // hidden panel.
        Host->show();
    }
    void TearDown() override
    {
        // Override cursors form a stack shared by the whole application; one left behind would
        // falsify the cursor checks of the next test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    TToolPanel* MakeTool(int height)
    {
        auto* p = new TToolPanel(Host.get());
        p->setGeometry(10, 20, 160, height);
        // The host is already on screen, and Qt does not show children added later by itself.
        p->show();
        return p;
    }
    // Lets the panel's own timer run until it stops (at most two seconds).
    static void RunTimer(TSlidingPanel* p)
    {
        QElapsedTimer t;
        t.start();
        // qWait runs the event loop, without which the timer would not fire. The time limit ends
        // the wait for a panel that keeps ticking.
        while (p->Sliding() && t.elapsed() < 2000)
            QTest::qWait(5);
    }
    std::unique_ptr<QWidget> Host;
};

struct TTick { quint16 Step; bool Hiding; int HeightAfter; };

TEST_F(PanelTest, ToolPanelRollsUpAndOutInFloorSteps)
{
    TToolPanel* p = MakeTool(177);
    QList<TTick> ticks;
    QObject::connect(p, &TSlidingPanel::OnSlide, [&](QObject* sender, quint16 step, bool hiding) {
        EXPECT_EQ(sender, p);
        ticks.append({step, hiding, -1});
    });
    QList<int> heights;
    p->SlideOut();
    EXPECT_TRUE(p->Hiding());
    // The full geometry is stored before the first tick; the later steps are computed from it and
    // not from the current height.
    EXPECT_EQ(p->SavedGeometry(), QRect(10, 20, 160, 177));
    // The bound of 20 keeps a run that does not stop from hanging the test.
    while (p->Sliding() && heights.size() < 20) {
        p->SlideTick();
        heights.append(p->height());
    }
    // Five steps, rounded down: 177 * 4 / 5 = 141.6 gives 141, then 106, 70 and 35. The last step
    // would give 0, but the panel stops at its minimum of 21.
    EXPECT_EQ(heights, (QList<int>{141, 106, 70, 35, 21}));
    EXPECT_TRUE(p->isVisible()) << "rolled up to the caption bar, not hidden";
    EXPECT_EQ(p->StepCounter(), 0);

    QList<quint16> upSteps;
    for (const TTick& t : ticks) {
        EXPECT_TRUE(t.Hiding);
        upSteps.append(t.Step);
    }
    // The signal carries the counter as it was before the tick, so rolling up reports 5 to 1 and
    // ends with the counter at 0.
    EXPECT_EQ(upSteps, (QList<quint16>{5, 4, 3, 2, 1}));

    ticks.clear();
    heights.clear();
    p->SlideIn();
    EXPECT_FALSE(p->Hiding());
    while (p->Sliding() && heights.size() < 20) {
        p->SlideTick();
        heights.append(p->height());
    }
    // Rolling out takes six ticks: counter 0 gives 1/5 (35), counter 4 gives the full 177, and the
    // tick at counter 5 just ends the run.
    EXPECT_EQ(heights, (QList<int>{35, 70, 106, 141, 177, 177}));
    QList<quint16> outSteps;
    for (const TTick& t : ticks) {
        EXPECT_FALSE(t.Hiding);
        outSteps.append(t.Step);
    }
    EXPECT_EQ(outSteps, (QList<quint16>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(p->geometry(), QRect(10, 20, 160, 177));
}

TEST_F(PanelTest, TimerDrivesTheAnimationToTheEnd)
{
    TToolPanel* p = MakeTool(177);
    // Shortens the run so that it ends well within RunTimer's limit.
    p->SetSlideSpeed(1);
    QList<quint16> steps;
    QObject::connect(p, &TSlidingPanel::OnSlide, [&](QObject*, quint16 step, bool) { steps.append(step); });
    p->SlideOut();
    RunTimer(p);
    EXPECT_FALSE(p->Sliding());
    EXPECT_EQ(p->height(), 21);
    p->SlideIn();
    RunTimer(p);
    EXPECT_EQ(p->height(), 177);
    // 5 ticks up and 6 ticks out make 11; the 0 belongs to the first tick of rolling out.
    EXPECT_EQ(steps, (QList<quint16>{5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(PanelTest, ShrinkRulesPerDirection)
{
    // The named side is the edge that stays in place. With sBottom the height drops from 50 to 40
    // and the top moves from 30 to 40, so the bottom remains at 80.
    struct TCase { TSides Side; QRect AfterOneTick; };
    // 100 x 50 panel at (20, 30), 5 steps: one roll-up tick scales by 4/5.
    const TCase cases[] = {
        {sTop, QRect(20, 30, 100, 40)},
        {sBottom, QRect(20, 40, 100, 40)},
        {sLeft, QRect(20, 30, 80, 50)},
        {sRight, QRect(40, 30, 80, 50)},
        {sTopLeft, QRect(20, 30, 80, 40)},
        {sTopRight, QRect(40, 30, 80, 40)},
        {sBottomLeft, QRect(20, 40, 80, 40)},
        {sBottomRight, QRect(40, 40, 80, 40)},
    };
    for (const TCase& c : cases) {
        auto* p = new TSlidingPanel(Host.get());
        p->setGeometry(20, 30, 100, 50);
        p->show();
        p->SetSlideTo(c.Side);
        p->SlideOut();
        p->SlideTick();
        EXPECT_EQ(p->geometry(), c.AfterOneTick) << "side " << int(c.Side);
        delete p;
    }
}

TEST_F(PanelTest, PlainPanelStopsAtZeroWithoutHiding)
{
    auto* p = new TSlidingPanel(Host.get());
    p->setGeometry(0, 0, 50, 40);
    p->show();
    p->SetSlideTo(sTop);
    p->SlideOut();
    int n = 0;
    // n++ runs only if the panel is still sliding, so n ends as the number of ticks made.
    while (p->Sliding() && n++ < 20)
        p->SlideTick();
    EXPECT_EQ(n, 5);
    // A plain panel has no minimum like the tool panel's caption bar, so it shrinks to nothing and
    // still does not count as hidden.
    EXPECT_EQ(p->height(), 0);
    EXPECT_FALSE(p->isHidden());
}

TEST_F(PanelTest, SlideToNoneHidesAndShowsWithoutOnSlide)
{
    auto* p = new TSlidingPanel(Host.get());
    p->show();
    p->SetSlideTo(sNone);
    QSignalSpy slides(p, &TSlidingPanel::OnSlide);
    p->SlideOut();
    EXPECT_TRUE(p->isHidden());
    EXPECT_FALSE(p->Sliding());
    p->SlideIn();
    EXPECT_FALSE(p->isHidden());
    // Gives a timer left running the chance to fire; without the wait the zero count would prove
    // little.
    QTest::qWait(40);
    EXPECT_EQ(slides.count(), 0);
}

TEST_F(PanelTest, SlideOutIgnoredWhenHiddenOrAlreadyRolling)
{
    TToolPanel* p = MakeTool(100);
    p->hide();
    // With the panel hidden the call must not even set the hiding flag, or the later SlideOut
    // would be taken for a repeat.
    p->SlideOut();
    EXPECT_FALSE(p->Hiding());
    EXPECT_FALSE(p->Sliding());
    p->show();
    p->SlideOut();
    p->SlideTick();
    const int h = p->height();
    p->SlideOut(); // already rolling: the saved size stays
    // After one tick the height is 80; saving again here would make the panel roll out to 80
    // instead of 100.
    EXPECT_EQ(p->SavedGeometry().height(), 100);
    EXPECT_EQ(p->height(), h);
}

TEST_F(PanelTest, SlideInOnRolledOutPanelRunsOneMoreTick)
{
    TToolPanel* p = MakeTool(100);
    p->SlideOut();
    // Turns round at full height with the counter already at its end value, so the next tick
    // reports 5 and stops.
    p->SlideIn(); // back out before any tick: counter stays at 5
    QList<QPair<quint16, bool>> ticks;
    QObject::connect(p, &TSlidingPanel::OnSlide, [&](QObject*, quint16 s, bool h) { ticks.append({s, h}); });
    p->SlideTick();
    EXPECT_EQ(ticks, (QList<QPair<quint16, bool>>{{5, false}}));
    EXPECT_FALSE(p->Sliding());
    EXPECT_EQ(p->height(), 100);
}

TEST_F(PanelTest, NeverRolledUpPanelKeepsTicking)
{
    TToolPanel* p = MakeTool(100);
    // No SlideOut has stored a size yet, so there is no target height to scale; the ticks must
    // leave the height of 100 alone.
    p->SlideIn(); // saved height 0, visible: only shows
    QList<quint16> steps;
    QObject::connect(p, &TSlidingPanel::OnSlide, [&](QObject*, quint16 s, bool) { steps.append(s); });
    for (int i = 0; i < 8; ++i)
        p->SlideTick();
    // Nothing ends this run, so loops waiting for Sliding() to turn false need a bound of their
    // own.
    EXPECT_TRUE(p->Sliding());
    EXPECT_EQ(p->height(), 100);
    EXPECT_EQ(steps.size(), 8);
    EXPECT_LT(steps.first(), steps.last()) << "a rising Step";
    p->SlideOut();
    EXPECT_TRUE(p->Hiding());
}

// The chevron pictures as described: rows of black pixels on silver.
struct TChevron { const char* Name; QList<QList<int>> Rows; };

// Lists the black columns of each of the 14 rows. The up picture fills rows 2 to 9, the down
// picture rows 3 to 10; an exact flip of the up picture would end in row 11, so one cannot be
// derived by mirroring the other.
QList<QList<int>> ChevronRows(bool up)
{
    QList<QList<int>> rows(14);
    if (up) {
        // Two chevrons four rows high, the second starting directly below the first.
        for (int r : {2, 6}) {
            rows[r] = {6};
            rows[r + 1] = {5, 6, 7};
            rows[r + 2] = {4, 5, 7, 8};
            rows[r + 3] = {3, 4, 8, 9};
        }
    } else {
        for (int r : {3, 7}) {
            rows[r] = {3, 4, 8, 9};
            rows[r + 1] = {4, 5, 7, 8};
            rows[r + 2] = {5, 6, 7};
            rows[r + 3] = {6};
        }
    }
    return rows;
}

TEST(ToolPanelPictures, UpAndDownMatchTheirPixelDescriptions)
{
    for (bool up : {true, false}) {
        const QString name = up ? QStringLiteral("UP") : QStringLiteral("DOWN");
        const QImage img = TToolPanel::BuiltInPicture(name);
        // Stops here if the picture is missing, before pixels are read from an empty image.
        ASSERT_FALSE(img.isNull()) << "resource " << name.toStdString() << " is carried by the program";
        ASSERT_EQ(img.size(), QSize(14, 14));
        const auto rows = ChevronRows(up);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                const quint32 expected = rows[y].contains(x) ? 0x000000u : RGB(192, 192, 192);
                EXPECT_EQ(Px(img, x, y), expected) << name.toStdString() << " row " << y << " col " << x;
            }
    }
}

// Black pixels of the caption button's picture, relative to its position.
QSet<QPair<int, int>> ChevronOnButton(TPictureButton* b)
{
    const QImage img = Grab(b);
    // Read after the grab, so it is the position used by that paint. Pixels beyond the button's
    // edge are skipped in the loop and then count as missing.
    const QPoint at = b->ImagePos();
    QSet<QPair<int, int>> set;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            if (at.x() + x < img.width() && at.y() + y < img.height() && Px(img, at.x() + x, at.y() + y) == 0)
                set.insert({x, y});
    return set;
}

QSet<QPair<int, int>> ChevronSet(bool up)
{
    // A set makes the comparison independent of the order in which pixels are found.
    QSet<QPair<int, int>> set;
    const auto rows = ChevronRows(up);
    for (int y = 0; y < 14; ++y)
        for (int x : rows[y])
            set.insert({x, y});
    return set;
}

TEST_F(PanelTest, CaptionButtonTogglesRollAndChevrons)
{
    TToolPanel* p = MakeTool(120);
    TPictureButton* cap = p->CaptionButton();
    // The panel is 160 wide; one pixel of rim on either side leaves 158.
    EXPECT_EQ(cap->geometry(), QRect(1, 1, 158, 17));
    EXPECT_EQ(ChevronOnButton(cap), ChevronSet(true));
    // The chevron keeps the caption bar's colour around it (mask colour).
    EXPECT_EQ(Px(Grab(cap), cap->ImagePos().x(), cap->ImagePos().y()), 0xFB7D59u);

    // The click must swap the picture at once, when rolling up starts and not when it ends; no
    // timer has run before the checks below.
    QTest::mouseClick(cap, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(p->Hiding());
    EXPECT_EQ(cap->Images(), p->ImagesDown());
    EXPECT_EQ(ChevronOnButton(cap), ChevronSet(false));
    p->SetSlideSpeed(1);
    RunTimer(p);
    EXPECT_EQ(p->height(), 21);

    // The same point can still be clicked because the caption bar stays visible in the rolled-up
    // panel.
    QTest::mouseClick(cap, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(p->Hiding());
    EXPECT_EQ(cap->Images(), p->ImagesUp());
    EXPECT_EQ(ChevronOnButton(cap), ChevronSet(true));
    RunTimer(p);
    EXPECT_EQ(p->height(), 120);
}

TEST_F(PanelTest, PaintShowsBarAndBody)
{
    TToolPanel* p = MakeTool(100);
    // White differs from the bar colour, so rim and body can be told apart.
    p->SetColor(0xFFFFFF);
    int paints = 0;
    QObject::connect(p, &TToolPanel::OnPaint, [&] { ++paints; });
    QImage img = p->grab().toImage();
    EXPECT_GE(paints, 1);
    // The rim is one pixel wide: x = 0 and x = 159 of the 160 columns, y = 99 of the 100 rows.
    EXPECT_EQ(Px(img, 0, 50), 0xFB7D59u) << "rim";
    EXPECT_EQ(Px(img, 159, 50), 0xFB7D59u) << "rim";
    EXPECT_EQ(Px(img, 80, 99), 0xFB7D59u) << "rim";
    EXPECT_EQ(Px(img, 80, 18), 0xFB7D59u) << "rim under the bar";
    EXPECT_EQ(Px(img, 80, 50), 0xFFFFFFu) << "body";
    EXPECT_EQ(Px(img, 1, 19), 0xFFFFFFu) << "body starts at CapHeight + border";
    // Rolled up to 21 pixels: no body, the bar's colour everywhere.
    p->resize(160, 21);
    img = p->grab().toImage();
    EXPECT_EQ(Px(img, 80, 19), 0xFB7D59u);
    // Color_Border changes the bar but not the caption button's background.
    p->SetColor_Border(0x00FF00);
    img = p->grab().toImage();
    EXPECT_EQ(Px(img, 0, 10), 0x00FF00u);
    EXPECT_EQ(Px(img, 5, 5), 0xFB7D59u);
}

TEST_F(PanelTest, CapHeightSetsButtonAndMinimum)
{
    TToolPanel* p = MakeTool(100);
    p->SetCapHeight(25);
    EXPECT_EQ(p->CaptionButton()->height(), 25);
    // The minimum follows the caption: 25 + 3 = 28, and the roll-up below must stop there instead
    // of at the default 21.
    EXPECT_EQ(p->MinHeight(), 28);
    p->SlideOut();
    while (p->Sliding())
        p->SlideTick();
    EXPECT_EQ(p->height(), 28);
}

TEST_F(PanelTest, AutoHideFollowsTheMouse)
{
    TToolPanel* p = MakeTool(100);
    p->SetAutoHide(true);
    SendLeave(p);
    // The direction changes as soon as the event arrives, so no tick is needed before the check.
    EXPECT_TRUE(p->Hiding());
    SendEnter(p);
    EXPECT_FALSE(p->Hiding());
}

TEST_F(PanelTest, ResizeByMouseWithCursorFeedback)
{
    auto* p = new TSlidingPanel(Host.get());
    p->setGeometry(50, 50, 100, 80);
    p->show();
    p->SetCanResize(true);
    // Points lie 2 pixels inside an edge. Only the top-left and bottom-right corners give the
    // diagonal cursor; the other two act as left and right edges.
    struct TCursorCase { QPoint At; Qt::CursorShape Shape; };
    const TCursorCase cursorCases[] = {
        {QPoint(50, 2), Qt::SizeVerCursor},     {QPoint(50, 78), Qt::SizeVerCursor},
        {QPoint(2, 40), Qt::SizeHorCursor},     {QPoint(98, 40), Qt::SizeHorCursor},
        {QPoint(2, 2), Qt::SizeFDiagCursor},    {QPoint(98, 78), Qt::SizeFDiagCursor},
        {QPoint(98, 2), Qt::SizeHorCursor},     {QPoint(2, 78), Qt::SizeHorCursor},
    };
    for (const TCursorCase& c : cursorCases) {
        SendMove(p, c.At);
        // Fails cleanly if no override cursor is set, since the next line dereferences the
        // pointer.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.Shape) << c.At.x() << "," << c.At.y();
    }
    // Inside: the panel's own cursor, or the move cursor when it can be dragged.
    SendMove(p, QPoint(50, 40));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the default cursor";
    p->SetCanDrag(true);
    SendMove(p, QPoint(50, 40));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);

    // Drag the bottom edge far up: the panel keeps 11 pixels.
    SendMove(p, QPoint(50, 78));
    // The move before the press matters: it sets the cursor shape that decides which kind of drag
    // begins.
    SendMouse(p, QEvent::MouseButtonPress, QPoint(50, 78));
    SendMove(p, QPoint(50, 58), Qt::LeftButton);
    // The pointer went from 78 up to 58, so the height is 80 - 20 = 60.
    EXPECT_EQ(p->height(), 60);
    SendMove(p, QPoint(50, -200), Qt::LeftButton);
    // A move that would make the panel too small is ignored, not clamped, so the last accepted
    // height stays.
    EXPECT_EQ(p->height(), 60) << "never 10 pixels or less";
    SendMove(p, QPoint(50, 10), Qt::LeftButton);
    // Measured from the press point: 80 - (78 - 10) = 12, just above the limit.
    EXPECT_EQ(p->height(), 12);
    SendMouse(p, QEvent::MouseButtonRelease, QPoint(50, 10));
    SendMove(p, QPoint(50, 11));
    EXPECT_EQ(p->height(), 12) << "drag over after release";

    // Drag the left edge: the right edge stays.
    p->setGeometry(50, 50, 100, 80);
    SendMove(p, QPoint(2, 40));
    SendMouse(p, QEvent::MouseButtonPress, QPoint(2, 40));
    SendMove(p, QPoint(12, 40), Qt::LeftButton);
    // 10 pixels to the right move the left edge to 60 and take 10 off the width, so the right edge
    // remains at 150.
    EXPECT_EQ(p->geometry(), QRect(60, 50, 90, 80));
    SendMouse(p, QEvent::MouseButtonRelease, QPoint(12, 40));

    // Move by dragging the inside.
    SendMove(p, QPoint(40, 40));
    SendMouse(p, QEvent::MouseButtonPress, QPoint(40, 40));
    SendMove(p, QPoint(45, 47), Qt::LeftButton);
    // The offset from the press point is (5, 7), added to the position (60, 50) left by the edge
    // drag.
    EXPECT_EQ(p->pos(), QPoint(65, 57));
    SendMouse(p, QEvent::MouseButtonRelease, QPoint(45, 47));

    // Leaving gives the parent's cursor back.
    SendLeave(p);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PanelTest, PanelCursorOfAResizeShapeStartsThatDrag)
{
    auto* p = new TSlidingPanel(Host.get());
    p->setGeometry(50, 50, 100, 80);
    p->show();
    // Neither SetCanResize nor SetCanDrag is called, and the pointer is in the middle of the
    // panel: the cursor shape alone selects the drag.
    p->SetPanelCursor(Qt::SizeVerCursor);
    SendMove(p, QPoint(50, 40));
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeVerCursor);
    SendMouse(p, QEvent::MouseButtonPress, QPoint(50, 40));
    SendMove(p, QPoint(50, 50), Qt::LeftButton);
    // 10 pixels down from the press point add 10 to the height of 80.
    EXPECT_EQ(p->height(), 90) << "bottom edge drag";
    SendMouse(p, QEvent::MouseButtonRelease, QPoint(50, 50));
}

} // namespace
