#include "controls/PictureControl.h"
#include "controls/Colors.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

namespace {

// Where the pointer is, as told by the enter event being handled: a control
// that follows another one's enter (a picture beside its button) takes it
// from there too, instead of asking the window system, which costs a round
// trip to the X server each time.
const QPoint* gEnterPointer = nullptr;

QPoint PointerNow()
{
    return gEnterPointer ? *gEnterPointer : QCursor::pos();
}

} // namespace

void TImageList::Add(const QImage& image, quint32 maskColor)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQColor(maskColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    FImages.append(QPixmap::fromImage(img));
}

void TImageList::Add(const QPixmap& pixmap) { FImages.append(pixmap); }

void TImageList::AddMasked(const QImage& image)
{
    if (image.isNull())
        return;
    Add(image, FromQColor(image.pixelColor(0, 0)));
}

void TImageList::Draw(QPainter& p, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        p.drawPixmap(x, y, FImages.at(index));
}

namespace {

// A 3D frame b rings wide on the outermost rings of r (right/bottom exclusive);
// the bottom-right colour owns the top-right and bottom-left corners.
void Frame3D(QPainter& p, QRect r, int b, const QColor& topLeft, const QColor& bottomRight)
{
    for (int i = 0; i < b; ++i) {
        const int l = r.left() + i, t = r.top() + i;
        const int rr = r.left() + r.width() - 1 - i, bb = r.top() + r.height() - 1 - i;
        if (rr < l || bb < t)
            break;
        p.fillRect(l, t, rr - l + 1, 1, topLeft);
        p.fillRect(l, t, 1, bb - t + 1, topLeft);
        p.fillRect(l, bb, rr - l + 1, 1, bottomRight);
        p.fillRect(rr, t, 1, bb - t + 1, bottomRight);
    }
}

} // namespace

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent)
{
    resize(32, 32);
}

void TPictureControl::SetImages(TImageList* list) { FImages = list; update(); }
void TPictureControl::SetTransparent(bool v) { FTransparent = v; update(); }
void TPictureControl::SetBorderWidth(int v) { FBorderWidth = qMax(0, v); update(); }

quint32 TPictureControl::Color() const
{
    if (FParentColor && parentWidget())
        return FromQColor(parentWidget()->palette().color(parentWidget()->backgroundRole()));
    return FColor;
}

void TPictureControl::SetColor(quint32 v)
{
    FColor = v;
    FParentColor = false;
    update();
}

void TPictureControl::SetParentColor(bool v)
{
    FParentColor = v;
    update();
}

QSize TPictureControl::sizeHint() const
{
    if (FImages)
        return QSize(FImages->Width(), FImages->Height());
    return QSize(32, 32);
}

void TPictureControl::MouseEnter()
{
    if (!isEnabled())
        return;
    WatchPointer(true);
    // Lit by the focus the mouse's moving gives it (eventFilter), so one
    // control of the list is lit and it is the one Enter presses; a window
    // appearing under a resting pointer moves nothing.
    if (TakesFocusFromMouse())
        return;
    FollowEnter();
}

bool TPictureControl::TakesFocusFromMouse() const
{
    return FHoverTakesFocus && Focusable() && window()->isActiveWindow();
}

