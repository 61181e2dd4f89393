#include "app/Startup.h"
#include "app/Dialogs.h"
#include "app/Globals.h"
#include "app/IniFile.h"
#include "app/KalError.h"
#include "app/MainUnit.h"
#include "app/AboutUnit.h"
#include "app/StartUnit.h"
#include "engine/paUnit.h"
#include "experiment/WorkUnit.h"
#include "pages/ViewerUnit.h"
#include "tables/TabEditUnit.h"
#include "tables/VarSelUnit.h"

#include <QDir>
#include <QMessageBox>

TKalApplication::TKalApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKalApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void ShowError(const QString& message)
{
    ShowErrorBox(MainForm, message);
}

// Stand-ins until start-up lands.
void InitGlobals(const QString& appDir, const QString& settingsPath)
{
    ShowMessagesEnabled = true;
    ShownMessageStep = -1;
    AppDir = appDir;
    Settings = new TIniFile(settingsPath);
    Work = new TWork;
    Work->Reset();
}

void CreateWindows()
{
    MainForm = new TMainForm;
    paForm = new TpaForm;
    About = new TAbout;
    ViewForm = new TViewForm;
    TabEditForm = new TTabEditForm;
    VarSelForm = new TVarSelForm;
    StartForm = new TStartForm;
}

void LoadMainSettings() {}
void SaveMainSettings() {}

void DestroyAll()
{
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
    delete Work;
    Work = nullptr;
    delete Settings;
    Settings = nullptr;
}

int RunKalmira(int argc, char** argv)
{
    TKalApplication app(argc, argv);
    const QString exe = QCoreApplication::applicationFilePath();
    InitGlobals(QCoreApplication::applicationDirPath(), SettingsPathFor(exe));
    CreateWindows();
    LoadMainSettings();
    ShowWelcome();
    MainForm->show();
    const int rc = app.exec();
    SaveMainSettings();
    DestroyAll();
    return rc;
}
