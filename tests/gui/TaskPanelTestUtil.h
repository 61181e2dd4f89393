#pragma once
#include "core/work/NavWork.h"
#include "gui/WindowWorkScreen.h"
#include "common/TestUtil.h"

// The program's screen, with the variant choice answered by the TNavWork.
class TAnsweringScreen : public TWindowWorkScreen {
public:
    using TWindowWorkScreen::TWindowWorkScreen;
    bool AskVariant() override;
};

// A program in a temporary AppDir with ten tasks, the messages directory with
// the default message page and the two pages the base class shows, the
// reference tables, and a TNavWork as Work, shown in the real windows.
class EngineFixture : public AppFixture {
protected:
    void StartEngine(const QString& extraSettings = QString(), bool withMessages = true);
    TNavWork* Nav() const;
    QString MessagesPath() const { return AppDirPath + QStringLiteral("/Сообщения"); }

    void TearDown() override;

    std::unique_ptr<TAnsweringScreen> AnsweringScreen;
};
