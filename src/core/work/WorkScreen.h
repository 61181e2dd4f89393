#pragma once
#include <QByteArray>
#include <QString>

// What the work and its navigation need from the screen. The GUI implements
// it; without one (a headless tool, a computation test) the work runs and
// shows nothing.
class TWorkScreen {
public:
    virtual ~TWorkScreen() = default;

    // The main window's caption ("Кальмира", or "Кальмира : " + variant name).
    virtual void SetMainCaption(const QString& caption) = 0;
    // The caption bar above the work area and the help text on the left.
    virtual void ShowCaption(const QString& text) = 0;
    virtual void HideCaption() = 0;
    virtual void ShowHelpText(const QString& text) = 0;
    virtual void HideHelpText() = 0;
    // Shows a local page file in the viewer, or hides the viewer.
    virtual void ShowPage(const QString& path) = 0;
    // Shows a page just built and written to path: exactly bytes, which the
    // file holds.
    virtual void ShowBuiltPage(const QString& path, const QByteArray& bytes)
    {
        Q_UNUSED(bytes);
        ShowPage(path);
    }
    virtual void HidePage() = 0;
    // Marks task N in the task panel (current, reachable, unreachable).
    virtual void MarkTasks(int N) = 0;
    // Next and Back follow the work's CanGoNext and CanGoBack.
    virtual void UpdateStepButtons() = 0;
    // Offers the variant choice; the student's answer reaches the work later
    // through TWorkInt::VariantChosen. False when there is nothing to choose.
    virtual bool AskVariant() = 0;
    // Offers step's entry form (the self-check); the work goes on when the
    // student is done, through GoNext. False when no form can be shown: the
    // step is then computed at once.
    virtual bool AskEntry(int step)
    {
        Q_UNUSED(step);
        return false;
    }
};
