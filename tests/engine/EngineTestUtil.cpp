/*
 * Starts the engine on freshly written data with a TNavWork as Work, the type that AskVariant and
 * Nav cast back to.
 */
#include "EngineTestUtil.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "engine/paUnit.h"

bool TAnsweringScreen::AskVariant()
{
    auto* w = dynamic_cast<TNavWork*>(Work);
    return w && w->AnswerVariantChoice();
}

void EngineFixture::StartEngine(const QString& extraSettings, bool withMessages)
{
    WriteEngineData(AppDirPath, IniPath, extraSettings, withMessages);
    StartApp(false);
    delete Work;
    Work = new TNavWork;
    Screen = &AnsweringScreen;
    paForm->BuildTaskList(Settings);
}

// Unchecked cast: valid once StartEngine has replaced Work.
TNavWork* EngineFixture::Nav() const { return static_cast<TNavWork*>(Work); }
