/*
 * Rolls a framed panel up and out on timer ticks, and lets the mouse move or resize it. SlideOut
 * saves the full geometry and SlideIn reverses the direction; SlideTick then moves FStep by one
 * and scales the saved size by FStep / FSlideSteps. The animation's size changes go through
 * SetBounds to Resized, which ends a roll-up at the minimum size. Mouse moves pick an
 * application-wide cursor and a press reads it back to choose what is dragged, so the two handlers
 * must agree on the shapes.
 */
#include "controls/SlidingPanel.h"
#include "controls/Colors.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {
// Whether a panel pushed the application-wide override cursor.
bool OwnOverride = false;
} // namespace

TSlidingPanel::TSlidingPanel(QWidget* parent) : QFrame(parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(15);
    connect(FTimer, &QTimer::timeout, this, &TSlidingPanel::SlideTick);
    // The cursor feedback in mouseMoveEvent needs moves that arrive with no button held.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // In a layout the panel keeps the height it gives itself (its rolled-out
    // height, or the height its roll has reached); the layout sets the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Puts the default colour into the palette; the field alone changes nothing on screen.
    SetColor(FColor);
}

// With the fixed vertical policy, the layout gives the panel the height it already has. The layout
// must therefore be told of each new height through updateGeometry.
QSize TSlidingPanel::sizeHint() const
{
    return size();
}

TSlidingPanel::~TSlidingPanel() = default;

// The speed is the tick interval in milliseconds, so a larger value gives a slower roll.
quint16 TSlidingPanel::SlideSpeed() const { return static_cast<quint16>(FTimer->interval()); }
void TSlidingPanel::SetSlideSpeed(quint16 v) { FTimer->setInterval(v); }

void TSlidingPanel::SetColor(quint32 v)
{
    FColor = v;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(v));
    setPalette(pal);
    setAutoFillBackground(true);
    update();
}

void TSlidingPanel::SlideOut()
{
    // A repeated call must not save a partly rolled geometry over the full one.
    if (FHiding || !Shown())
        return;
    if (FSlideTo == sNone) {
        hide();
        return;
    }
    FSaved = geometry();
    FHiding = true;
    // The first tick takes one off before scaling, so a roll of 5 steps starts at 4/5 of the size.
    FStep = FSlideSteps;
    FTimer->start();
}

void TSlidingPanel::SlideIn()
{
    if (FSlideTo == sNone) {
        show();
        return;
    }
    FHiding = false;
    // A hidden panel starts from nothing. One still showing goes on from the step its roll-up
    // reached, so turning round midway does not jump.
    if (!Shown())
        FStep = 0;
    FTimer->start();
}

void TSlidingPanel::SlideTick()
{
    // Reported before the step changes: a roll-up of 5 steps first reports 5.
    Q_EMIT OnSlide(this, static_cast<quint16>(FStep), FHiding);
    if (FHiding) {
        --FStep;
        if (FStep < 0) {
            FStep = 0;
            FTimer->stop();
            hide();
        }
    } else {
        ++FStep;
        show();
        if (FSaved.height() == 0 && Shown())
            return;
        // One tick past the last step clamps FStep and stops, and the code below then restores
        // exactly the saved size.
        if (FSlideSteps < FStep) {
            FStep = FSlideSteps;
            FTimer->stop();
        }
    }
    // No steps means no scaling: the geometry stays as it is and the division by s is never
    // reached.
    if (FSlideSteps == 0) {
        FTimer->stop();
        return;
    }
    // floor(c * size / s): 32-bit product, division in floating point.
    const qint32 c = FStep;
    const double s = FSlideSteps;
    const int L = FSaved.x(), T = FSaved.y(), W = FSaved.width(), H = FSaved.height();
    // For a size of 33 at step 2 of 5 this is 66 / 5 = 13.2, so 13.
    auto scaled = [&](int size) { return static_cast<int>(std::floor(static_cast<qint32>(c * size) / s)); };
    const bool top = FSlideTo == sTop || FSlideTo == sTopLeft || FSlideTo == sTopRight;
    const bool bottom = FSlideTo == sBottom || FSlideTo == sBottomLeft || FSlideTo == sBottomRight;
    const bool left = FSlideTo == sLeft || FSlideTo == sTopLeft || FSlideTo == sBottomLeft;
    const bool right = FSlideTo == sRight || FSlideTo == sTopRight || FSlideTo == sBottomRight;
    if (top)
        SetBounds(QRect(x(), y(), width(), scaled(H)));
    if (left)
        SetBounds(QRect(x(), y(), scaled(W), height()));
    if (bottom) {
        SetBounds(QRect(x(), y(), width(), scaled(H)));
        // Placed by the height really reached, since Resized may have raised it to the minimum.
        // With T = 50, H = 100 and a height held at 23, y becomes 127 and the bottom edge stays at
        // 150.
        SetBounds(QRect(x(), H + T - height(), width(), height()));
    }
    if (right) {
        SetBounds(QRect(x(), y(), scaled(W), height()));
        SetBounds(QRect(W + L - width(), y(), width(), height()));
    }
    update();
}

