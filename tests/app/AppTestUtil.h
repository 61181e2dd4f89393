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

#include "app/StartUnit.h"

#include <QTest>

// The welcome window shown as at start-up; returns once a command hid it
// (or after ten seconds, failing the test).
inline void RunWelcome()
{
    ShowWelcome();
    const bool hidden = QTest::qWaitFor([] { return !StartForm || !StartForm->isVisible(); }, 10000);
    if (!hidden)
        ADD_FAILURE() << "the welcome window is still shown";
    QCoreApplication::processEvents();
}
