/*
 * Watches a list of widgets through an event filter and turns navigation keys into focus moves. A
 * key press finds its target with Usable and PageStep, and MoveTo gives it the focus; the FocusIn
 * that follows passes through the same filter, which records the current control, dims the other
 * picture controls and scrolls it into view. SetRoving just stores its flag, so call it before
 * SetItems, which applies the focus policies.
 */
#include "controls/KeyNavigation.h"
#include "controls/PictureControl.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

TKeyNavigation::TKeyNavigation(QObject* parent) : QObject(parent) {}

void TKeyNavigation::SetItems(const QList<QWidget*>& items, Qt::FocusPolicy policy)
{
    // The old controls may outlive this list, so their filters come off first; deleted ones have
    // turned null and are skipped.
    for (const QPointer<QWidget>& w : std::as_const(FItems))
        if (w)
            w->removeEventFilter(this);
    FItems.clear();
    FPolicy = policy;
    for (QWidget* w : items) {
        FItems.append(w);
        w->installEventFilter(this);
        w->setFocusPolicy(FRoving ? Qt::NoFocus : policy);
    }
    FCurrent = nullptr;
    if (FRoving && !items.isEmpty())
        SetCurrent(items.first());
}

QWidget* TKeyNavigation::Current() const
{
    if (FCurrent)
        return FCurrent;
    return FItems.isEmpty() ? nullptr : FItems.first().data();
}

void TKeyNavigation::SetCurrent(QWidget* item)
{
    if (IndexOf(item) < 0)
        return;
    if (FRoving)
        for (const QPointer<QWidget>& w : std::as_const(FItems))
            if (w)
                w->setFocusPolicy(w == item ? FPolicy : Qt::NoFocus);
    FCurrent = item;
}

int TKeyNavigation::IndexOf(const QObject* item) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i] == item)
            return i;
    return -1;
}

int TKeyNavigation::Usable(int index, int step) const
{
    // The search includes index itself, and a start outside the list gives -1, so callers can pass
    // at - 1 or at + 1 unchecked.
    for (int i = index; i >= 0 && i < FItems.size(); i += step)
        if (FItems[i] && FItems[i]->isEnabled() && FItems[i]->isVisibleTo(FItems[i]->window()))
            return i;
    return -1;
}

// As many controls as the scroll area shows beyond this one, in the
// direction step (±1); 1 without a scroll area.
int TKeyNavigation::PageStep(int from, int step) const
{
    if (!FArea || !FItems[from])
        return 1;
    // With controls at y 0, 40, 80 and 120 and a viewport 100 high, a page down from the first is
    // 2 steps, as 120 is out of reach. y() is relative to the parent, so the distances assume a
    // common one.
    const int page = FArea->viewport()->height();
    const int top = FItems[from]->y();
    int steps = 0;
    for (int i = from + step; i >= 0 && i < FItems.size() && FItems[i] && qAbs(FItems[i]->y() - top) < page; i += step)
        ++steps;
    return qMax(1, steps);
}

void TKeyNavigation::MoveTo(int index)
{
    if (index < 0 || !FItems[index])
        return;
    SetCurrent(FItems[index]);
    FItems[index]->setFocus(Qt::OtherFocusReason);
}

bool TKeyNavigation::eventFilter(QObject* watched, QEvent* event)
{
    const int at = IndexOf(watched);
    if (at < 0)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        SetCurrent(FItems[at]);
        // One lit control: one the mouse lit before the window had the keys goes out.
        for (const QPointer<QWidget>& w : std::as_const(FItems))
            if (auto* im = qobject_cast<TPictureControl*>(w.data()); im && w != FItems[at])
                im->Dim();
        if (FArea)
            FArea->ensureWidgetVisible(FItems[at], 0, 0);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the keypad carry KeypadModifier and still count; with Shift, Ctrl or Alt held the
    // key goes on to the control.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int last = static_cast<int>(FItems.size()) - 1;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        MoveTo(Usable(at - 1, -1));
        // The key is consumed even at the end of the list, so the control itself does not see it.
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        MoveTo(Usable(at + 1, 1));
        return true;
    case Qt::Key_Home:
        MoveTo(Usable(0, 1));
        return true;
    case Qt::Key_End:
        MoveTo(Usable(last, -1));
        return true;
    case Qt::Key_PageDown: {
        // From 2 with a page of 3 the search starts at 5 and runs back. If 5, 4 and 3 are disabled
        // it ends at 2 itself, so the next usable control after 2 is taken instead.
        const int to = Usable(qMin(last, at + PageStep(at, 1)), -1);
        MoveTo(to > at ? to : Usable(at + 1, 1));
        return true;
    }
    case Qt::Key_PageUp: {
        const int to = Usable(qMax(0, at - PageStep(at, -1)), 1);
        // Usable's -1 would pass the to < at test, hence the check for 0.
        MoveTo(to >= 0 && to < at ? to : Usable(at - 1, -1));
        return true;
    }
    default:
        return false;
    }
}
