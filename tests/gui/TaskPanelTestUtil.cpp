/*
 * Starts the program for GUI tests with a TNavWork as its work and a screen that passes the
 * variant question on to that object. StartEngine must run before the work or the task list is
 * used.
 */
#include "TaskPanelTestUtil.h"
#include "gui/Startup.h"
#include "core/base/IniFile.h"
#include "gui/TaskPanel.h"

bool TAnsweringScreen::AskVariant()
{
    auto* w = dynamic_cast<TNavWork*>(&Session().Work());
    return w && w->AnswerVariantChoice();
}

void EngineFixture::StartEngine(const QString& extraSettings, bool withMessages)
{
    WriteEngineData(AppDirPath, IniPath, extraSettings, withMessages);
    StartApp(false, [](TWorkSession& session) { return std::make_unique<TNavWork>(&session); });
    AnsweringScreen = std::make_unique<TAnsweringScreen>(Program->Session(), *MainForm);
    Program->Session().SetScreen(AnsweringScreen.get());
    TakeParts(&Program->Session());
    paForm->BuildTaskList(Settings);
}

void EngineFixture::TearDown()
{
    // The windows go first: the screen may be called while they close.
    AppFixture::TearDown();
    AnsweringScreen.reset();
}

// The unchecked cast holds because the factory given to StartApp builds a TNavWork.
TNavWork* EngineFixture::Nav() const { return static_cast<TNavWork*>(Work); }
