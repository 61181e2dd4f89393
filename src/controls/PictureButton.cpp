/*
 * Measures, lays out and paints a button with a picture and a caption. On each paint of a visible
 * button DoLayout must run first, since it sets the FImagePos and FTextRect that the drawing uses.
 * The size hints are worked out separately from the font, the picture and the offsets, so layouts
 * can ask for them before any paint. With AutoSize on, changes of text, font or width go through
 * Measure, which sets the height.
 */
#include "controls/PictureButton.h"
#include "controls/Accessible.h"
#include "controls/Colors.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TPictureButton::TPictureButton(QWidget* parent) : TPictureControl(parent)
{
    setCursor(Qt::PointingHandCursor);
    resize(100, height());
}

void TPictureButton::SetCaption(const QString& v)
{
    if (FCaption == v)
        return;
    FCaption = v;
    NotifyNameChanged(this);
    // Tells the parent's layout that the size hints have changed.
    updateGeometry();
    // Measured at the next layout unless the height follows the text: a
    // hidden panel's captions need no font set-up at start-up.
    if (FAutoSize)
        Measure();
    update();
}

void TPictureButton::SetAutoSize(bool v)
{
    FAutoSize = v;
    Measure();
    update();
}

void TPictureButton::SetAlignment(Qt::Alignment v)
{
    if (FAlignment == v)
        return;
    FAlignment = v;
    update();
}

void TPictureButton::SetWordWrap(bool v)
{
    FWordWrap = v;
    updateGeometry();
    if (FAutoSize)
        Measure();
    update();
}

void TPictureButton::SetLayout(TButtonLayout v) { FLayout = v; updateGeometry(); update(); }
void TPictureButton::SetColorHi(quint32 v) { FColorHi = v; update(); }
// The two disabled colours appear just in the disabled caption, so an enabled button needs no
// repaint.
void TPictureButton::SetColorDis(quint32 v) { FColorDis = v; if (!isEnabled()) update(); }
void TPictureButton::SetColorDisSh(quint32 v) { FColorDisSh = v; if (!isEnabled()) update(); }
void TPictureButton::SetFontColor(quint32 v) { if (FFontColor != v) { FFontColor = v; update(); } }
void TPictureButton::SetImVisible(bool v) { FImVisible = v; update(); }

void TPictureButton::SetImages(TImageList* list)
{
    if (FImages == list)
        return;
    TPictureControl::SetImages(list);
    updateGeometry();
}

