#pragma once
#include <QString>

class QWidget;

// The main window as the views see it: the layout procedures and the panels a
// view is placed into. Each does nothing (or gives null) without a main window.
void ShowCaption(const QString& text);
void HideCaption();
void ShowHelpText(const QString& text);
void HideHelpText();
void UpdateStepButtons();
// Next and Back on the button bar, enabled as the work allows.
void ShowStepButtons();
void PlaceButton(QWidget* control);
void HideBarButtons();
void ResetViews();
// The work in progress comes back after a view over it closes.
void ReturnToWork();
// The main window's caption ("Кальмира : " + variant name).
void SetMainCaption(const QString& caption);

// The main window's panels that host views.
enum class TMainPanel { Left, Right, Work };
QWidget* MainPanel(TMainPanel which);
