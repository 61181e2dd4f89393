/*
 * Drives TPictureControl and TPictureButton with synthetic mouse events, grabs them into an image
 * and compares pixels with expected colours. List images are solid fills of different colours, so
 * one pixel tells which image the control picked for its state. MakeList and Enter prepare the
 * list and the situation, and the ImButtonTest fixture builds opaque captioned buttons on a common
 * host. Events have to be sent before the grab, because the grab shows the state they left behind.
 * The remaining checks count signals, read layout positions or count repaints.
 */
#include "ControlsTestUtil.h"
#include "controls/PictureButton.h"
#include "controls/PictureControl.h"

#include <QPainter>
#include <QCursor>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Red sits in the low byte and blue in the third, so RGB(200, 0, 0) is 0x0000C8 and the literal
// 0x00FFFF means yellow. Components above 255 would spill into the next colour.
constexpr quint32 RGB(quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); }

// Distinct solid colours for images 0..3, and the mask colour.
const quint32 ImageColours[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
constexpr quint32 MaskColour = RGB(255, 0, 255);
// Differs from the four image colours and from the mask colour, so a pixel of this value can only
// mean that nothing was drawn there.
constexpr quint32 Background = RGB(10, 90, 60);
// The system colour goes through QColor to become a plain pixel value that can be compared with
// what Px returns.
const quint32 Highlight = FromQColor(ToQColor(clBtnHighlight));
const quint32 Shadow = FromQColor(ToQColor(clBtnShadow));

// An image list of count 10 x 10 pictures, each with a masked corner pixel.
std::unique_ptr<TImageList> MakeList(int count)
{
    // The caller owns the list through the unique_ptr; controls are handed the raw pointer. count
    // may be at most 4, the number of entries in ImageColours.
    auto list = std::make_unique<TImageList>(10, 10);
    for (int i = 0; i < count; ++i) {
        // RGB32 carries no alpha, so transparency in the drawn image can come only from the mask
        // colour passed to Add.
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(ToQColor(ImageColours[i]));
        img.setPixelColor(9, 9, ToQColor(MaskColour));
        list->Add(img, MaskColour);
    }
    return list;
}

// What the test does to the control, not the control's own state type: Disabled, for instance, is
// reached through setEnabled and not through a mouse event.
enum TSituation { Normal, Hovered, Pressed, Disabled };

struct TStateCase {
    int Count;
    TSituation Situation;
    // Index into ImageColours of the picture expected on screen.
    int Image;
};

// Hovered takes image 1, Disabled image 2 and Pressed image 3 when the list has them; otherwise
// image 0 is shown. With three images a pressed control therefore falls back to image 0, not to
// the hovered image 1.
const TStateCase StateCases[] = {
    {2, Normal, 0}, {2, Hovered, 1}, {2, Pressed, 0}, {2, Disabled, 0},
    {3, Normal, 0}, {3, Hovered, 1}, {3, Pressed, 0}, {3, Disabled, 2},
    {4, Normal, 0}, {4, Hovered, 1}, {4, Pressed, 3}, {4, Disabled, 2},
    {1, Normal, 0}, {1, Hovered, 0}, {1, Pressed, 0}, {1, Disabled, 0},
};

// The tuple joins a row of StateCases with a border width.
class ImagesStateTest : public ::testing::TestWithParam<std::tuple<TStateCase, int>> {};

// Puts a 32 x 32 control (picture at P = (11, 11)) into the given situation.
void Enter(TPictureControl* im, TSituation s)
{
    // Pressed sends the enter first, as a real mouse would, and no release, so the control is
    // still held down when it is grabbed.
    switch (s) {
    case Normal: break;
    case Hovered: SendEnter(im); break;
    case Pressed: SendEnter(im); SendMouse(im, QEvent::MouseButtonPress, QPoint(5, 5)); break;
    case Disabled: im->setEnabled(false); break;
    }
}

TEST_P(ImagesStateTest, ShowsImageFrameAndPosition)
{
    // c is the table row and b the border width, which sets both the frame thickness and the
    // pressed shift.
    const auto [c, b] = GetParam();
    QWidget host;
    auto list = MakeList(c.Count);
    auto* im = new TPictureControl(&host);
    im->SetTransparent(false);
    im->SetColor(Background);
    im->SetBorderWidth(b);
    im->SetImages(list.get());
    Enter(im, c.Situation);
    const QImage img = Grab(im);
    // Pressing moves the picture by twice the border: with b = 2 it goes from 11 to 11 + 4 = 15.
    // The unshifted 11 is (32 - 10) / 2.
    const int shift = c.Situation == Pressed ? 2 * b : 0;
    const int px = 11 + shift, py = 11 + shift;
    // The image covers (px, py) .. (px + 9, py + 9) but for its masked corner.
    EXPECT_EQ(Px(img, px, py), ImageColours[c.Image]);
    // The direct neighbour of the masked corner must be painted, which shows that transparency is
    // limited to that one pixel.
    EXPECT_EQ(Px(img, px + 8, py + 9), ImageColours[c.Image]);
    EXPECT_EQ(Px(img, px + 9, py + 9), Background) << "mask colour is transparent";
    if (b == 0 || c.Situation == Normal || c.Situation == Disabled) {
        // No frame: the pixels around the image are background.
        EXPECT_EQ(Px(img, px - 1, py - 1), Background);
        EXPECT_EQ(Px(img, px + 10, py + 10), Background);
        EXPECT_EQ(Px(img, px + 10, py), Background);
    } else if (c.Situation == Hovered) {
        // Raised frame right around the image at P.
        for (int i = 1; i <= b; ++i) {
            // With b = 2 the rings lie at 10 and 9 on the top-left side. The image's last pixel is
            // 11 + 9 = 20, so on the far side they lie at 21 and 22.
            EXPECT_EQ(Px(img, 11 - i, 11 - i), Highlight) << "ring " << i;
            EXPECT_EQ(Px(img, 11 + 5, 11 - i), Highlight);
            EXPECT_EQ(Px(img, 11 - i, 11 + 5), Highlight);
            EXPECT_EQ(Px(img, 20 + i, 20 + i), Shadow);
            EXPECT_EQ(Px(img, 20 + i, 11 - i), Shadow) << "top-right corner is the shadow's";
            EXPECT_EQ(Px(img, 11 - i, 20 + i), Shadow) << "bottom-left corner is the shadow's";
        }
    } else if (c.Situation == Pressed) {
        // Sunken frame around the image at P + (2b, 2b).
        for (int i = 1; i <= b; ++i) {
            // The two colours swap compared with the raised frame, yet the bottom-right colour
            // still owns the top-right corner. For b = 1 the image starts at 13 and the ring runs
            // from 12 to 23.
            EXPECT_EQ(Px(img, px - i, py - i), Shadow) << "ring " << i;
            EXPECT_EQ(Px(img, px + 9 + i, py + 9 + i), Highlight);
            EXPECT_EQ(Px(img, px + 9 + i, py - i), Highlight);
        }
    }
}

// 16 situations times 3 border widths give 48 cases; width 0 covers the control without a frame.
INSTANTIATE_TEST_SUITE_P(Table, ImagesStateTest,
                         ::testing::Combine(::testing::ValuesIn(StateCases), ::testing::Values(0, 1, 2)));

TEST(Images, PressLeaveReleaseKeepsTheHoveredLook)
{
    QWidget host;
    auto list = MakeList(2);
    auto* im = new TPictureControl(&host);
    im->SetTransparent(false);
    im->SetColor(Background);
    im->SetImages(list.get());
    QSignalSpy clicks(im, &TPictureControl::OnClick);
    SendEnter(im);
    SendMouse(im, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(im->State(), imClick);
    // Leaving resets the state even though the mouse button is still held.
    SendLeave(im);
    EXPECT_EQ(im->State(), imNormal);
    SendMouse(im, QEvent::MouseButtonRelease, QPoint(50, 50));
    // The release sets the hovered state without regard to where the pointer is: (50, 50) lies
    // outside the 32 x 32 control, so no click is emitted, but the look changes.
    EXPECT_EQ(im->State(), imHighLight);
    EXPECT_EQ(clicks.count(), 0) << "released outside";
    const QImage img = Grab(im);
    EXPECT_EQ(Px(img, 11, 11), ImageColours[1]);
    EXPECT_EQ(Px(img, 10, 10), Highlight);
    // A fresh enter and leave clears the leftover hovered look.
    SendEnter(im);
    SendLeave(im);
    EXPECT_EQ(Px(Grab(im), 11, 11), ImageColours[0]);
}

TEST(Images, DisabledControlIgnoresEnterAndLeave)
{
    QWidget host;
    auto* im = new TPictureControl(&host);
    QSignalSpy enters(im, &TPictureControl::OnMouseEnter);
    im->setEnabled(false);
    SendEnter(im);
    // The direct call takes the route another control's handler would use; it must be ignored just
    // like the event.
    im->MouseEnter();
    EXPECT_EQ(im->State(), imNormal);
    EXPECT_EQ(enters.count(), 0);
}

// The enter signal carries where the enter event says the pointer is; a
// control entered from another one's handler (a picture following its
// button) reports the same place.
TEST(Images, EnterReportsThePointerOfTheEnterEvent)
{
    QWidget host;
    // Moving the host away from the origin keeps global and local coordinates apart.
    host.move(300, 200);
    auto* button = new TPictureControl(&host);
    auto* picture = new TPictureControl(&host);
    button->setGeometry(40, 10, 60, 20);
    // The handler passes no position, so the picture has to find the pointer of the enter event
    // still being handled.
    QObject::connect(button, &TPictureControl::OnMouseEnter, picture, [picture] { picture->MouseEnter(); });
    QSignalSpy buttonEnters(button, &TPictureControl::OnMouseEnter), pictureEnters(picture, &TPictureControl::OnMouseEnter);
    SendEnter(button, QPoint(7, 5));
    ASSERT_EQ(buttonEnters.count(), 1);
    ASSERT_EQ(pictureEnters.count(), 1);
    const QPoint expected = button->mapToGlobal(QPoint(7, 5));
    // Guards the test itself: if the real cursor happened to be at this point, reading
    // QCursor::pos() would pass as well.
    EXPECT_NE(expected, QCursor::pos());
    EXPECT_EQ(buttonEnters.at(0).at(1).toPoint(), expected);
    EXPECT_EQ(pictureEnters.at(0).at(1).toPoint(), expected);
}

TEST(Images, LargerImageIsCentredAtANegativePosition)
{
    QWidget host;
    auto list = std::make_unique<TImageList>(50, 50);
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(Qt::black);
    // Red holds the column and green the row, so a grabbed pixel names the image pixel it came
    // from. Red stays below 50, so nothing matches the mask colour.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            img.setPixelColor(x, y, QColor(x, y, 7));
    list->Add(img, MaskColour);
    auto* im = new TPictureControl(&host);
    im->SetImages(list.get());
    // (31 - 50) / 2 is -9.5, which truncates to -9; rounding down would give -10 and show image
    // pixel (10, 10).
    im->resize(31, 31);
    // P = (-9, -9) with truncation toward zero: pixel (0, 0) shows image (9, 9).
    const QImage g = Grab(im);
    EXPECT_EQ(Px(g, 0, 0), RGB(9, 9, 7));
}

// ---- TPictureButton ----

class ImButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Host = std::make_unique<QWidget>();
        Host->resize(300, 200);
    }
    // The host owns the button, so tests may leave it undeleted. Glyphs are later looked up by
    // exact colour, which needs a font without blended edges and an opaque background.
    TPictureButton* Make(const QString& caption)
    {
        auto* b = new TPictureButton(Host.get());
        b->setFont(CrispFont(13));
        b->SetTransparent(false);
        b->SetColor(Background);
        b->SetCaption(caption);
        b->resize(120, 32);
        return b;
    }
    std::unique_ptr<QWidget> Host;
};

