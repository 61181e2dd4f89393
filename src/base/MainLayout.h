#pragma once
#include <QString>

class QWidget;

// The main window's panels that host views.
enum class TMainPanel { Left, Right, Work };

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
    virtual QWidget* Panel(TMainPanel which) = 0;
};
