#pragma once
#include "base/Dialogs.h"
#include "engine/WorkSession.h"

#include <QApplication>

// The application. Handlers show their own errors (ConnectGuarded); an error
// that still reaches the event dispatch, from an event handler, is shown here
// as the last resort and the program goes on.
class TKalApplication : public QApplication {
public:
    TKalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up: global state, settings, work object, windows in their order.
// The session of the run; makeWork, when given, makes its work (the
// experiment's otherwise).
void InitGlobals(const QString& appDir, const QString& settingsPath, const TWorkSession::TMakeWork& makeWork = {});
TWorkSession& Session();
void CreateWindows(TDialogs& dialogs);
void LoadMainSettings();
void SaveMainSettings();
// Makes what the first window does not need (the welcome window's
// highlighted pictures, the page viewer's browser, the table editor's fields,
// grid and list); the run calls it once the welcome window is on screen. Any
// use of those parts before then makes them itself.
void FinishStartup();
// Frees the windows, the work object and the settings (tests run it between cases).
void DestroyAll();
// Start-up up to the settings read; on an error shows it, frees what was made
// and returns false (the program then ends).
bool StartKalmira(const QString& appDir, const QString& settingsPath, TDialogs& dialogs);
// Ends the run: the event loop stops, or does not start when start-up is
// still in the welcome window.
void TerminateApp();
bool TerminateRequested();
// Installs Qt's Russian translation (qtbase_ru.qm) from dir, in place of one
// installed before; false, and nothing changed, when it is not there.
bool InstallQtTranslation(const QString& dir);
// Qt's Russian texts for its dialogs and buttons, when they can be found.
void LoadQtTranslation();
// The whole run of the program; returns the exit code.
int RunKalmira(int argc, char** argv);