// Where the font colour's pixels are, relative to the normal caption, and
// which other colours show in each state.
TEST_F(ImButtonTest, CaptionHaloAndShadowPerState)
{
    struct TCase { const char* Name; TSituation Situation; quint16 Offset; int Shift; bool Halo; bool ShadowShown; };
    const TCase cases[] = {
        {"normal", Normal, 1, 0, false, true},
        {"hovered_rises_by_offset", Hovered, 1, -1, true, true},
        {"hovered_offset_2", Hovered, 2, -2, true, true},
        {"pressed_sits_down_right", Pressed, 1, 1, true, false},
    };
    TPictureButton* ref = Make(QStringLiteral("Вариант 1"));
    const auto glyphs = PixelsOf(Grab(ref), 0x000000);
    // Without enough glyph pixels the comparisons below could match on empty sets and prove
    // nothing.
    ASSERT_GT(glyphs.size(), 20);
    for (const TCase& c : cases) {
        TPictureButton* b = Make(QStringLiteral("Вариант 1"));
        b->SetOffset(c.Offset);
        Enter(b, c.Situation);
        const QImage img = Grab(b);
        // The whole caption must move as one piece: hovered with offset 2, each black pixel lies 2
        // left of and 2 above its place in the reference button.
        EXPECT_EQ(PixelsOf(img, 0x000000), Shifted(glyphs, c.Shift, c.Shift)) << c.Name;
        EXPECT_EQ(!PixelsOf(img, 0x00FF00).isEmpty(), c.Halo) << c.Name;
        EXPECT_EQ(!PixelsOf(img, Shadow).isEmpty(), c.ShadowShown) << c.Name;
        delete b;
    }
}

