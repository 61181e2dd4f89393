#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

#include "common/CoreTestUtil.h"
#include "tables/VDataUnit.h"

// Messages that reached the error box during a test (no modal boxes in tests).
extern QStringList ShownErrors;

// A fresh program in a temporary AppDir: settings file (optionally with
// Windows-1251 text), the work object and the windows, as start-up makes them.
// Dialogs answer "cancel", the question box "No" and the save question
// "don't save" unless a test replaces them.
class AppFixture : public DataDirFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // InitGlobals + CreateWindows (+ LoadMainSettings when loadSettings).
    void StartApp(bool loadSettings = true);
    // The shipped data set, start-up and the views in their places, as the
    // program starts; the main window shown when show.
    void StartShippedApp(bool show = true);

    bool Started = false;
};

// Clicks variant `index` (0-based, in the list's order) in the variant choice
// on screen, as a user action; false, failing the test, when none is offered.
bool ClickVariant(int index);
bool ClickVariant(const QString& caption);

// What the variant choice handed on when a variant was clicked.
struct TChosenVariant {
    bool Chosen = false;
    QString Name;
    TData Table;
};
// Offers the variant choice on its own (no work waits for it) and clicks
// variant `index` in it; whileOffered looks at the choice first.
TChosenVariant OfferAndChoose(int index, const std::function<void()>& whileOffered = {});
