#pragma once
#include "gui/Dialogs.h"
#include "core/work/WorkSession.h"

#include <QApplication>
#include <functional>
#include <memory>

class TAboutBox;
class TMainWindow;
class TWindowWorkScreen;
class TPictureFileWriter;
class TWelcomeWindow;
class TTableEditor;
class TVariantChoice;
class TPageViewer;
class TTaskPanel;

// The application. Handlers show their own errors (ConnectGuarded); an error
// that still reaches the event dispatch, from an event handler, is shown here
// as the last resort and the program goes on.
class TKalApplication : public QApplication {
public:
    TKalApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// One run of the program: the work session and the windows, made in their
// order, each handed what it shows, and wired together. Errors of the
// handlers go to dialogs.
class TProgram {
public:
    // makeWork, when given, makes the session's work (the experiment's
    // otherwise). Raises EKalmira when the settings file cannot be read.
    TProgram(const QString& dataDir, const QString& settingsPath, TDialogs& dialogs,
             const TWorkSession::TMakeWork& makeWork = {});
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TWorkSession& Session() const { return *FSession; }
    // Works and reports are saved in dir (an installed program: the user's
    // documents); the file dialogs' side list offers it and the data
    // directory's «Сохранения», where works saved before are.
    void UseWorksDir(const QString& dir);
    void LoadMainSettings();
    void SaveMainSettings();
    // Makes what the first window does not need (the welcome window's
    // highlighted pictures, the page viewer's browser, the table editor's
    // fields, grid and list); the run calls it once the welcome window is on
    // screen. Any use of those parts before then makes them itself.
    void FinishStartup();
    // Shows the welcome window and returns: its commands arrive as clicks
    // while the event loop runs. The rest of start-up follows its first
    // paint; whenHidden runs once it is hidden, after the command that hid it.
    void ShowWelcome(std::function<void()> whenHidden = {});
    // The rest of start-up made, the main window on screen.
    void ShowMainWindow();
    // Instead of the welcome window: the work in path on its step. False,
    // the error said, when the file cannot be read.
    bool OpenWorkAtStart(const QString& path);
    // Before the welcome window: each work a run left unsaved (killed, power
    // cut), newest first, is offered. True when one was restored: the main
    // window then shows it, unsaved. A damaged copy is said and set aside.
    bool OfferRecovery();
    // Ends the run: the event loop stops, or does not start when start-up is
    // still in the welcome window.
    void Terminate();
    bool TerminateRequested() const { return FTerminate; }
    // Returns once every chart file of the pages shown is written.
    void FinishChartFiles();

    // The windows, owned by the program.
    TMainWindow* MainForm;
    TTaskPanel* paForm;
    TAboutBox* About;
    TPageViewer* ViewForm;
    TTableEditor* TabEditForm;
    TVariantChoice* VarSelForm;
    TWelcomeWindow* StartForm;

private:
    TDialogs& FDialogs;
    std::unique_ptr<TWorkSession> FSession;
    std::unique_ptr<TWindowWorkScreen> FScreen;
    std::unique_ptr<TPictureFileWriter> FCharts;
    bool FTerminate = false;
};

// Start-up up to the settings read; on an error shows it and returns null
// (the program then ends).
std::unique_ptr<TProgram> StartKalmira(const QString& appDir, const QString& settingsPath, TDialogs& dialogs);
// Installs Qt's Russian translation (qtbase_ru.qm) from dir, in place of one
// installed before; false, and nothing changed, when it is not there.
bool InstallQtTranslation(const QString& dir);
// Qt's Russian texts for its dialogs and buttons, when they can be found.
void LoadQtTranslation();
// The work file the program is started with (its first argument that is not
// an option), made absolute; "" when none.
QString WorkFileArgument(const QStringList& arguments);
// The whole run of the program; returns the exit code.
int RunKalmira(int argc, char** argv);
