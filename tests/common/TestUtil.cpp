#include "common/TestUtil.h"

#include "base/Dialogs.h"
#include "base/Globals.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "controls/ImButton.h"
#include "tables/VarSelUnit.h"

#include <QTimer>

QStringList ShownErrors;

void AppFixture::SetUp()
{
    DataDirFixture::SetUp();
    ShownErrors.clear();
    OpenFileDialog = [](QWidget*, const QString&, const QString&) { return QString(); };
    SaveFileDialog = [](QWidget*, const QString&, const QString&) { return QString(); };
    AskOkNo = [](QWidget*, const QString&) { return false; };
    AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
    ShowErrorBox = [](QWidget*, const QString& text) { ShownErrors << text; };
    OpenExternalUrl = [](const QUrl&) {};
}

void AppFixture::TearDown()
{
    if (Started)
        DestroyAll();
    Started = false;
}

void AppFixture::StartApp(bool loadSettings)
{
    InitGlobals(AppDirPath, IniPath);
    CreateWindows();
    // As the program does once its first window is on screen.
    FinishStartup();
    Started = true;
    if (loadSettings)
        LoadMainSettings();
}

void AppFixture::StartShippedApp(bool show)
{
    CopyShippedData();
    StartApp();
    MainForm->FormActivate();
    if (show)
        MainForm->show();
}

void AnswerVariantChoice(int index, int triesLeft)
{
    QTimer::singleShot(5, [index, triesLeft] {
        if (VarSelForm && VarSelForm->VariantButtons.size() > index && VarSelForm->isVisible())
            VarSelForm->btnClick(VarSelForm->VariantButtons[index]);
        else if (triesLeft > 0)
            AnswerVariantChoice(index, triesLeft - 1);
    });
}
