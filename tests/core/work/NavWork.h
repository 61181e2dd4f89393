#pragma once
#include "core/work/WorkScreen.h"
#include "common/CoreTestUtil.h"
#include "core/work/WorkSession.h"
#include "core/work/WorkUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

class TIniFile;

// The real work object, recording what ran: the step computations and the
// result pages. The variant choice is answered by the screen.
class TNavWork : public TWork {
public:
    using TWork::TWork;

    QList<int> Computed;     // steps whose computation ran
    QList<int> Shown;        // ShowResults calls
    int VariantChoices = 0;  // the screen's variant choice ran
    bool VariantAnswer = true;

    void ShowResults(int N) override
    {
        Shown << N;
        TWork::ShowResults(N);
    }

    // The answer a screen gives for the variant choice, at once: "Вариант 1",
    // 5 x 11 cells holding column * 100 + row; false (nothing to choose) when
    // VariantAnswer is off.
    bool AnswerVariantChoice();

protected:
    void RunStep(int N) override
    {
        Computed << N;
        TWork::RunStep(N);
    }
};

// A screen without widgets: it keeps what a person would see.
class TRecordingScreen : public TWorkScreen {
public:
    QString MainCaption;
    QString Caption;
    bool CaptionShown = false;
    QString HelpText;
    bool HelpShown = false;
    QString PagePath;        // the page last shown
    bool PageShown = false;
    QList<int> Marks;        // MarkTasks calls
    int ButtonUpdates = 0;

    void SetMainCaption(const QString& caption) override { MainCaption = caption; }
    void ShowCaption(const QString& text) override
    {
        if (!text.isEmpty())
            Caption = text;
        CaptionShown = true;
    }
    void HideCaption() override { CaptionShown = false; }
    void ShowHelpText(const QString& text) override
    {
        if (!text.isEmpty())
            HelpText = text;
        HelpShown = true;
    }
    void HideHelpText() override
    {
        HelpText.clear();
        HelpShown = false;
    }
    void ShowPage(const QString& path) override
    {
        PagePath = path;
        PageShown = true;
    }
    void HidePage() override { PageShown = false; }
    void MarkTasks(int N) override { Marks << N; }
    void UpdateStepButtons() override { ++ButtonUpdates; }
    bool AskVariant() override;
    // The self-check's entry form: the steps asked for, and whether a form
    // is shown (false: the step is computed at once).
    QList<int> Entries;
    bool EntryShown = true;
    bool AskEntry(int step) override
    {
        Entries << step;
        return EntryShown;
    }

    TNavWork* Work = nullptr; // the work that asks
};

// Settings with ten unnamed tasks, the messages directory with the default
// message page and the step templates, and the reference tables.
void WriteEngineData(const QString& appDir, const QString& iniPath, const QString& extraSettings, bool withMessages);

// The engine headless: AppDir, Settings, a TNavWork as Work and a recording
// screen, no windows.
class HeadlessEngine : public DataDirFixture, public SessionParts {
protected:
    void TearDown() override;
    void StartEngine(const QString& extraSettings = QString(), bool withMessages = true);
    TNavWork* Nav() const;
    QString MessagesPath() const { return AppDirPath + QStringLiteral("/Сообщения"); }

    TRecordingScreen Scr;
    std::unique_ptr<TWorkSession> Session;
};

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