void TPictureControl::Dim()
{
    if (FState != imHighLight || hasFocus())
        return;
    FState = imNormal;
    update();
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

void TPictureControl::FollowEnter()
{
    if (!isEnabled())
        return;
    FState = imHighLight;
    update();
    Q_EMIT OnMouseEnter(this, PointerNow());
}

void TPictureControl::MouseLeave()
{
    if (!isEnabled())
        return;
    WatchPointer(false);
    // The keyboard's place stays lit when the mouse goes; a control the
    // keyboard left while the mouse was over it is no longer lit.
    if ((hasFocus() && Focusable() && FState == imHighLight) || FState == imNormal)
        return;
    FState = imNormal;
    update();
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

// The window system does not always report leaving: a menu or a window that
// opens under the pointer takes the mouse, and a hidden parent takes the
// control away without a word. While hovered, the control looks for itself.
void TPictureControl::WatchPointer(bool on)
{
    if (on == FWatching || !qApp)
        return;
    FWatching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TPictureControl::eventFilter(QObject* watched, QEvent* event)
{
    if (!FWatching || FPressed)
        return false;
    // The mouse moving over the control takes the focus to it, and the focus
    // lights it; so it does again after the keyboard has moved on.
    if (event->type() == QEvent::MouseMove && TakesFocusFromMouse() && !hasFocus()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (rect().contains(mapFromGlobal(at))) {
            setFocus(Qt::MouseFocusReason);
            return false;
        }
    }
    if (FState == imNormal) {
        if (event->type() == QEvent::MouseMove)
            WatchPointer(false);
        return false;
    }
    if (FState != imHighLight)
        return false;
    bool away = false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        QWindow* mine = window()->windowHandle();
        QWindow* under = qobject_cast<QWindow*>(watched);
        if (auto* w = qobject_cast<QWidget*>(watched))
            under = w->window()->windowHandle();
        away = !rect().contains(mapFromGlobal(at)) || (under && mine && under != mine);
    } else if (event->type() == QEvent::Show) {
        auto* w = qobject_cast<QWidget*>(watched);
        away = w && w->isWindow() && w != window() && w->windowType() != Qt::ToolTip
            && w->frameGeometry().contains(QCursor::pos());
    }
    if (away)
        MouseLeave();
    return false;
}

void TPictureControl::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (FState == imHighLight && !FPressed)
        MouseLeave();
}

void TPictureControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A disabled control ignores the pointer; it is not hovered when enabled again.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && FState == imHighLight) {
        WatchPointer(false);
        FState = imNormal;
    }
}

void TPictureControl::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (!isEnabled() || FState == imClick)
        return;
    // Said again when already lit by the mouse: the control the focus left
    // has just said it was left.
    FState = imHighLight;
    update();
    Q_EMIT OnMouseEnter(this, mapToGlobal(rect().center()));
}

void TPictureControl::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    if (FState != imHighLight || !isEnabled())
        return;
    // Another window or a menu took the keys: under the mouse it stays lit.
    const bool elsewhere = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (FWatching && elsewhere)
        return;
    FState = imNormal;
    update();
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

void TPictureControl::keyPressEvent(QKeyEvent* e)
{
    const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Focusable()) {
        e->accept();
        if (!e->isAutoRepeat())
            Press();
        return;
    }
    QWidget::keyPressEvent(e);
}

TPictureControl::~TPictureControl()
{
    WatchPointer(false);
}

void TPictureControl::DrawPicture(QPainter& p, QPoint pos) const
{
    if (!FImages || FImages->Count() == 0)
        return;
    const int b = FBorderWidth;
    const int count = FImages->Count();
    const QRect r(pos.x(), pos.y(), FImages->Width() + 2 * b, FImages->Height() + 2 * b);
    const QColor hi = ToQColor(clBtnHighlight), sh = ToQColor(clBtnShadow);
    if (!isEnabled()) {
        FImages->Draw(p, pos.x(), pos.y(), count >= 3 ? 2 : 0);
        return;
    }
    switch (FState) {
    case imNormal:
        FImages->Draw(p, pos.x(), pos.y(), 0);
        break;
    case imHighLight:
        Frame3D(p, r.translated(-b, -b), b, hi, sh);
        FImages->Draw(p, pos.x(), pos.y(), count >= 2 ? 1 : 0);
        break;
    case imClick:
        Frame3D(p, r.translated(b, b), b, sh, hi);
        FImages->Draw(p, pos.x() + 2 * b, pos.y() + 2 * b, count >= 4 ? 3 : 0);
        break;
    case imDisabled:
        break;
    }
}

void TPictureControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), ToQColor(Color()));
    if (!FImages)
        return;
    // Truncating division: the picture is centred, negative when larger.
    DrawPicture(p, QPoint((width() - FImages->Width()) / 2, (height() - FImages->Height()) / 2));
}

void TPictureControl::enterEvent(QEnterEvent* e)
{
    const QPoint at = e->globalPosition().toPoint();
    const QPoint* outer = gEnterPointer;
    gEnterPointer = &at;
    const auto restore = qScopeGuard([outer] { gEnterPointer = outer; });
    MouseEnter();
}

void TPictureControl::leaveEvent(QEvent*) { MouseLeave(); }

void TPictureControl::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    FPressed = true;
    FPressState = FState;
    FState = imClick;
    update();
}

void TPictureControl::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    // The state from the press comes back, even after leaving meanwhile.
    FState = FPressState;
    if (rect().contains(e->position().toPoint()))
        Q_EMIT OnClick(this);
    update();
}

void TPictureControl::Press()
{
    if (isEnabled())
        Q_EMIT OnClick(this);
}

void TPictureControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT OnDblClick(this);
}
