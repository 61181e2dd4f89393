#include "gui/WindowWorkScreen.h"
#include "gui/Dialogs.h"
#include "core/work/WorkSession.h"
#include "core/work/WorkUnit.h"
#include "core/pages/PageFiles.h"
#include "report/PagePictures.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"
#include "gui/EntryForm.h"
#include "gui/MainWindow.h"
#include "core/base/IniFile.h"
#include "core/work/TaskTexts.h"
#include "gui/TaskPanel.h"
#include "gui/PageViewer.h"
#include "gui/VariantChoice.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTimer>

namespace {

// Long enough for the page just shown to reach the screen first; far less
// than anyone takes to read it before pressing "Далее".
constexpr int PrepareDelayMs = 60;

} // namespace

TWindowWorkScreen::TWindowWorkScreen(TWorkSession& session, TMainWindow& mainForm, QObject* parent)
    : QObject(parent)
    , FSession(session)
    , FMain(mainForm)
    , FNextTimer(NewPrepareTimer(&TWindowWorkScreen::PrepareNextPage))
    , FVariantTimer(NewPrepareTimer(&TWindowWorkScreen::PrepareVariantPage))
{
    if (TVariantChoice* choice = FMain.VariantChoice()) {
        // The variant under the mouse is the likely choice: its page is laid
        // out while the student moves to click it.
        ConnectGuarded(choice, &TVariantChoice::VariantPointed, this,
                       [this](const QString& variant) { PrepareVariantPageSoon(variant); });
        ConnectGuarded(choice, &TVariantChoice::VariantChosen, this,
                       [this](const QString& name, const TStepTable& table) {
                           FSession.Work().VariantChosen(table, name);
                           // The chosen button is gone: the keys go on to the page, not to
                           // whatever followed it (the task panel would take Enter).
                           FMain.FocusWorkArea();
                       });
    }
}

// Runs job PrepareDelayMs after the last start. Only a head start: whatever
// stops the job is said by the press that needs the page, not here.
QTimer* TWindowWorkScreen::NewPrepareTimer(void (TWindowWorkScreen::*job)())
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(PrepareDelayMs);
    connect(timer, &QTimer::timeout, this, [this, job] {
        try {
            (this->*job)();
        } catch (...) {
        }
    });
    return timer;
}

void TWindowWorkScreen::SetMainCaption(const QString& caption) { FMain.SetMainCaption(caption); }
void TWindowWorkScreen::ShowCaption(const QString& text) { FMain.ShowCaption(text); }
void TWindowWorkScreen::HideCaption() { FMain.HideCaption(); }
void TWindowWorkScreen::ShowHelpText(const QString& text) { FMain.ShowHelpText(text); }
void TWindowWorkScreen::HideHelpText() { FMain.HideHelpText(); }

namespace {

// Shown and given its place first. A viewer whose size changed while it was
// hidden (a wide page brings a sideways scroll bar) gets a resize "from
// nothing" as it appears, and the browser lays the page out again.
bool PlaceViewer(TMainWindow& main)
{
    TPageViewer* viewer = main.Viewer();
    if (!viewer)
        return false;
    if (TEntryForm* entry = main.EntryView(); entry && !entry->isHidden()) {
        main.KeepFocusInWork(entry);
        entry->hide();
    }
    viewer->ShowView();
    if (QLayout* l = viewer->window()->layout())
        l->activate();
    main.RestoreWorkFocus();
    return true;
}

} // namespace

void TWindowWorkScreen::ShowPage(const QString& path)
{
    if (!PlaceViewer(FMain))
        return;
    FMain.Viewer()->Navigate(path);
    PrepareNextPageSoon();
}

void TWindowWorkScreen::ShowBuiltPage(const QString& path, const QByteArray& bytes)
{
    if (!PlaceViewer(FMain))
        return;
    FMain.Viewer()->ShowBuiltPage(path, bytes);
    PrepareNextPageSoon();
}

