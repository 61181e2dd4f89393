#pragma once
#include <QPointer>
#include <QWidget>

// Places a view into parent, keeping the view's own shown or hidden state,
// and moves the view's event filter to host, whose resizes the view follows.
void AttachView(QWidget* view, QWidget* parent, QPointer<QWidget>& watched, QWidget* host);
