#pragma once

#include "core/work/SelfCheckRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;
class TStepTable;
class TIniFile;
class TWorkScreen;
class TWorkSession;

// What the student is told when the settings file configures no steps.
QString NoStepsMessage(const TIniFile* settings);

// What showing a step does: its message page, the variant choice (step 1),
// its page from the tables as they are, its computation and then its page,
// or nothing (a message page left by switching messages off).
struct TStepAction {
    // Check: the step's entry form comes first (the self-check); the step is
    // computed once the form is done.
    enum Kind { Nothing, Message, ChooseVariant, Page, Compute, Check };
    Kind What = Nothing;
    int Step = -1;
    bool operator==(const TStepAction&) const = default;
};

// The student's work: ten step tables, the current and the reached step and
// the rules of moving between steps.
class TWorkInt {
public:
    // There is one table per step, so no work has more steps than this.
    static constexpr int MaxSteps = 10;

    // The step count a new work would get from the settings file.
    static int ConfiguredStepCount(TIniFile* settings);

    // A work of session, shown on its screen and configured by its settings;
    // without one (a file check, a test) it has neither.
    explicit TWorkInt(TWorkSession* session = nullptr);
    virtual ~TWorkInt();
    TWorkInt(const TWorkInt&) = delete;
    TWorkInt& operator=(const TWorkInt&) = delete;

    // The work file; the caller opens and closes the device. A malformed file
    // raises EKalmira and leaves the work as it was; a failed write raises too.
    virtual void LoadFromFile(QIODevice* f);
    virtual void SaveToFile(QIODevice* f);
    // What SaveToFile writes.
    QByteArray FileBytes() const;
    virtual void Reset();
    virtual void ShowStep();
    virtual bool NeedsSave();
    virtual bool CanGoNext();
    virtual bool CanGoBack();
    virtual void GoNext();
    virtual void GoBack();
    virtual void LoadSettings(TIniFile* settings);
    virtual void ShowResults(int N);

    // Step 1's variant, chosen in the choice ShowStep asked the screen for;
    // ignored when this work is not waiting for one (replaced meanwhile).
    void VariantChosen(const TStepTable& table, const QString& name);
    bool AwaitingVariant() const { return FAwaitingVariant; }

    void SetStep(int N);
    void OpenStep(int N);
    void MarkReached();
    // The task panel, the step buttons and the work follow step N.
    void SelectStep(int N);
    // Step N's caption, and its message page when messages are shown and the
    // step is not done yet.
    void EnterTask(int N);
    // Shows a message page of the messages directory; raises EKalmira when
    // the directory or the page is missing.
    void ShowStepMessage(const QString& fileName);
    void HideStepMessage();

    // Open the file themselves: reading shared, writing through a temporary
    // file that replaces the target only when every byte was written.
    void LoadFromPath(const QString& path);
    void SaveToPath(const QString& path);

    // The one navigation decision: what ShowStep does now, and what the next
    // "Далее" (GoNext) does. The press and the page laid out ahead both ask.
    TStepAction ShowAction() const;
    TStepAction NextAction() const;
    // The last step the task panel lets the student open: the reached ones,
    // and the next one unless its message page is what comes first.
    int LastOpenableStep() const;

    TStepTable* Tables[11] = {};   // Tables[1..10]; [0] unused
    bool Saved = true;
    int Current = -1;
    int Reached = -1;
    int TaskCount = 0;
    TStepTable* CurrentTable = nullptr;
    QString VariantName;
    // The main window's caption: the program, and the variant once chosen.
    QString MainCaption() const;
    // The file the work was opened from or last saved to; empty for a new work.
    QString FileName;
    // "Показывать сообщения": each step opens with its message page.
    bool ShowMessagesEnabled = true;
    // The step whose message page is on screen, -1 when none.
    int ShownMessageStep = -1;

    // The student's self-check: nullopt for a work that never had it (its
    // file is then exactly what it was before the self-check existed).
    std::optional<TSelfCheckRecord> SelfCheck;
    // Why the record saved with the work was left out when it was read (a
    // damaged block); empty when there was none or it was read whole.
    QString SelfCheckProblem;
    // The reason alone («контрольная сумма не сходится»), for the teacher's
    // list of works; empty exactly when SelfCheckProblem is.
    QString SelfCheckDamage;
    bool SelfCheckOn() const { return SelfCheck && SelfCheck->Enabled; }
    // Switches the work's self-check on or off. A record with nothing in it
    // goes with the mode, so the file stays as it was without the self-check.
    // An entry form on screen gives way to the step's page when it goes off.
    void SetSelfCheckEnabled(bool on);
    // The step waits for its entry form before it is computed.
    bool NeedsEntry(int N) const;
    // The step whose entry form is on screen, -1 when none.
    int ShownEntryStep = -1;
    // A «Проверить» of step N's form with values: counted in the record.
    void NoteEntryChecked(int N, const QList<double>& values, bool allRight);
    // The right values of step N were shown: the step may go on.
    void NoteAnswerShown(int N);

    TWorkSession* Session() const { return FSession; }
    TIniFile* Settings() const;
    // The session's messages directory (relative "Сообщения" without one).
    QString MessagesDir() const;
    TWorkScreen* Screen() const;

protected:
    // Step N's computation (2..9) on the step tables; the experiment's work
    // has one.
    virtual void RunStep(int N);
    // Step N has values a student can enter and have checked.
    virtual bool StepHasEntry(int N) const;

    TStepTable* FExtraTable = nullptr;
    TWorkSession* FSession;

private:
    void FreeTables();
    void ComputeStep(int N);
    // The step whose explanation is on screen: its message page, or the entry
    // form that follows it and stands for it in the navigation (without
    // message pages the form follows nothing).
    int ShownExplanation() const
    {
        return ShownMessageStep > 0 || !ShowMessagesEnabled ? ShownMessageStep : ShownEntryStep;
    }
    TSelfCheckStep& EntryRecord(int N);
    void EntryRecorded();
    bool FAwaitingVariant = false;
    void* FTableMemory = nullptr; // FExtraTable and Tables[1..10], one after another
};
