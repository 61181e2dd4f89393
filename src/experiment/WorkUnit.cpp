#include "experiment/WorkUnit.h"
#include "base/Globals.h"
#include "base/KalError.h"
#include "engine/InterUnit.h"
#include "experiment/StepCharts.h"
#include "experiment/Steps.h"
#include "pages/PageFiles.h"
#include "tables/TableFile.h"
#include "tables/TableStore.h"
#include "tables/VDataUnit.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

// Step N's computation (2..9) on tables, with the stored table it needs.
void ComputeFromStore(int N, TData* const* tables)
{
    TTableBlock stored;
    const QString name = Experiment::StoredTableFor(N);
    if (!name.isEmpty())
        LoadStoredTable(name, stored);
    Experiment::ComputeStep(N, tables, stored);
}

// Step 3's page shows the Cochran table, read afresh each time, and its chart
// marks Gкр from it; other steps: an empty table and no critical value.
double LoadPageCochran(int N, TTableBlock& cochran)
{
    if (N != 3)
        return 0;
    LoadStoredTable(Experiment::CochranTableName(), cochran);
    return Experiment::CochranCriticalValue(cochran);
}

void RunPage(const Experiment::TPagePlan& plan)
{
    for (const Experiment::TPageOp& op : plan) {
        if (op.Op == Experiment::TPageOp::Expand)
            ExpandTablePage(op.Name, op.Rows, op.Cols, op.Header);
        else
            ShowPage(op.Name, op.Values);
    }
}

} // namespace

void LoadStoredTable(const QString& name, TTableBlock& block)
{
    block = TTableBlock();
    if (!Settings)
        return;
    TTableStore store;
    store.Open(Settings, AppDir, QStringLiteral("Таблицы"));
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

void TWork::ShowStep()
{
    TWorkInt::ShowStep();
    if (Current <= Reached && Current > 1) {
        // A completed step is only shown again, never recomputed.
        ShowResults(Current);
        return;
    }
    if (ShownMessageStep > 0)
        return; // the message page goes first; the next ShowStep computes
    if (Current == 1)
        return;
    if (Current >= 2 && Current <= 9) {
        RunStep(Current);
        MarkReached();
        ShowResults(Current);
    } else if (Current == 10) {
        MarkReached();
        ShowResults(10);
    } else {
        ShowResults(Current);
    }
}

void TWork::RunStep(int N)
{
    ComputeFromStore(N, Tables);
}

void TWork::ShowResults(int N)
{
    TPageBatch batch;
    TWorkInt::ShowResults(N);
    if (N < 2 || N > 10) {
        batch.Finish();
        return;
    }
    // The Cochran table is read before the page is written, so a missing
    // table leaves no half page.
    TTableBlock cochran;
    const double critical = LoadPageCochran(N, cochran);
    // The chart goes first: the page refers to it as soon as it is shown.
    Experiment::WriteStepChart(N, Tables, critical, MessagesDir());
    RunPage(Experiment::StepPage(N, Tables, cochran, GetResultTemplate(N)));
    batch.Finish();
}

bool TWork::PredictNextPage(TNextPage& page)
{
    // Which step's results the press brings, as GoNext and ShowStep decide.
    int step = 0;
    if (ShownMessageStep > 0) {
        if (!ShowMessagesEnabled || ShownMessageStep != Current)
            return false;
        step = Current;
    } else {
        if (Current < 1 || Current > Reached || Current >= TaskCount)
            return false;
        step = Current + 1;
        if (step > Reached && ShowMessagesEnabled)
            return false; // its message page comes first
    }
    if (step < 2 || step > 10 || step > TaskCount)
        return false;
    try {
        std::vector<TData> copies(11);
        TData* tables[11] = {};
        for (int i = 1; i <= 10; ++i)
            if (Tables[i]) {
                copies[i] = *Tables[i];
                tables[i] = &copies[i];
            }
        if (step > Reached && step <= 9)
            ComputeFromStore(step, tables);
        // The passes of ShowResults, in memory: the empty page, the chart,
        // then the step's own fills, each working on what the last one left.
        const QString dir = MessagesDir();
        QByteArray temp = FilledPage(dir, NoResultsPage(), {GetTaskName(step)});
        TTableBlock cochran;
        page.Chart = Experiment::StepChart(step, tables, LoadPageCochran(step, cochran));
        const QString chartFile = Experiment::StepChartFile(step);
        page.ChartPath = chartFile.isEmpty() ? QString() : dir + QLatin1Char('/') + chartFile;
        for (const Experiment::TPageOp& op : Experiment::StepPage(step, tables, cochran, GetResultTemplate(step))) {
            const QByteArray source =
                op.Name == WorkingPageName() ? NormalizeLineBreaks(temp) : ReadPageTemplate(dir, op.Name);
            temp = op.Op == Experiment::TPageOp::Expand ? ExpandedTemplate(source, op.Rows, op.Cols, op.Header)
                                                        : FillTemplate(source, op.Values);
        }
        page.Bytes = temp;
        return true;
    } catch (...) {
        // Whatever stops the page now stops the press too, and it reports it.
        return false;
    }
}
