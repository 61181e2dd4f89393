#include "experiment/WorkUnit.h"
#include "app/Globals.h"
#include "app/KalError.h"
#include "engine/InterUnit.h"
#include "experiment/Steps.h"
#include "pages/ViewerUnit.h"
#include "tables/TabEditUnit.h"
#include "tables/TableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <cstring>

namespace {

int WholeNumber(const QString& text, const QString& table)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EKalmira(QStringLiteral("Размер таблицы «%1»: «%2» не является целым числом.").arg(table, text));
    return v;
}

int StoreCount(int v) { return v < 0 ? 0 : (v > TTableBlock::MaxCount ? TTableBlock::MaxCount : v); }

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
    if (!TabEditForm)
        return;
    TabEditForm->StoreSection = QStringLiteral("Таблицы");
    TabEditForm->OpenStore();
    // A missing table would leave the store's last sizes and zeros, and the
    // step would go on with them: tкр = 0 makes every coefficient significant.
    const QString path = TabEditForm->TablePath(name);
    if (!QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("Таблица «%1» не найдена в хранилище «Таблицы» (каталог «%2»). Без неё шаг "
                                      "не выполняется: восстановите таблицу в редакторе таблиц или сообщите "
                                      "преподавателю.")
                           .arg(name, QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    TabEditForm->LoadTable(name);
    const int cols = WholeNumber(TabEditForm->edN->text(), name);
    const int rows = WholeNumber(TabEditForm->edM->text(), name);
    block.Cols = StoreCount(cols);
    block.Rows = StoreCount(rows);
    std::memcpy(block.Values, TabEditForm->Values, sizeof block.Values);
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
        TTableBlock stored;
        const QString name = Experiment::StoredTableFor(Current);
        if (!name.isEmpty())
            LoadStoredTable(name, stored);
        Experiment::ComputeStep(Current, Tables, stored);
        MarkReached();
        ShowResults(Current);
    } else if (Current == 10) {
        MarkReached();
        ShowResults(10);
    } else {
        ShowResults(Current);
    }
}

void TWork::ShowResults(int N)
{
    TWorkInt::ShowResults(N);
    if (N < 2 || N > 10)
        return;
    const QString templ = QStringLiteral("~") + GetTaskName(N) + QStringLiteral(".htm");
    if (N == 3) {
        // The Cochran table is read afresh every time the page is shown, and
        // before the page is written, so a missing table leaves no half page.
        TTableBlock cochran;
        LoadStoredTable(Experiment::CochranTableName(), cochran);
        ShowPage(templ, Experiment::CochranResultValues(*Tables[3]));
        RunPage(Experiment::CochranTablePage(*Tables[3], cochran));
        return;
    }
    RunPage(Experiment::StepPage(N, Tables, TTableBlock(), templ));
}
