#pragma once
#include "core/work/Work_Int_Unit.h"
#include "core/experiment/ResultPage.h"
#include "core/experiment/SelfCheck.h"

#include <vector>

struct TTableBlock;

// The full factorial experiment: each step's computation and result page.
class TWork : public TWorkInt {
public:
    explicit TWork(TWorkSession* session = nullptr) : TWorkInt(session) {}

    void ShowStep() override;
    void ShowResults(int N) override;
    bool CanGoBack() override;
    void GoBack() override;

    // The effects analysis page ("Анализ" → "Анализ эффектов", the link at the
    // end of step 10's page): built from the tables, its plots and "Temp.htm"
    // written, shown under its own caption. The work stays on its step and
    // "Назад" returns to that step's page. Raises EKalmira when the ten steps
    // are not done yet or the page cannot be made.
    void ShowEffects();
    bool CanShowEffects() const;
    // The result page the next "Далее" would show, built on copies of the
    // tables: nothing is written, shown or changed. False when that press
    // shows something else (a message page, the variant choice) or the page
    // cannot be made now; the press itself then says why.
    bool PredictNextPage(Experiment::TResultPage& page);

    // Step N's entry form: its values, and a student's numbers checked against
    // them (with the student's own earlier entries from the record). Both work
    // on copies of the tables with the step computed; the work is not changed.
    // Raise EKalmira when the step cannot be computed or has no entry.
    Experiment::TSelfCheckGrid EntryGrid(int N) const;
    Experiment::TSelfCheckResult CheckEntry(int N, const QList<double>& values) const;

    // Where the program's pages come from: its messages directory, its task
    // names and the stored Cochran table.
    Experiment::TPageSources PageSources() const;
    // Draws the pictures of the pages this work shows.
    void SetPictureWriter(Experiment::TPictureWriter writer) { FPictureWriter = std::move(writer); }
    // Step 1's page for a variant, as choosing it would show it.
    Experiment::TResultPage VariantPage(const TStepTable& table, const QString& name) const;

protected:
    void RunStep(int N) override;
    bool StepHasEntry(int N) const override;

private:
    // Copies of the tables ([1..10]) with step N computed as a press would.
    std::vector<TStepTable> ComputedCopies(int N) const;

    bool FEffectsShown = false; // the effects page is on screen, over the current step's
    Experiment::TPictureWriter FPictureWriter;
};

// Reads a reference table of the session's "Таблицы" store. A table missing
// from the store raises EKalmira naming it and the store's directory; a
// malformed one raises too. Without a session the block stays empty.
void LoadStoredTable(const TWorkSession* session, const QString& name, TTableBlock& block);