TEST_F(ImButtonTest, DisabledCaptionUsesColorDisAndItsShadow)
{
    TPictureButton* ref = Make(QStringLiteral("Вариант 1"));
    const auto glyphs = PixelsOf(Grab(ref), 0x000000);
    TPictureButton* b = Make(QStringLiteral("Вариант 1"));
    // A colour used nowhere else here separates the shadow's pixels from those of the caption.
    b->SetColorDisSh(RGB(250, 250, 0));
    b->setEnabled(false);
    const QImage img = Grab(b);
    // Equality with the reference glyphs also shows that disabling does not move the caption.
    EXPECT_EQ(PixelsOf(img, 0x808080), glyphs);
    EXPECT_FALSE(PixelsOf(img, RGB(250, 250, 0)).isEmpty());
    EXPECT_TRUE(PixelsOf(img, 0x000000).isEmpty());
}

TEST_F(ImButtonTest, FontColourFollowsAssignment)
{
    TPictureButton* b = Make(QStringLiteral("Начать"));
    b->SetFontColor(0x00FFFF);
    const QImage img = Grab(b);
    EXPECT_FALSE(PixelsOf(img, 0x00FFFF).isEmpty());
    EXPECT_TRUE(PixelsOf(img, 0x000000).isEmpty());
}

