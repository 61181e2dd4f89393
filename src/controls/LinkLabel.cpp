/*
 * Draws a clickable plain-text label that gains a coloured outline under the mouse. Enter and
 * leave switch FHover and repaint; paintEvent then draws the outline over QLabel's own output,
 * placed by TextRect. A click needs a left press and a release inside the label, tied together by
 * FPressed, while Press emits the same signal without the mouse.
 */
#include "controls/LinkLabel.h"
#include "controls/Colors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
    setAutoFillBackground(false);
}

void TLinkLabel::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    FHover = true;
    update();
    Q_EMIT OnMouseEnter(this, QCursor::pos());
}

void TLinkLabel::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    FHover = false;
    update();
    Q_EMIT OnMouseLeave(this, QCursor::pos());
}

void TLinkLabel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        FPressed = true;
    // Accepting stops the press from travelling on to the parent and makes this label the receiver
    // of the release.
    e->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // The flag is cleared before the signal goes out, and also when the release falls outside, so
    // no old press can complete a later click.
    const bool wasPressed = FPressed;
    FPressed = false;
    if (wasPressed && rect().contains(e->position().toPoint()))
        Q_EMIT OnClick(this);
}

// Qt sends press, release, double click, release: the first release emits OnClick, this handler
// emits OnDblClick, and the last release emits nothing.
void TLinkLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    // The release that ends a double click is not another click.
    FPressed = false;
    if (e->button() == Qt::LeftButton)
        Q_EMIT OnDblClick(this);
}

void TLinkLabel::Press()
{
    if (isEnabled())
        Q_EMIT OnClick(this);
}

QRect TLinkLabel::TextRect() const
{
    // The same rectangle QLabel draws plain text into.
    QRect cr = contentsRect();
    const int m = margin();
    cr.adjust(m, m, -m, -m);
    int ind = indent();
    // A negative indent means automatic and applies when there is a frame: with an "x" 8 pixels
    // wide and a margin of 1 it is 8 / 2 - 1 = 3.
    if (ind < 0 && frameWidth())
        ind = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    if (ind > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & Qt::AlignLeft)
            cr.setLeft(cr.left() + ind);
        if (a & Qt::AlignRight)
            cr.setRight(cr.right() - ind);
        if (a & Qt::AlignTop)
            cr.setTop(cr.top() + ind);
        if (a & Qt::AlignBottom)
            cr.setBottom(cr.bottom() - ind);
    }
    return cr;
}

void TLinkLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!FHover || text().isEmpty())
        return;
    // A one-pixel outline in ColorHi on all four sides, then the text again
    // on top. Only drawing: the label's size and layout stay as they are.
    QPainter p(this);
    p.setFont(font());
    int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect r = TextRect();
    // drawItemText takes its colour from the palette's current group, so all three groups are set;
    // otherwise the outline would lose its colour in an inactive window.
    QPalette hi = palette();
    hi.setColor(QPalette::Active, foregroundRole(), ToQColor(FColorHi));
    hi.setColor(QPalette::Inactive, foregroundRole(), ToQColor(FColorHi));
    hi.setColor(QPalette::Disabled, foregroundRole(), ToQColor(FColorHi));
    const QPoint offsets[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (const QPoint& d : offsets)
        style()->drawItemText(&p, r.translated(d), flags, hi, true, text(), foregroundRole());
    style()->drawItemText(&p, r, flags, palette(), isEnabled(), text(), foregroundRole());
}
