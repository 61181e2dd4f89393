/*
 * Connects the step navigation of TWorkInt with the experiment's calculations and pages. A step is
 * computed on the work's own tables by RunStep, then ShowResults builds its page from them, writes
 * it and shows it. Entry forms and the prediction of the next page use copies of the tables
 * instead, so they leave the work unchanged. FEffectsShown marks the effects page lying over the
 * current step and changes what going back means.
 */
#include "core/work/WorkUnit.h"
#include "core/base/KalError.h"
#include "core/work/WorkScreen.h"
#include "core/work/TaskTexts.h"
#include "core/work/WorkSession.h"
#include "core/experiment/StepCharts.h"
#include "core/experiment/Steps.h"
#include "core/pages/PageFiles.h"
#include "core/tables/TableFile.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

// Step N's computation (2..9) on tables, with the stored table it needs.
void ComputeFromStore(const TWorkSession* session, int N, TStepTable* const* tables)
{
    TTableBlock stored;
    const QString name = Experiment::StoredTableFor(N);
    if (!name.isEmpty())
        LoadStoredTable(session, name, stored);
    Experiment::ComputeStep(N, tables, stored);
}

} // namespace

void LoadStoredTable(const TWorkSession* session, const QString& name, TTableBlock& block)
{
    // Emptied first, so a caller's block never keeps an earlier table when there is no session or
    // the load raises.
    block = TTableBlock();
    if (!session)
        return;
    TTableStore store;
    session->OpenStore(store, QStringLiteral("Таблицы"));
    // A missing table would leave nothing to compute with: tкр = 0 would make
    // every coefficient significant.
    const QString path = store.PathOf(name);
    if (!QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("Таблица «%1» не найдена в хранилище «Таблицы» (каталог «%2»). Без неё шаг "
                                      "не выполняется: восстановите таблицу в редакторе таблиц или сообщите "
                                      "преподавателю.")
                           .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    store.Load(name, block);
}

Experiment::TPageSources TWork::PageSources() const
{
    Experiment::TPageSources s;
    const TWorkSession* session = Session();
    s.MessagesDir = MessagesDir();
    TIniFile* settings = Settings();
    // The sources hold raw pointers to the settings and the session, so they must not outlive the
    // session.
    s.TaskName = [settings](int n) { return GetTaskName(settings, n); };
    // Read afresh for every page 3: the teacher may have edited it.
    s.CochranTable = [session] {
        TTableBlock cochran;
        LoadStoredTable(session, Experiment::CochranTableName(), cochran);
        return cochran;
    };
    return s;
}

Experiment::TResultPage TWork::VariantPage(const TStepTable& table, const QString& name) const
{
    TStepTable* tables[11] = {};
    tables[1] = const_cast<TStepTable*>(&table); // page 1 only reads its table
    return Experiment::BuildResultPage(1, tables, name, PageSources());
}

void TWork::RunStep(int N)
{
    // ComputeStep calls this before MarkReached, so an exception here leaves the step not done and
    // the next press computes it again.
    ComputeFromStore(Session(), N, Tables);
}

namespace {

// The pictures first: the page refers to them as soon as it is shown.
void WriteAndShow(const Experiment::TResultPage& page, const QString& dir, TWorkScreen* screen,
                  const Experiment::TPictureWriter& drawPictures)
{
    if (drawPictures && !page.PictureFiles().isEmpty())
        drawPictures(page, dir);
    // A page can be filled and still carry an error: it is written and shown first, and the error
    // is raised after that.
    if (page.Filled) {
        WriteWorkingPage(dir, page.Bytes);
        if (screen)
            screen->ShowBuiltPage(dir + QLatin1Char('/') + WorkingPageName(), page.Bytes);
    }
    if (!page.Error.isEmpty())
        throw EKalmira(page.Error);
}

} // namespace

void TWork::ShowStep()
{
    // Cleared here as well as in ShowResults, because the step may open with a message page, which
    // does not go through ShowResults.
    FEffectsShown = false;
    TWorkInt::ShowStep();
}

void TWork::ShowResults(int N)
{
    FEffectsShown = false;
    TWorkInt::ShowResults(N);
    const Experiment::TPageSources sources = PageSources();
    WriteAndShow(Experiment::BuildResultPage(N, Tables, VariantName, sources), sources.MessagesDir, Screen(), FPictureWriter);
}

bool TWork::CanShowEffects() const
{
    return Experiment::HasEffectsPage(Reached) && Current >= 1;
}

void TWork::ShowEffects()
{
    if (!CanShowEffects())
        throw EKalmira(QStringLiteral("Анализ эффектов строится по выполненной работе: сначала пройдите все десять "
                                      "шагов, до вывода об адекватности уравнения (шаг 10)."));
    const Experiment::TPageSources sources = PageSources();
    // Built before any state or caption changes, so an exception while building leaves the screen
    // and the flags as they were.
    const Experiment::TResultPage page =
        Experiment::BuildResultPage(Experiment::EffectsPage, Tables, VariantName, sources);
    // A step number left here would make CanGoNext take a message page as still on screen.
    ShownMessageStep = -1;
    FEffectsShown = true;
    if (TWorkScreen* screen = Screen()) {
        screen->ShowCaption(Experiment::EffectsPageTitle());
        screen->ShowHelpText(QStringLiteral("Эффекты факторов, их графики и проверка кривизны в центре плана по "
                                            "данным выполненной работы. Вернуться к шагу: «Назад» или панель "
                                            "задач."));
        // "Назад" now leads back to the step's page, even from step 1.
        screen->UpdateStepButtons();
    }
    WriteAndShow(page, sources.MessagesDir, Screen(), FPictureWriter);
}

bool TWork::CanGoBack()
{
    return FEffectsShown || TWorkInt::CanGoBack();
}

void TWork::GoBack()
{
    if (FEffectsShown) {
        // Cleared first: the step's buttons are set again on the way.
        FEffectsShown = false;
        // Shows the current step's page from its stored tables without computing it. The base
        // GoBack would go to the step before, and from step 1 it would do nothing.
        OpenStep(Current);
        return;
    }
    TWorkInt::GoBack();
}

namespace {

// Gives the copies in the form the experiment's functions take: an array indexed by step, with
// At[0] null. The pointers lead into the vector, which must outlive them and not be resized
// meanwhile.
struct TTablePointers {
    TStepTable* At[11] = {};
    explicit TTablePointers(std::vector<TStepTable>& copies)
    {
        for (int i = 1; i <= 10 && i < int(copies.size()); ++i)
            At[i] = &copies[i];
    }
};

} // namespace

std::vector<TStepTable> TWork::ComputedCopies(int N) const
{
    std::vector<TStepTable> copies(11);
    for (int i = 1; i <= 10; ++i)
        if (Tables[i])
            copies[i] = *Tables[i];
    // Steps 2 to 9 have a computation, as in TWork's RunStep; for 0, 1 or 10 the copies stay as
    // the tables are.
    if (N >= 2 && N <= 9)
        ComputeFromStore(Session(), N, TTablePointers(copies).At);
    return copies;
}

bool TWork::StepHasEntry(int N) const
{
    return Experiment::HasSelfCheck(N);
}

Experiment::TSelfCheckGrid TWork::EntryGrid(int N) const
{
    std::vector<TStepTable> copies = ComputedCopies(N);
    return Experiment::SelfCheckGrid(N, TTablePointers(copies).At);
}

Experiment::TSelfCheckResult TWork::CheckEntry(int N, const QList<double>& values) const
{
    std::vector<TStepTable> copies = ComputedCopies(N);
    QMap<int, QList<double>> earlier;
    if (SelfCheck)
        earlier = SelfCheck->EnteredByStep();
    // The step's own last entry is no earlier number for it. With entries for steps 2, 4 and 7,
    // checking step 4 passes on only those of step 2.
    earlier.remove(N);
    // Only the steps before: a later step's entry (a step gone back to) is no input of this one.
    for (auto it = earlier.begin(); it != earlier.end();)
        it = it.key() > N ? earlier.erase(it) : std::next(it);
    return Experiment::CheckSelfCheckValues(N, TTablePointers(copies).At, values, earlier);
}

bool TWork::PredictNextPage(Experiment::TResultPage& page)
{
    const TStepAction next = NextAction();
    // A pending entry form (Check) is refused here too, so the page with the answers is not built
    // before the student has finished the form.
    if ((next.What != TStepAction::Compute && next.What != TStepAction::Page) || next.Step < 2 || next.Step > 10)
        return false;
    try {
        // A step not done yet is computed on the copies first; a completed one is built from the
        // tables as stored, and 0 asks for copies without a computation.
        std::vector<TStepTable> copies = next.What == TStepAction::Compute ? ComputedCopies(next.Step) : ComputedCopies(0);
        page = Experiment::BuildResultPage(next.Step, TTablePointers(copies).At, VariantName, PageSources());
        return page.Error.isEmpty();
    } catch (...) {
        // Whatever stops the page now stops the press too, and it reports it.
        return false;
    }
}
