/*
 * Paints a push button with a three-part gradient face, a widened caption that can run upwards,
 * and a frame that follows focus and press. paintEvent works out the frame rectangle, then calls
 * DrawFace, DrawCaption and DrawFocusRect in that order, each painting over the last. FPenColor
 * and FBrushClear are members that carry drawing state from step to step and from one paint to the
 * next. Hovering changes both the face colour and the button's geometry.
 */
#include "controls/GradientButton.h"
#include "controls/Colors.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// Rectangle given by its edges, right and bottom exclusive.
struct TEdges {
    int Left, Top, Right, Bottom;
    void Inflate(int d) { Left -= d; Top -= d; Right += d; Bottom += d; }
    void Offset(int dx, int dy) { Left += dx; Right += dx; Top += dy; Bottom += dy; }
    // QRect's right() and bottom() are inclusive, so code that gets this rectangle adds 1 to
    // recover the edges.
    QRect ToRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// One-pixel outline of a rectangle, optionally filled with white (the
// surface's initial solid brush).
void Outline(QPainter& p, const TEdges& r, const QColor& pen, bool fill)
{
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0)
        return;
    if (fill)
        p.fillRect(r.ToRect(), Qt::white);
    p.fillRect(r.Left, r.Top, w, 1, pen);
    p.fillRect(r.Left, r.Bottom - 1, w, 1, pen);
    p.fillRect(r.Left, r.Top, 1, h, pen);
    p.fillRect(r.Right - 1, r.Top, 1, h, pen);
}

} // namespace

TGradientButton::TGradientButton(QWidget* parent) : QPushButton(parent)
{
    resize(75, 21);
    setCursor(Qt::PointingHandCursor);
}

TGradientButton::TGradientButton(const QString& caption, QWidget* parent) : TGradientButton(parent)
{
    setText(caption);
}

// The first four setters skip the repaint when the value is unchanged.
void TGradientButton::SetColor_1(quint32 v) { if (FColor_1 != v) { FColor_1 = v; update(); } }
void TGradientButton::SetColor_2(quint32 v) { if (FColor_2 != v) { FColor_2 = v; update(); } }
void TGradientButton::SetColor_N(quint32 v) { if (FColor_N != v) { FColor_N = v; update(); } }
void TGradientButton::SetColor_H(quint32 v) { if (FColor_H != v) { FColor_H = v; update(); } }
void TGradientButton::SetColor_Dis(quint32 v) { FColor_Dis = v; update(); }
void TGradientButton::Setsh_Bord(quint16 v) { FShBord = v; update(); }
void TGradientButton::Setsh_Cent(quint16 v) { FShCent = v; update(); }
void TGradientButton::SetFontColor(quint32 v) { FFontColor = v; update(); }

void TGradientButton::SetVertical(bool v)
{
    // A later change swaps the sides, 75x21 becoming 21x75.
    if (v != FVertical) {
        FVertical = v;
        // The form's own first value already fits the orientation.
        if (!FFirstVertical)
            resize(height(), width());
        update();
    }
    // Cleared even when the value did not change, so the next real change does swap the sides.
    FFirstVertical = false;
}

bool TGradientButton::IsActive() const
{
    if (hasFocus())
        return true;
    if (!isDefault())
        return false;
    // A default button stays active while, say, a text field has the focus, and yields only to
    // another push button that has it.
    const QWidget* focused = window() ? window()->focusWidget() : nullptr;
    return !(focused && focused != this && qobject_cast<const QPushButton*>(focused) && focused->hasFocus());
}

void TGradientButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int W = width(), H = height();
    const bool active = IsActive();
    const bool focused = hasFocus();
    const bool pressed = isDown();
    const bool disabled = !isEnabled();
    const QPalette pal = SystemPalette();
    const QBrush face(ToQColor(clBtnFace));

    TEdges r{0, 0, W, H};
    if (active || focused) {
        FPenColor = clWindowFrame;
        // Nothing in this code sets it back, so once the button has been painted active, the
        // pressed outline is no longer filled with white.
        FBrushClear = true;
        Outline(p, r, ToQColor(FPenColor), false);
        r.Inflate(-1);
    }
    if (pressed) {
        FPenColor = clBtnShadow;
        Outline(p, r, ToQColor(FPenColor), !FBrushClear);
        r.Inflate(-1);
        if (FFrame3D) {
            FPenColor = FColor_1;
            qDrawWinButton(&p, r.ToRect(), pal, true, &face);
            r.Inflate(-2);
        }
    } else {
        qDrawWinButton(&p, r.ToRect(), pal, false, &face);
        r.Inflate(-2);
    }
    // An idle 75x21 button ends at edges 1, 1, 74, 20, the same as an active one. Pressed and
    // inactive, the edges start at 2 with the 3D frame and at 0 without it.
    r.Inflate(1);
    if (active)
        r = TEdges{1, 1, W - 1, H - 1};
    // The shift moves the face by two pixels but the caption by one, since centring halves it.
    if (pressed)
        r.Offset(2, 2);

    DrawFace(p, r.Left, r.Top);
    DrawCaption(p, r.ToRect());

    if (active && focused)
        DrawFocusRect(p, QRect(5, 5, W - 10, H - 10));
}

void TGradientButton::DrawFocusRect(QPainter& p, const QRect& r)
{
    // The classic dotted focus rectangle: every other pixel of the outline
    // inverted, so it shows on any face colour (the style's own focus frame
    // would tint the whole face).
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    // XOR with white inverts a pixel, and a second pass would restore it. So the corners are
    // visited once, and the opposite side is skipped when the rectangle is one pixel thick.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            p.fillRect(x, y, 1, 1, Qt::white);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
    p.restore();
}

void TGradientButton::DrawFace(QPainter& p, int x0, int y0)
{
    // The gradient runs across the width when vertical and down the height otherwise. paintEvent
    // passes equal x0 and y0, so the loops can start at y0 either way. For an idle 75x21 button E
    // is 17, L is 72 and S is 21; with FShBord at 30, F is 21 * 30 / 100 = 6.
    const int W = width(), H = height();
    int E, L;
    if (FVertical) {
        E = W + x0 - 5;
        L = H + y0 - 4;
    } else {
        E = H + x0 - 5;
        L = W + y0 - 4;
    }
    const int S = E + 4;
    const int F = S * FShBord / 100;
    const int G = S * FShCent / 100;
    quint32 M = FColor_N;
    // Disabled wins over hover.
    if (!isEnabled())
        M = FColor_Dis;
    else if (FHover)
        M = FColor_H;

    auto line = [&](int pos, quint32 colour) {
        // Set before the length check, because the middle stretch reads it even when the line is
        // too short to draw.
        FPenColor = colour;
        if (L - 1 < 2)
            return;
        if (FVertical)
            p.fillRect(pos, 2, 1, L - 2, ToQColor(colour));
        else
            p.fillRect(2, pos, L - 2, 1, ToQColor(colour));
    };
    for (int pos = y0; pos <= F; ++pos)
        line(pos, BlendColor(FColor_2, M, quint32(pos), quint32(FShBord + y0)));
    // Each line starts from the colour of the line before, which line() has just stored in
    // FPenColor, so the blend closes in on M faster than a straight one. With F = 10, G = 20, y0 =
    // 1 and a channel going from 100 to 200, the lines give 100, 109, 125, where a straight blend
    // would give 118 third.
    for (int pos = F; pos <= G; ++pos)
        line(pos, BlendColor(FPenColor, M, quint32(pos - F), quint32(G - F + y0)));
    // Starts at exactly M. When E equals G the divisor is 0 and BlendColor returns M.
    for (int pos = G; pos <= E; ++pos)
        line(pos, BlendColor(M, FColor_1, quint32(pos - G), quint32(E - G)));
}

