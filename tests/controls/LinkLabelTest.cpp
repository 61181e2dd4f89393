/*
 * Checks that TLinkLabel draws a coloured outline around its text while the mouse is over it,
 * without moving the text, and that it reports enter, leave, click and double click. The fixture
 * places the label on a white host with black text, so glyphs and outline can be found by exact
 * colour in the grabbed image. Tests send events straight to the label, then compare grabs or
 * count signals.
 */
#include "ControlsTestUtil.h"
#include "controls/LinkLabel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The outline colour of a label on which SetColorHi has not been called.
constexpr quint32 Lime = 0x00FF00;

class HLabelTest : public ::testing::Test {
protected:
    TLinkLabel* Make(const QString& text, QSize size)
    {
        // Replacing the host deletes the previous one with its label, so a pointer from an earlier
        // Make call must not be used again.
        Host = std::make_unique<QWidget>();
        QPalette pal = Host->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        Host->setPalette(pal);
        Host->setAutoFillBackground(true);
        auto* l = new TLinkLabel(Host.get());
        l->setFont(CrispFont(12));
        l->setText(text);
        l->setGeometry(5, 5, size.width(), size.height());
        return l;
    }
    // Rows that hold text pixels, grouped into lines.
    static QList<QPair<int, int>> TextLines(const QImage& img)
    {
        QList<QPair<int, int>> lines;
        int start = -1;
        // Runs one row past the image; that empty row closes a text line touching the bottom edge.
        for (int y = 0; y <= img.height(); ++y) {
            bool any = false;
            for (int x = 0; y < img.height() && x < img.width(); ++x)
                any = any || Px(img, x, y) == 0;
            if (any && start < 0)
                start = y;
            if (!any && start >= 0) {
                lines.append({start, y - 1});
                start = -1;
            }
        }
        return lines;
    }
    std::unique_ptr<QWidget> Host;
};

TEST_F(HLabelTest, HoverOutlinesEveryLineWithoutChangingLayout)
{
    TLinkLabel* l = Make(QStringLiteral("Кафедра САПР ТП и ещё одна строка"), QSize(110, 60));
    const QImage before = Grab(l);
    const auto lines = TextLines(before);
    ASSERT_GE(lines.size(), 2) << "the caption wraps";
    ASSERT_TRUE(PixelsOf(before, Lime).isEmpty());
    // Taken before the enter event as the reference for text that must not move.
    const auto glyphs = PixelsOf(before, 0x000000);
    const QSize size = l->size();

    QSignalSpy enter(l, &TLinkLabel::OnMouseEnter), leave(l, &TLinkLabel::OnMouseLeave);
    SendEnter(l);
    EXPECT_TRUE(l->Hovered());
    EXPECT_EQ(enter.count(), 1);
    const QImage hovered = Grab(l);
    EXPECT_EQ(l->size(), size);
    EXPECT_EQ(PixelsOf(hovered, 0x000000), glyphs) << "the text itself stays where it was";
    const auto lime = PixelsOf(hovered, Lime);
    for (const auto& line : lines) {
        int n = 0;
        // The outline reaches one pixel beyond the glyphs, so the row above and the row below the
        // line count too.
        for (const auto& p : lime)
            if (p.second >= line.first - 1 && p.second <= line.second + 1)
                ++n;
        EXPECT_GT(n, 10) << "outline on the line at rows " << line.first << ".." << line.second;
    }
    // Every lime pixel touches a glyph pixel (a one-pixel outline).
    for (const auto& p : lime) {
        // Only the four direct neighbours count; a lime pixel touching a glyph just at a corner
        // fails.
        const bool touches = glyphs.contains({p.first + 1, p.second}) || glyphs.contains({p.first - 1, p.second})
            || glyphs.contains({p.first, p.second + 1}) || glyphs.contains({p.first, p.second - 1});
        ASSERT_TRUE(touches) << p.first << "," << p.second;
    }

    SendLeave(l);
    EXPECT_FALSE(l->Hovered());
    EXPECT_EQ(leave.count(), 1);
    EXPECT_TRUE(PixelsOf(Grab(l), Lime).isEmpty()) << "the outline goes with the mouse";
    EXPECT_EQ(l->size(), size);
}

TEST_F(HLabelTest, ColorHiTakesEffectAtNextRepaint)
{
    TLinkLabel* l = Make(QStringLiteral("example.org"), QSize(110, 20));
    SendEnter(l);
    // Set while already hovered: the new colour must replace the old one without another enter.
    l->SetColorHi(0x0000FF);
    const QImage img = Grab(l);
    EXPECT_TRUE(PixelsOf(img, Lime).isEmpty());
    EXPECT_FALSE(PixelsOf(img, 0x0000FF).isEmpty());
}

TEST_F(HLabelTest, DisabledLabelStillReactsToTheMouse)
{
    TLinkLabel* l = Make(QStringLiteral("example.org"), QSize(110, 20));
    // Unlike TPictureControl, which ignores the enter when disabled, this label keeps its hover
    // outline.
    l->setEnabled(false);
    SendEnter(l);
    EXPECT_TRUE(l->Hovered());
    EXPECT_FALSE(PixelsOf(Grab(l), Lime).isEmpty());
}

TEST_F(HLabelTest, ClickAndDoubleClick)
{
    TLinkLabel* l = Make(QStringLiteral("example.org"), QSize(110, 20));
    QSignalSpy clicks(l, &TLinkLabel::OnClick), dbl(l, &TLinkLabel::OnDblClick);
    SendMouse(l, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(l, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    // Sent alone, without a release, so it is counted by OnDblClick; the click count checked at
    // the end shows that it added no click.
    SendMouse(l, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(dbl.count(), 1);
    SendMouse(l, QEvent::MouseButtonPress, QPoint(5, 5));
    // x = 500 is far beyond the 110-pixel width, so the press inside does not become a click.
    SendMouse(l, QEvent::MouseButtonRelease, QPoint(500, 5));
    EXPECT_EQ(clicks.count(), 1) << "released outside";
}

} // namespace
