/*
 * Takes the program from its command line to its exit code. RunKalmira makes the application,
 * locates the settings and calls StartKalmira, which builds the session, then the windows on top
 * of it, then applies the stored settings. After the welcome window the event loop runs; settings
 * are saved while the windows still exist, and DestroyAll takes everything down. The windows and
 * the screen are constructed from the session, so it is made before them and deleted after them.
 */
#include "app/Startup.h"
#include "base/AppPaths.h"
#include "app/PageCharts.h"
#include "app/FirstWindowProbe.h"
#include "app/AboutUnit.h"
#include "base/Dialogs.h"
#include "engine/WorkSession.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "app/MainUnit.h"
#include "app/ScreenUnit.h"
#include "app/StartUnit.h"
#include "engine/paUnit.h"
#include "experiment/WorkUnit.h"
#include "pages/ViewerUnit.h"
#include "tables/TabEditUnit.h"
#include "tables/VarSelUnit.h"

#include <QAction>
#include <cstdio>
#include <cstring>
#include <QFrame>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

namespace {

const QString kMainSection = QStringLiteral("Главное окно");
// Set by TerminateApp and cleared by InitGlobals. RunKalmira reads it so that the main window is
// not shown when the program is already ending.
bool gTerminate = false;
// Both this and gScreen are owned here: made during start-up, freed and set back to null by
// DestroyAll.
TWorkSession* gSession = nullptr;
TMainScreen* gScreen = nullptr;

} // namespace

TKalApplication::TKalApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Qt does not support exceptions passing through its event loop, so nothing is let out of here. An
// event whose handler threw is reported as not handled (false).
bool TKalApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentError();
    }
    return false;
}

void InitGlobals(const QString& appDir, const QString& settingsPath, const TWorkSession::TMakeWork& makeWork)
{
    // Start-up can run more than once in a process, so a request left from the previous run must
    // not end this one.
    gTerminate = false;
    // The work object's construction reads the step count and writes it back:
    // the first write to the settings file.
    gSession = new TWorkSession(appDir, settingsPath, makeWork ? makeWork : [](TWorkSession& session) {
        return std::unique_ptr<TWorkInt>(std::make_unique<TWork>(&session));
    });
    // The result pages' charts are painted beside "Temp.htm".
    InstallPageChartWriter();
    // The name the task list shows. Not the display name: that one would be
    // appended to every window caption ("Кальмира — Тарвелин").
    QCoreApplication::setApplicationName(QStringLiteral("Тарвелин"));
}

// Usable only between InitGlobals and DestroyAll: the pointer is followed without a test and is
// null outside that span.
TWorkSession& Session()
{
    return *gSession;
}

// Needs the session from InitGlobals. The link handlers below keep a reference to dialogs, so it
// must outlive the windows; in RunKalmira it is a local that lives past DestroyAll.
void CreateWindows(TDialogs& dialogs)
{
    TWorkSession& session = *gSession;
    MainForm = new TMainForm(session, dialogs);
    paForm = new TpaForm(session);
    About = new TAbout(session.Settings());
    ViewForm = new TViewForm;
    TabEditForm = new TTabEditForm(session.Settings(), session.DataDir(), dialogs);
    VarSelForm = new TVarSelForm(session.Settings(), session.DataDir());
    StartForm = new TStartForm;
    gScreen = new TMainScreen(session);
    // Connected only once the windows exist, because the screen passes the work's calls on to
    // them.
    session.SetScreen(gScreen);
    // The link at the end of step 10's page does what the menu item does.
    ConnectGuarded(ViewForm, &TViewForm::ProgramLink, MainForm,
                   [](const QString& command) { MainForm->ProgramLinkClick(command); });
    // Links out of the program go to the desktop.
    const auto openUrl = [&dialogs](const QUrl& url) { dialogs.OpenUrl(url); };
    ConnectGuarded(ViewForm, &TViewForm::ExternalLink, MainForm, openUrl);
    ConnectGuarded(About, &TAboutForm::ExternalLink, MainForm, openUrl);
    // From here errors are shown over the main window. DestroyAll undoes this before that window
    // goes.
    SetErrorReporting(&dialogs, MainForm);
}

void FinishStartup()
{
    if (StartForm)
        StartForm->AddHighlightedPictures();
    if (ViewForm)
        ViewForm->BuildBrowser();
    if (TabEditForm)
        TabEditForm->BuildEditor();
}

