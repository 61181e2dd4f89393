#pragma once
#include <QString>

class QWidget;

// The main window as the views placed in it see it: its caption bar, help
// text, button bar and panels. The views are handed it when they are made.
class TMainLayout {
public:
    virtual ~TMainLayout() = default;

    virtual void ShowCaption(const QString& text) = 0;
    virtual void HideCaption() = 0;
    virtual void ShowHelpText(const QString& text) = 0;
    virtual void HideHelpText() = 0;
    virtual void UpdateStepButtons() = 0;
    // Next and Back on the button bar, enabled as the work allows.
    virtual void ShowStepButtons() = 0;
    virtual void PlaceButton(QWidget* control) = 0;
    virtual void HideBarButtons() = 0;
    virtual void ResetViews() = 0;
    // The work in progress comes back after a view over it closes.
    virtual void ReturnToWork() = 0;
    // The main window's caption ("Кальмира : " + variant name).
    virtual void SetMainCaption(const QString& caption) = 0;
    // The task panel with the step buttons; hiding it hides the editor's
    // left column too.
    virtual void ShowTaskPanel() = 0;
    virtual void HideTaskPanel() = 0;
    // A view at the top of the left column, under those put there before;
    // the help text keeps the room below.
    virtual void AddLeftView(QWidget* view) = 0;
    // A view in the work area between the caption bar and the button bar.
    // The views there lie over one another, each filling the area.
    virtual void AddWorkView(QWidget* view) = 0;
};
