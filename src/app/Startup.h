#pragma once
#include <QApplication>

// The application: errors that reach the event dispatch are shown in a
// message box and the program goes on.
class TKalApplication : public QApplication {
public:
    TKalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error caught at the top of a user action.
void ShowError(const QString& message);

// Start-up: global state, settings, work object, windows in their order.
void InitGlobals(const QString& appDir, const QString& settingsPath);
void CreateWindows();
void LoadMainSettings();
void SaveMainSettings();
// Frees the windows, the work object and the settings (tests run it between cases).
void DestroyAll();
// The whole run of the program; returns the exit code.
int RunKalmira(int argc, char** argv);