TEST_F(ImButtonTest, AutoSizeTwoLinesOfThirteenPixels)
{
    // A font whose lines are 13 pixels apart.
    QFont f = CrispFont(11);
    // Line spacing depends on the font the platform supplies, so sizes 9 to 14 are tried until one
    // gives 13; the assert below stops the test if none does.
    for (int px = 9; px <= 14 && QFontMetrics(f).lineSpacing() != 13; ++px)
        f = CrispFont(px);
    ASSERT_EQ(QFontMetrics(f).lineSpacing(), 13);
    TPictureButton* b = Make(QString());
    b->setFont(f);
    b->resize(70, 32);
    b->SetWordWrap(true);
    b->SetCaption(QStringLiteral("Первая Вторая"));
    ASSERT_GT(QFontMetrics(f).horizontalAdvance(QStringLiteral("Первая Вторая")), 70) << "must wrap";
    b->SetAutoSize(true);
    // Two lines of 13 make 26, and the button adds 4 more pixels.
    EXPECT_EQ(b->height(), 30);
    b->SetAutoSize(false);
    b->resize(70, 50);
    EXPECT_EQ(b->height(), 50) << "without AutoSize the height stays";
}

TEST_F(ImButtonTest, LayoutPlacesPictureAndCaption)
{
    auto list = MakeList(1);
    // A negative Text.top marks layouts whose caption is centred vertically; there the expected
    // top is computed from CaptionHeight, and the -1 height is not compared.
    struct TCase { TButtonLayout Layout; bool WithList; QPoint Image; QRect Text; };
    // 120 x 32 button, border 1, offset 1, 10 x 10 images.
    const TCase cases[] = {
        {blGlyphLeft, false, QPoint(1, 16), QRect(1, -1, 119, -1)},
        {blGlyphLeft, true, QPoint(1, 11), QRect(11, -1, 109, -1)},
        {blGlyphRight, true, QPoint(120 - 10 - 2 - 1, 11), QRect(0, -1, 107, -1)},
        {blGlyphTop, true, QPoint(55, 1), QRect(0, 11, 120, 21)},
        {blGlyphBottom, true, QPoint(55, 32 - 10 - 2 - 1), QRect(0, 0, 120, 19)},
    };
    for (const TCase& c : cases) {
        TPictureButton* b = Make(QStringLiteral("Текст"));
        b->SetLayout(c.Layout);
        if (c.WithList)
            b->SetImages(list.get());
        // The picture itself is discarded; the grab forces a paint before the positions are read.
        Grab(b);
        EXPECT_EQ(b->ImagePos(), c.Image) << "layout " << int(c.Layout);
        const QRect t = b->TextRect();
        EXPECT_EQ(t.left(), c.Text.left()) << "layout " << int(c.Layout);
        EXPECT_EQ(t.width(), c.Text.width()) << "layout " << int(c.Layout);
        if (c.Text.top() >= 0) {
            EXPECT_EQ(t.top(), c.Text.top());
            EXPECT_EQ(t.height(), c.Text.height());
        } else {
            EXPECT_EQ(t.top(), (32 - b->CaptionHeight()) / 2) << "vertically centred by layout";
        }
        delete b;
    }
}

