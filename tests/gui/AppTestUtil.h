#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>
#include <functional>

// Runs fn the way a user action runs: as an event through the application's
// dispatch, where an error is shown and the program goes on.
inline void RunAsUserAction(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
    QCoreApplication::processEvents();
}
