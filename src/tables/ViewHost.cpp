/*
 * Moves a view to a new parent and its event filter to a new host, each only when it changes.
 */
#include "tables/ViewHost.h"

#include <QWidget>

void AttachView(QWidget* view, QWidget* parent, QPointer<QWidget>& watched, QWidget* host)
{
    if (view->parentWidget() != parent) {
        // Read before setParent, which hides the widget; the qualified setVisible below skips the
        // view's own override.
        const bool wasHidden = view->isHidden();
        view->setParent(parent);
        if (!wasHidden)
            view->QWidget::setVisible(true);
    }
    if (watched != host) {
        if (watched)
            watched->removeEventFilter(view);
        watched = host;
        watched->installEventFilter(view);
    }
}