// The task list needs only the session, so it is built even when there is no main window;
// everything after it works on the main window's menu items and geometry.
void LoadMainSettings()
{
    if (!gSession)
        return;
    TIniFile* Settings = &gSession->Settings();
    BuildTaskList(Settings);
    TMainForm* f = MainForm;
    if (!f)
        return;
    // The item's present state serves as the default, so a key absent from the file leaves the
    // window's own initial choice.
    auto readCheck = [Settings](QAction* item, const char* key) {
        item->setChecked(Settings->ReadBool(kMainSection, QString::fromUtf8(key), item->isChecked()));
    };
    readCheck(f->miShowHint, "Всплывающие подсказки");
    readCheck(f->miStartWin, "Окно приветствия");
    readCheck(f->miShowStepMsg, "Показ Сообщений");
    // The work keeps its own copy of this flag, and that copy, not the menu item, is what
    // SaveMainSettings writes back.
    gSession->Work().ShowMessagesEnabled = f->miShowStepMsg->isChecked();
    readCheck(f->miShwCap, "Показывать заголовок");
    readCheck(f->miSaveSize, "Запоминать размеры");
    if (f->miSaveSize->isChecked()) {
        // Asks only whether the key holds a whole number; the parsed value itself is dropped.
        auto stored = [Settings](const QString& key) {
            int v = 0;
            return TIniFile::ParseInt(Settings->ReadString(kMainSection, key, QString()).trimmed(), v);
        };
        // A first run has a size but no place yet: the window is centred.
        const bool placed = stored(QStringLiteral("Слева")) && stored(QStringLiteral("Сверху"));
        f->move(Settings->ReadInteger(kMainSection, QStringLiteral("Слева"), f->x()), f->y());
        f->move(f->x(), Settings->ReadInteger(kMainSection, QStringLiteral("Сверху"), f->y()));
        // Height and width are applied separately, each defaulting to the current one: a file with
        // only a height of 600 changes the height and keeps the width.
        f->resize(f->width(), Settings->ReadInteger(kMainSection, QStringLiteral("Высота"), f->height()));
        f->resize(Settings->ReadInteger(kMainSection, QStringLiteral("Ширина"), f->width()), f->height());
        f->SetLeftPanelWidth(
            Settings->ReadInteger(kMainSection, QStringLiteral("Ширина Панели"), f->LeftPanelWidth()));
        // One coordinate alone does not count as a place, so the window is centred then too. It is
        // cut to the available area first, because centring works from its size: a stored width of
        // 1400 on an area 1280 wide becomes 1280.
        if (!placed) {
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                f->resize(f->size().boundedTo(screen->availableGeometry().size()));
            CentreOver(f, nullptr);
        }
    }
    // Runs after the item has been read, so the handler works from the stored state.
    f->miShowHintClick();
    gSession->Work().LoadSettings(Settings);
}

void SaveMainSettings()
{
    TMainForm* f = MainForm;
    if (!f || !gSession)
        return;
    TIniFile* Settings = &gSession->Settings();
    Settings->WriteBool(kMainSection, QStringLiteral("Всплывающие подсказки"), f->miShowHint->isChecked());
    Settings->WriteBool(kMainSection, QStringLiteral("Окно приветствия"), f->miStartWin->isChecked());
    Settings->WriteBool(kMainSection, QStringLiteral("Показывать заголовок"), f->miShwCap->isChecked());
    Settings->WriteBool(kMainSection, QStringLiteral("Показ Сообщений"), gSession->Work().ShowMessagesEnabled);
    Settings->WriteBool(kMainSection, QStringLiteral("Запоминать размеры"), f->miSaveSize->isChecked());
    // With the item off, the place and size saved by an earlier run stay in the file unchanged.
    if (f->miSaveSize->isChecked()) {
        // A maximized or minimized window keeps its normal place for the next run.
        const bool normal = !(f->isMaximized() || f->isMinimized());
        const QPoint pos = normal ? f->pos() : f->normalGeometry().topLeft();
        const QSize size = normal ? f->size() : f->normalGeometry().size();
        Settings->WriteInteger(kMainSection, QStringLiteral("Слева"), pos.x());
        Settings->WriteInteger(kMainSection, QStringLiteral("Сверху"), pos.y());
        Settings->WriteInteger(kMainSection, QStringLiteral("Высота"), size.height());
        Settings->WriteInteger(kMainSection, QStringLiteral("Ширина"), size.width());
        Settings->WriteInteger(kMainSection, QStringLiteral("Ширина Панели"), f->LeftPanelWidth());
    }
}