// On a visible panel Resized can run twice for one change, from resizeEvent and from here, so an
// override has to bear repetition.
void TSlidingPanel::SetBounds(const QRect& r)
{
    const QSize old = size();
    setGeometry(r);
    // A hidden widget gets its resize event only when shown; the stop at the
    // minimum size must not wait for that.
    if (old != size())
        Resized();
}

// Only the saved height changes during a roll, and the next tick scales by it. A rolled-out panel
// needs no saved value, because SlideOut takes its geometry afresh.
void TSlidingPanel::SetFullHeight(int h)
{
    // A rolled-up or moving panel keeps its roll; it returns to the new height.
    if (FHiding || FTimer->isActive())
        FSaved.setHeight(h);
    else if (height() != h) {
        resize(width(), h);
        updateGeometry();   // a hidden panel gets no resize event to say so
    }
}

void TSlidingPanel::Resized()
{
    if (!FHiding)
        return;
    // The inner setGeometry may bring this method back through resizeEvent, but the height then
    // equals the minimum and is not set again. FStep stays where the roll stopped: 100 high in 5
    // steps with a minimum of 23 stops at step 1, and SlideIn goes on with step 2 at 40.
    if (FMinHeight >= height()) {
        if (height() != FMinHeight)
            setGeometry(x(), y(), width(), FMinHeight);
        FTimer->stop();
    }
    if (FMinWidth >= width()) {
        if (width() != FMinWidth)
            setGeometry(x(), y(), FMinWidth, height());
        FTimer->stop();
    }
}

void TSlidingPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Resized();
    // sizeHint follows the height, so the surrounding layout has to ask again.
    if (e->size().height() != e->oldSize().height())
        updateGeometry();
}

void TSlidingPanel::DrawBevel(QPainter& p, QRect& r, TPanelBevel bevel, int width)
{
    if (bevel == bvNone || width <= 0)
        return;
    QColor tl = ToQColor(clBtnHighlight), br = ToQColor(clBtnShadow);
    if (bevel == bvLowered)
        std::swap(tl, br);
    // Each pass draws one ring and moves r inward. The second colour is drawn last and so owns the
    // top-right and bottom-left corners.
    for (int i = 0; i < width; ++i) {
        const int l = r.left(), t = r.top(), rr = r.right(), bb = r.bottom();
        if (rr < l || bb < t)
            return;
        p.fillRect(l, t, rr - l + 1, 1, tl);
        p.fillRect(l, t, 1, bb - t + 1, tl);
        p.fillRect(l, bb, rr - l + 1, 1, br);
        p.fillRect(rr, t, 1, bb - t + 1, br);
        r.adjust(1, 1, -1, -1);
    }
}

void TSlidingPanel::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    if (FBevelOuter == bvNone && FBevelInner == bvNone)
        return;
    QPainter p(this);
    QRect r = rect();
    // r carries the shrinking along: with a bevel width of 1 and a border of 2, the outer bevel
    // takes ring 0 and the inner one ring 3.
    DrawBevel(p, r, FBevelOuter, FBevelWidth);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    DrawBevel(p, r, FBevelInner, FBevelWidth);
}

