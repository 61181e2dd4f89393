/*
 * Keeps a list of pixmaps and shows one of them in a widget according to the mouse state. The
 * mouse handlers set FState and request a repaint, and paintEvent turns that state into an index
 * for TImageList::Draw. Signals go out after the state is updated, so a handler sees the new one.
 */
#include "controls/Images.h"
#include "controls/EffectsUnit.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

void TImageList::Add(const QImage& image, quint32 maskColor)
{
    QPixmap pm = QPixmap::fromImage(image);
    pm.setMask(QBitmap::fromImage(image.createMaskFromColor(ToQColor(maskColor).rgb(), Qt::MaskInColor)));
    FImages.append(pm);
}

void TImageList::Add(const QPixmap& pixmap) { FImages.append(pixmap); }

void TImageList::Draw(QPainter& p, int x, int y, int index) const
{
    // An index outside the list draws nothing.
    if (index >= 0 && index < Count())
        p.drawPixmap(x, y, FImages.at(index));
}

// Stand-in until the painted image control lands.
TImages::TImages(QWidget* parent) : QWidget(parent)
{
    resize(32, 32);
}

void TImages::SetImages(TImageList* list) { FImages = list; update(); }
void TImages::SetTransparent(bool v) { FTransparent = v; update(); }
void TImages::SetBorderWidth(int v) { FBorderWidth = v; update(); }
void TImages::SetColor(quint32 v) { FColor = v; update(); }

void TImages::MouseEnter()
{
    FState = imHighLight;
    update();
    Q_EMIT OnMouseEnter(this, QCursor::pos());
}

void TImages::MouseLeave()
{
    FState = imNormal;
    update();
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

void TImages::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), ToQColor(FColor));
    if (FImages && FImages->Count() > 0) {
        // Each state falls back to picture 0 when the list is too short for it. With three
        // pictures, a disabled control shows 2 and a hovered one 1, but a pressed one shows 0,
        // because its picture is the fourth.
        int index = 0;
        if (!isEnabled())
            index = FImages->Count() >= 3 ? 2 : 0;
        else if (FState == imHighLight && FImages->Count() >= 2)
            index = 1;
        else if (FState == imClick && FImages->Count() >= 4)
            index = 3;
        FImages->Draw(p, 0, 0, index);
    }
}

void TImages::enterEvent(QEnterEvent*) { MouseEnter(); }
void TImages::leaveEvent(QEvent*) { MouseLeave(); }

void TImages::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        FState = imClick;
        update();
    }
}

void TImages::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const bool inside = rect().contains(e->position().toPoint());
    // Qt sends the release here even when the button was pressed inside and let go elsewhere, so
    // the position decides between hover and normal.
    FState = inside ? imHighLight : imNormal;
    update();
    if (inside)
        Q_EMIT OnClick(this);
}

void TImages::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT OnDblClick(this); }