void TWindowWorkScreen::PrepareNextPage()
{
    auto* work = dynamic_cast<TWork*>(&FSession.Work());
    if (!work || !FMain.Viewer() || !FMain.Viewer()->isVisible())
        return;
    Experiment::TResultPage next;
    if (!work->PredictNextPage(next))
        return;
    const QString dir = FSession.MessagesDir();
    QHash<QString, QImage> images;
    for (const auto& [file, image] : Charts::DrawPagePictures(next))
        images.insert(dir + QLatin1Char('/') + file, image);
    FMain.Viewer()->PreparePage(dir + QLatin1Char('/') + WorkingPageName(), next.Bytes, images);
}

void TWindowWorkScreen::PrepareVariantPage()
{
    const auto* work = dynamic_cast<const TWork*>(&FSession.Work());
    if (!work || !FMain.Viewer() || !FMain.VariantChoice() || !FMain.VariantChoice()->Offering() || FPointedVariant.isEmpty())
        return;
    TTableStore store;
    FSession.OpenStore(store, QStringLiteral("Варианты"));
    TTableBlock block;
    store.Load(FPointedVariant, block);
    TStepTable table;
    CopyBlockToTable(block, table);
    const Experiment::TResultPage page = work->VariantPage(table, FPointedVariant);
    if (page.Error.isEmpty())
        FMain.Viewer()->PreparePage(FSession.MessagesDir() + QLatin1Char('/') + WorkingPageName(), page.Bytes, {});
}

void TWindowWorkScreen::PrepareVariantPageSoon(const QString& name)
{
    FPointedVariant = name;
    FVariantTimer->start();
}

void TWindowWorkScreen::PrepareNextPageSoon()
{
    FNextTimer->start();
}

void TWindowWorkScreen::HidePage()
{
    if (TEntryForm* entry = FMain.EntryView(); entry && !entry->isHidden()) {
        FMain.KeepFocusInWork(entry);
        entry->hide();
    }
    if (FMain.Viewer()) {
        FMain.KeepFocusInWork(FMain.Viewer());
        FMain.Viewer()->hide();
    }
}

void TWindowWorkScreen::MarkTasks(int N)
{
    if (TTaskPanel* panel = FMain.TaskPanel())
        panel->MarkTasks(N);
}

void TWindowWorkScreen::UpdateStepButtons() { FMain.UpdateStepButtons(); }
bool TWindowWorkScreen::AskVariant()
{
    return FMain.VariantChoice() && FMain.VariantChoice()->Offer();
}

bool TWindowWorkScreen::AskEntry(int step)
{
    auto* work = dynamic_cast<TWork*>(&FSession.Work());
    if (!work)
        return false;
    TEntryForm* form = FMain.MakeEntryView();
    TIniFile* settings = &FSession.Settings();
    TEntryOffer offer;
    offer.Grid = work->EntryGrid(step);   // a step that cannot be computed says so here
    if (work->SelfCheck)
        offer.Before = work->SelfCheck->Steps.value(step);
    offer.AttemptsAllowed = TSelfCheckSettings::Read(settings).Attempts;
    offer.Check = [work, step](const QList<double>& values) { return work->CheckEntry(step, values); };
    offer.Checked = [work, step](const QList<double>& values, bool allRight) {
        work->NoteEntryChecked(step, values, allRight);
    };
    offer.AnswerShown = [work, step] { work->NoteAnswerShown(step); };
    FMain.ShowCaption(GetTaskName(settings, step));
    FMain.ShowHelpText(QStringLiteral("Самопроверка: введите значения шага, вычисленные сами. "
                                      "Enter — проверить. «Назад» — снова пояснение."));
    if (TPageViewer* viewer = FMain.Viewer(); viewer && !viewer->isHidden()) {
        FMain.KeepFocusInWork(viewer);
        viewer->hide();
    }
    form->Offer(std::move(offer));
    form->show();
    form->raise();
    form->FocusGrid();
    return true;
}