TEST_F(ImButtonTest, InvisibleShowsOnlyBackgroundAndStillClicks)
{
    TPictureButton* b = Make(QStringLiteral("Вариант"));
    auto list = MakeList(2);
    b->SetImages(list.get());
    b->SetImVisible(false);
    QSignalSpy clicks(b, &TPictureControl::OnClick);
    const QImage img = Grab(b);
    // SetImVisible(false) suppresses picture and caption, but the widget is not hidden, which is
    // why the mouse events below still count.
    EXPECT_EQ(PixelsOf(img, Background).size(), img.width() * img.height());
    SendMouse(b, QEvent::MouseButtonPress, QPoint(10, 10));
    SendMouse(b, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ImButtonTest, ColorDisOnEnabledButtonDoesNotRepaint)
{
    Host->show();
    TPictureButton* b = Make(QStringLiteral("Вариант"));
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
    // Lets the paints caused by showing the window finish before counting starts.
    QTest::qWait(30);
    int paints = 0;
    QObject::connect(b, &TPictureButton::OnPaint, [&] { ++paints; });
    b->SetColorDis(0x123456);
    b->SetColorDisSh(0x654321);
    QTest::qWait(30);
    EXPECT_EQ(paints, 0);
    // Counter-check: a colour change that does repaint proves that the counter works. Qt may paint
    // more than once, hence the lower bound.
    b->SetColorHi(0x0000FF);
    QTest::qWait(30);
    EXPECT_GE(paints, 1);
}

} // namespace