// Works after a complete start-up or one that failed halfway, since deleting null does nothing and
// each pointer is cleared. Windows go in the reverse order of their making. This matters because a
// view placed in the main window's panels is its child in Qt: deleting MainForm first would delete
// the view as well and leave its pointer dangling.
void DestroyAll()
{
    // Error reporting holds the main window as its parent, so it is detached before any window is
    // deleted.
    SetErrorReporting(nullptr, nullptr);
    // Waits for pictures still being written in the background, so a run does not end with files
    // half done.
    FinishChartFiles();
    // The session must let go of the screen before the screen is deleted.
    if (gSession)
        gSession->SetScreen(nullptr);
    delete gScreen;
    gScreen = nullptr;
    delete StartForm;
    StartForm = nullptr;
    delete VarSelForm;
    VarSelForm = nullptr;
    delete TabEditForm;
    TabEditForm = nullptr;
    delete ViewForm;
    ViewForm = nullptr;
    delete About;
    About = nullptr;
    delete paForm;
    paForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
    delete gSession;
    gSession = nullptr;
}

// An EKalmira from any of these calls is shown without a parent window, as the main window may not
// exist yet, and DestroyAll then frees however much was made. Other exceptions pass to the caller.
bool StartKalmira(const QString& appDir, const QString& settingsPath, TDialogs& dialogs)
{
    try {
        InitGlobals(appDir, settingsPath);
        CreateWindows(dialogs);
        // The views find their places in the main window's panels before
        // anything is shown; every later activation checks them again.
        MainForm->FormActivate();
        LoadMainSettings();
        return true;
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
    }
    DestroyAll();
    return false;
}

void TerminateApp()
{
    // quit() acts only on a running event loop, so the request is also recorded in the flag.
    gTerminate = true;
    QCoreApplication::quit();
}

bool TerminateRequested()
{
    return gTerminate;
}

bool InstallQtTranslation(const QString& dir)
{
    static QTranslator* installed = nullptr;
    auto* t = new QTranslator(qApp);
    // Loaded before the old translator is touched, so a failed load leaves the earlier one
    // working.
    if (!t->load(QStringLiteral("qtbase_ru"), dir)) {
        delete t;
        return false;
    }
    // Qt searches every installed translator, newest first. Left in place, the old one would still
    // answer for texts the new file lacks.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installed = t;
    QCoreApplication::installTranslator(t);
    return true;
}

void LoadQtTranslation()
{
    // Qt's own, or a copy shipped next to the program (where Qt has none);
    // without either the dialogs keep Qt's English texts.
    if (!InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        InstallQtTranslation(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
}

int RunKalmira(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            // Answered before any window system is touched.
            std::printf("kalmira %s\n", KAL_VERSION);
            return 0;
        }
    TKalApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(KAL_VERSION));
    kalbench::InstallFirstWindowProbe();
    // Done before the first step that can show an error box, so that its buttons are already
    // translated.
    LoadQtTranslation();
    const QString exe = QCoreApplication::applicationFilePath();
    TDialogs dialogs;
    AppPaths::TLocation where;
    try {
        where = AppPaths::Locate(AppPaths::SettingsPathFor(exe), QCoreApplication::applicationDirPath(), AppPaths::UserDataDir());
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
        return 1;
    }
    // StartKalmira has already shown the error and freed what it made.
    if (!StartKalmira(where.Dir, where.SettingsPath, dialogs))
        return 1;
    // The main window comes once the welcome window has done its command,
    // unless that command ended the program.
    ShowWelcome([] {
        FinishStartup();
        if (!TerminateRequested() && MainForm) {
            MainForm->KeepOnScreen();
            MainForm->show();
        }
    });
    int rc = app.exec();
    // The settings are read off the live windows, so this comes before DestroyAll. A failed save
    // changes the exit code to 1 but does not skip the cleanup.
    try {
        SaveMainSettings();
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
        rc = 1;
    }
    // Widgets must not outlive the application object, which is destroyed when this function
    // returns.
    DestroyAll();
    return rc;
}