int TPictureButton::TextFlags() const
{
    int flags = Qt::AlignTop;
    if (FAlignment & Qt::AlignRight)
        flags |= Qt::AlignRight;
    else if (FAlignment & Qt::AlignLeft)
        flags |= Qt::AlignLeft;
    else
        flags |= Qt::AlignHCenter;
    if (FWordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QSize TPictureButton::CaptionSize(int textWidth) const
{
    if (FCaption.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(font());
    // A negative width, or a caption that does not wrap, gives the natural size, in which explicit
    // line breaks still count.
    if (textWidth < 0 || !FWordWrap)
        return fm.size(0, FCaption);
    // The column is kept at least 1 wide, for when the picture leaves no room, and the huge height
    // leaves the wrapped text unbounded.
    return fm.boundingRect(QRect(0, 0, qMax(1, textWidth), 1 << 20), TextFlags(), FCaption).size();
}

QSize TPictureButton::PictureRoom() const
{
    if (!FImages)
        return QSize(0, 0);
    // Just the direction in which the picture pushes the caption is counted. A picture 16 wide on
    // the left, with border 2 and offset 1, takes 16 + 4 + 1 = 21 in width and 0 in height.
    const int b = FBorderWidth;
    if (FLayout == blGlyphLeft || FLayout == blGlyphRight)
        return QSize(FImages->Width() + 2 * b + FOffset, 0);
    return QSize(0, FImages->Height() + 2 * b + FOffset);
}

QSize TPictureButton::sizeHint() const
{
    const QSize text = CaptionSize(-1);
    const QSize pic = PictureRoom();
    const int picHeight = FImages ? FImages->Height() + 2 * FBorderWidth : 0;
    // With that picture 16 high too and a caption of 60 by 14, EffectRoom is 4, so the width is 60
    // + 21 + 4 = 85 and the height the larger of 18 and 20.
    return QSize(text.width() + pic.width() + EffectRoom(),
                 qMax(text.height() + pic.height() + EffectRoom(), picHeight));
}

QSize TPictureButton::minimumSizeHint() const
{
    if (!FWordWrap)
        return sizeHint();
    // A wrapping caption needs its longest word on a line.
    const QFontMetrics fm(font());
    int word = 0;
    for (const QString& w : FCaption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = qMax(word, fm.horizontalAdvance(w));
    const int width = word + PictureRoom().width() + EffectRoom();
    return QSize(width, heightForWidth(width));
}

bool TPictureButton::hasHeightForWidth() const
{
    return FWordWrap;
}

int TPictureButton::heightForWidth(int width) const
{
    const QSize pic = PictureRoom();
    // Takes off what sizeHint adds, so a width of 85 leaves the caption its 60 again. Both must
    // count the same parts, or a caption could wrap at its own preferred width.
    const int text = CaptionSize(width - pic.width() - EffectRoom()).height();
    const int picHeight = FImages ? FImages->Height() + 2 * FBorderWidth : 0;
    return qMax(text + pic.height() + EffectRoom(), picHeight);
}

void TPictureButton::Measure()
{
    if (!parentWidget())
        return;
    FTextRect = rect();
    const QFontMetrics fm(font());
    FCaptionHeight = FCaption.isEmpty() ? 0 : fm.boundingRect(FTextRect, TextFlags(), FCaption).height();
    // resize can lead back here through resizeEvent, and the height test ends that: a caption 28
    // high sets 32, and the second pass finds 32 and stops.
    if (FAutoSize && height() != FCaptionHeight + 4)
        resize(width(), FCaptionHeight + 4);
}

void TPictureButton::DoLayout(QPainter& p)
{
    if (!parentWidget())
        return;
    Measure();
    FTextRect = rect();
    p.fillRect(rect(), ToQColor(Color()));
    const int iw = FImages ? FImages->Width() : 0;
    const int ih = FImages ? FImages->Height() : 0;
    const int b = FBorderWidth;
    const int W = width(), H = height();
    const int h = FCaptionHeight;
    // Edges of the caption rectangle, right and bottom exclusive.
    int left = 0, top = 0, right = W, bottom = H;
    switch (FLayout) {
    case blGlyphLeft:
        // At 100 by 24, with a 16 by 16 picture, border 2 and a caption 14 high, the picture goes
        // to (2, 4) and the caption starts at (18, 5).
        FImagePos = QPoint(b, (H - ih) / 2);
        left = iw + b;
        top = (H - h) / 2;
        break;
    case blGlyphRight: {
        // In the same button x is 100 - 16 - 4 - 1 = 79, which is both the picture's left edge and
        // the caption's exclusive right edge.
        const int x = right - iw - 2 * b - FOffset;
        FImagePos = QPoint(x, (H - ih) / 2);
        right = x;
        top = (H - h) / 2;
        break;
    }
    case blGlyphTop:
        FImagePos = QPoint((W - iw) / 2, b);
        top = ih + b;
        break;
    case blGlyphBottom: {
        const int y = bottom - ih - 2 * b - FOffset;
        FImagePos = QPoint((W - iw) / 2, y);
        bottom = y;
        break;
    }
    }
    FTextRect = QRect(left, top, right - left, bottom - top);
}

void TPictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // This path skips the layout and OnPaint, so TextRect and ImagePos keep their values from the
    // last full paint.
    if (!FImVisible) {
        p.fillRect(rect(), ToQColor(Color()));
        return;
    }
    DoLayout(p);
    // The layout is done by now, so a handler can read the current TextRect and ImagePos.
    Q_EMIT OnPaint();
    if (!FTransparent)
        p.fillRect(rect(), ToQColor(Color()));
    DrawPicture(p, FImagePos);
    if (FCaption.isEmpty())
        return;

    p.setFont(font());
    p.setBackgroundMode(Qt::TransparentMode);
    const int flags = TextFlags();
    // Draws one copy of the caption, shifted. Later copies cover earlier ones, so each case below
    // ends with the text in its own colour.
    auto at = [&](int dx, int dy, quint32 colour) {
        p.setPen(ToQColor(colour));
        p.drawText(FTextRect.translated(dx, dy), flags, FCaption);
    };
    const int o = FOffset;
    const quint32 F = FFontColor;
    // Tested before FState, so a disabled button looks disabled whatever mouse state it was left
    // in.
    if (!isEnabled()) {
        at(1, 1, FColorDisSh);
        at(0, 0, FColorDis);
        return;
    }
    switch (FState) {
    case imNormal:
        at(1, 1, clBtnShadow);
        at(0, 0, F);
        break;
    case imHighLight:
        // With an offset of 1 the shadow is at (1, 1) and the text at (-1, -1), ringed by halo
        // copies at (0, -1), (-2, -1), (-1, -2) and (-1, 0), so the caption seems to rise.
        at(o, o, clBtnShadow);
        at(1 - o, -o, FColorHi);
        at(-1 - o, -o, FColorHi);
        at(-o, -1 - o, FColorHi);
        at(-o, 1 - o, FColorHi);
        at(-o, -o, F);
        break;
    case imClick:
        // The halo is now centred on (1, 1), where the text goes, so the caption seems pushed in.
        at(2, 1, FColorHi);
        at(0, 1, FColorHi);
        at(1, 0, FColorHi);
        at(1, 2, FColorHi);
        at(1, 1, F);
        break;
    case imDisabled:
        at(0, 0, F);
        break;
    }
}

void TPictureButton::changeEvent(QEvent* e)
{
    TPictureControl::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The size hints depend on the font, so the layout has to ask for them again.
        updateGeometry();
        // As with a new caption: a fixed-height button measures at its next paint.
        if (FAutoSize)
            Measure();
        update();
    }
}

void TPictureButton::resizeEvent(QResizeEvent* e)
{
    TPictureControl::resizeEvent(e);
    // The caption wraps to the new width.
    if (FAutoSize)
        Measure();
}
