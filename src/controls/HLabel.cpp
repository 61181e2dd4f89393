/*
 * Turns mouse events on a label into signals: entering and leaving set the hover flag, repaint and
 * report the cursor's screen position, and a left release inside the label counts as a click.
 */
#include "controls/HLabel.h"

#include <QCursor>
#include <QMouseEvent>

// Stand-in until the outlined label lands.
THLabel::THLabel(QWidget* parent) : QLabel(parent) {}

void THLabel::enterEvent(QEnterEvent*) { FHover = true; update(); Q_EMIT OnMouseEnter(this, QCursor::pos()); }
void THLabel::leaveEvent(QEvent*) { FHover = false; update(); Q_EMIT OnMouseLeave(this, QCursor::pos()); }
void THLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT OnClick(this);
}
void THLabel::mouseDoubleClickEvent(QMouseEvent*) { Q_EMIT OnDblClick(this); }