QFont TGradientButton::CaptionFont() const
{
    // The caption font is drawn wider than natural: its average character
    // width is set to the font's point size.
    QFont f = font();
    const QFontMetrics natural(f);
    // Qt reports no point size for a font set in pixels; at 96 dpi, 16 pixels count as 12 points.
    qreal pt = f.pointSizeF();
    if (pt <= 0)
        pt = f.pixelSize() * 72.0 / 96.0;
    const int avg = natural.averageCharWidth();
    // A 12-point font averaging 8 pixels a character gets a stretch of 150.
    if (avg > 0 && pt > 0)
        f.setStretch(qBound(1, qRound(pt * 100.0 / avg), 4000));
    f.setWeight(font().bold() ? QFont::Black : QFont::Normal);
    return f;
}

int TGradientButton::CaptionWidth() const
{
    return QFontMetrics(CaptionFont()).horizontalAdvance(text());
}

QSize TGradientButton::sizeHint() const
{
    // The caption in the font it is drawn in, inside the two-pixel frame with
    // a little air; a vertical button turns it on its side.
    const QFontMetrics fm(CaptionFont());
    // A caption 60 wide and 15 high asks for 76x21, or 21x76 when vertical. The width is that of
    // the unwrapped text.
    const QSize room(CaptionWidth() + 16, fm.height() + 6);
    return FVertical ? room.transposed() : room;
}

QSize TGradientButton::minimumSizeHint() const
{
    // Layouts thus keep room for the whole caption on one line.
    return sizeHint();
}

void TGradientButton::DrawCaption(QPainter& p, const QRect& r)
{
    const QString caption = text();
    if (caption.isEmpty())
        return;
    const QFont f = CaptionFont();
    p.setFont(f);
    p.setPen(ToQColor(FFontColor));
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(f);
    const int W = width(), H = height();
    if (FVertical) {
        const int tw = fm.horizontalAdvance(caption);
        const int th = fm.height();
        // Turned by -90 degrees, the text starts at the bottom and runs up: with the bottom edge
        // at 74 and a 40-pixel caption, it goes from y = 57 to 17.
        const int x = (r.right() + 1 - th) / 2;
        const int y = (tw + r.bottom() + 1) / 2;
        p.save();
        p.translate(x, y);
        p.rotate(-90);
        p.drawText(QRect(0, 0, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
        p.restore();
    } else {
        const int flags = Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignHCenter;
        // The tall rectangle lets the caption wrap to as many lines as it needs; the measured
        // block is then centred. A 40-pixel block on a 75-pixel button lands at x = 18, or 19 when
        // pressed.
        const QRect calc = fm.boundingRect(QRect(r.left(), r.top(), r.width(), 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
        QRect rr(r.left(), r.top(), calc.width(), calc.height());
        rr.translate((W - (rr.left() + rr.width())) / 2, (H - (rr.top() + rr.height())) / 2);
        p.drawText(rr, flags, caption);
    }
}

void TGradientButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    FHover = true;
    // Growing repaints the button; with Rise 0 nothing asks for a repaint.
    setGeometry(x() - FRise, y() - FRise, width() + 2 * FRise, height() + 2 * FRise);
    // Emitted after the resize, so handlers see the raised geometry. With FRise at 2, a 75x21
    // button at 10, 10 becomes 79x25 at 8, 8.
    Q_EMIT OnMouseEnter(this, QCursor::pos());
}

void TGradientButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    FHover = false;
    // Undoes the growth from enterEvent exactly, provided FRise has not changed in between.
    setGeometry(x() + FRise, y() + FRise, width() - 2 * FRise, height() - 2 * FRise);
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

void TGradientButton::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A quick second click counts as a second press, so it clicks again.
    if (e->button() == Qt::LeftButton) {
        if (isDown())
            return; // the platform already delivered the second press
        // Rebuilt as an ordinary press at the same position, so the button goes down and the
        // coming release clicks it.
        QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                          e->button(), e->buttons(), e->modifiers());
        mousePressEvent(&press);
        return;
    }
    QPushButton::mouseDoubleClickEvent(e);
}