Qt::CursorShape TSlidingPanel::ScreenCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// Qt stacks override cursors, so the panels together push at most one and change it in place;
// OwnOverride, shared by them all, pairs the push with its restore.
void TSlidingPanel::SetScreenCursor(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        // The default cursor: the application's override goes away.
        if (OwnOverride) {
            QGuiApplication::restoreOverrideCursor();
            OwnOverride = false;
        }
        return;
    }
    if (OwnOverride)
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        OwnOverride = true;
    }
}

void TSlidingPanel::mouseMoveEvent(QMouseEvent* e)
{
    QFrame::mouseMoveEvent(e);
    const QPoint pt = e->position().toPoint();
    const int x = pt.x(), y = pt.y();
    // Taken before any resizing below, so that the cursor rules compare x and y with the size they
    // were measured against.
    const int W = width(), H = height();
    const int dx = x - FAnchor.x(), dy = y - FAnchor.y();
    // Moving the panel, or its top or left edge, shifts the origin with the pointer, so the anchor
    // still fits.
    if (FDragMode & dmMove)
        move(this->x() + dx, this->y() + dy);
    if ((FDragMode & dmTop) && H - dy > 10)
        SetBounds(QRect(this->x(), this->y() + dy, width(), height() - dy));
    if ((FDragMode & dmBottom) && H + dy > 10) {
        // Here the origin stays put, so the anchor must advance or the same distance would be
        // added again. From anchor 98 to 103 the panel grows by 5, and a further move to 105 adds
        // only 2.
        SetBounds(QRect(this->x(), this->y(), width(), height() + dy));
        FAnchor = pt;
    }
    if ((FDragMode & dmLeft) && W - dx > 10)
        SetBounds(QRect(this->x() + dx, this->y(), width() - dx, height()));
    if ((FDragMode & dmRight) && W + dx > 10) {
        SetBounds(QRect(this->x(), this->y(), width() + dx, height()));
        FAnchor = pt;
    }

    // Cursor feedback; each later rule overrides an earlier one.
    if (FCanResize) {
        bool set = false;
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (y < 5 || y > H - 5) { shape = Qt::SizeVerCursor; set = true; }
        if (x < 5 || x > W - 5) { shape = Qt::SizeHorCursor; set = true; }
        if ((x < 5 && y < 5) || (x > W - 5 && y > H - 5)) { shape = Qt::SizeFDiagCursor; set = true; }
        if (x > 5 && x < W - 5 && y > 5 && y < H - 5) {
            shape = FCanDrag ? Qt::SizeAllCursor : FCursor;
            set = true;
        }
        // At x = 5, away from the top and bottom edges, no rule applies and the cursor stays as it
        // was.
        if (set)
            SetScreenCursor(shape);
    } else if (x > 0 && x < W && y > 0 && y < H) {
        SetScreenCursor(FCanDrag ? Qt::SizeAllCursor : FCursor);
    }
}

void TSlidingPanel::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    e->accept();
    const QPoint pt = e->position().toPoint();
    // The cursor set by the last move is the hit test; the position only tells which of two
    // opposite edges or corners is meant.
    switch (ScreenCursor()) {
    case Qt::SizeAllCursor: FDragMode = dmMove; break;
    case Qt::SizeHorCursor: FDragMode = pt.x() < 5 ? dmLeft : dmRight; break;
    case Qt::SizeFDiagCursor: FDragMode = pt.y() <= 5 ? (dmTop | dmLeft) : (dmBottom | dmRight); break;
    case Qt::SizeVerCursor: FDragMode = pt.y() < 5 ? dmTop : dmBottom; break;
    default: FDragMode = 0; break;
    }
    FAnchor = pt;
}

void TSlidingPanel::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    e->accept();
    FDragMode = 0;
}

void TSlidingPanel::enterEvent(QEnterEvent* e)
{
    QFrame::enterEvent(e);
    Q_EMIT OnMouseEnter(this, QCursor::pos());
}

void TSlidingPanel::leaveEvent(QEvent* e)
{
    QFrame::leaveEvent(e);
    Q_EMIT OnMouseLeave(this, QCursor::pos());
    const QWidget* parent = parentWidget();
    // An arrow, or no parent, takes the override away; another shape replaces the panel's.
    SetScreenCursor(parent ? parent->cursor().shape() : Qt::ArrowCursor);
}
