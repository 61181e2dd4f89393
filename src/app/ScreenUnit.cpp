#include "app/ScreenUnit.h"
#include "base/Dialogs.h"
#include "base/Globals.h"
#include "experiment/WorkUnit.h"
#include "pages/PageFiles.h"
#include "report/PagePictures.h"
#include "tables/TableStore.h"
#include "tables/VDataUnit.h"
#include "base/MainLayout.h"
#include "engine/paUnit.h"
#include "pages/ViewerUnit.h"
#include "tables/VarSelUnit.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTimer>

TMainScreen MainScreen;

void TMainScreen::SetMainCaption(const QString& caption) { ::SetMainCaption(caption); }
void TMainScreen::ShowCaption(const QString& text) { ::ShowCaption(text); }
void TMainScreen::HideCaption() { ::HideCaption(); }
void TMainScreen::ShowHelpText(const QString& text) { ::ShowHelpText(text); }
void TMainScreen::HideHelpText() { ::HideHelpText(); }

namespace {

// Shown and given its place first. A viewer whose size changed while it was
// hidden (a wide page brings a sideways scroll bar) gets a resize "from
// nothing" as it appears, and the browser lays the page out again.
bool PlaceViewer()
{
    if (!ViewForm)
        return false;
    ViewForm->ShowView();
    if (QLayout* l = ViewForm->window()->layout())
        l->activate();
    return true;
}

} // namespace

void TMainScreen::ShowPage(const QString& path)
{
    if (!PlaceViewer())
        return;
    ViewForm->Navigate(path);
    PrepareNextPageSoon();
}

void TMainScreen::ShowBuiltPage(const QString& path, const QByteArray& bytes)
{
    if (!PlaceViewer())
        return;
    ViewForm->ShowBuiltPage(path, bytes);
    PrepareNextPageSoon();
}

namespace {

// Long enough for the page just shown to reach the screen first; far less
// than anyone takes to read it before pressing "Далее".
constexpr int PrepareDelayMs = 60;

QString PointedVariant;

void PrepareNextPage()
{
    auto* work = dynamic_cast<TWork*>(Work);
    if (!work || !ViewForm || !ViewForm->isVisible())
        return;
    Experiment::TResultPage next;
    if (!work->PredictNextPage(next))
        return;
    const QString dir = MessagesDir();
    QHash<QString, QImage> images;
    for (const auto& [file, image] : Charts::DrawPagePictures(next))
        images.insert(dir + QLatin1Char('/') + file, image);
    ViewForm->PreparePage(dir + QLatin1Char('/') + WorkingPageName(), next.Bytes, images);
}

void PrepareVariantPage()
{
    if (!ViewForm || !VarSelForm || !VarSelForm->Offering() || PointedVariant.isEmpty() || !Settings)
        return;
    TTableStore store;
    store.Open(Settings, AppDir, QStringLiteral("Варианты"));
    TTableBlock block;
    store.Load(PointedVariant, block);
    TData table;
    CopyBlockToTable(block, table);
    const Experiment::TResultPage page = TWork::VariantPage(table, PointedVariant);
    if (page.Error.isEmpty())
        ViewForm->PreparePage(MessagesDir() + QLatin1Char('/') + WorkingPageName(), page.Bytes, {});
}

// Runs job PrepareDelayMs after the last start. Only a head start: whatever
// stops the job is said by the press that needs the page, not here.
void StartPreparing(QTimer*& timer, void (*job)())
{
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(PrepareDelayMs);
        QObject::connect(timer, &QTimer::timeout, qApp, [job] {
            try {
                job();
            } catch (...) {
            }
        });
    }
    timer->start();
}

} // namespace

void PrepareVariantPageSoon(const QString& name)
{
    PointedVariant = name;
    static QTimer* timer = nullptr;
    StartPreparing(timer, PrepareVariantPage);
}

void PrepareNextPageSoon()
{
    static QTimer* timer = nullptr;
    StartPreparing(timer, PrepareNextPage);
}

void TMainScreen::HidePage()
{
    if (ViewForm)
        ViewForm->hide();
}

void TMainScreen::MarkTasks(int N) { ::MarkTasks(N); }
void TMainScreen::UpdateStepButtons() { ::UpdateStepButtons(); }
bool TMainScreen::AskVariant()
{
    if (!VarSelForm)
        return false;
    static QPointer<TVarSelForm> connected;
    if (connected != VarSelForm) {
        connected = VarSelForm;
        // The variant under the mouse is the likely choice: its page is laid
        // out while the student moves to click it.
        ConnectGuarded(VarSelForm, &TVarSelForm::VariantPointed, VarSelForm,
                       [](const QString& variant) { PrepareVariantPageSoon(variant); });
        ConnectGuarded(VarSelForm, &TVarSelForm::VariantChosen, VarSelForm,
                       [](const QString& name, const TData& table) {
                           if (Work)
                               Work->VariantChosen(table, name);
                       });
    }
    return VarSelForm->Offer();
}
