#pragma once
#include "base/WorkScreen.h"

// The work's screen in the program: the main window's caption bar, help text
// and buttons, the page viewer, the task panel and the variant selection.
class TMainScreen : public TWorkScreen {
public:
    void SetMainCaption(const QString& caption) override;
    void ShowCaption(const QString& text) override;
    void HideCaption() override;
    void ShowHelpText(const QString& text) override;
    void HideHelpText() override;
    void ShowPage(const QString& path) override;
    void ShowBuiltPage(const QString& path, const QByteArray& bytes) override;
    void HidePage() override;
    void MarkTasks(int N) override;
    void UpdateStepButtons() override;
    bool AskVariant() override;
};

extern TMainScreen MainScreen;

// While the student reads the page on screen, the result page the next
// "Далее" brings is worked out and laid out behind it, so the press shows
// it at once. Called after each page shown; a new page restarts the wait.
void PrepareNextPageSoon();
// The same for step 1's page of the variant the mouse points at in the
// variant choice; a newer pointed variant takes its place.
void PrepareVariantPageSoon(const QString& name);
