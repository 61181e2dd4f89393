#include "app/ScreenUnit.h"
#include "base/MainLayout.h"
#include "engine/paUnit.h"
#include "pages/ViewerUnit.h"
#include "tables/VarSelUnit.h"

#include <QLayout>

TMainScreen MainScreen;

void TMainScreen::SetMainCaption(const QString& caption) { ::SetMainCaption(caption); }
void TMainScreen::ShowCaption(const QString& text) { ::ShowCaption(text); }
void TMainScreen::HideCaption() { ::HideCaption(); }
void TMainScreen::ShowHelpText(const QString& text) { ::ShowHelpText(text); }
void TMainScreen::HideHelpText() { ::HideHelpText(); }

void TMainScreen::ShowPage(const QString& path)
{
    if (!ViewForm)
        return;
    // Shown and given its place first. A viewer whose size changed while it
    // was hidden (a wide page brings a sideways scroll bar) gets a resize
    // "from nothing" as it appears, and the browser lays the page out again.
    ViewForm->ShowView();
    if (QLayout* l = ViewForm->window()->layout())
        l->activate();
    ViewForm->Navigate(path);
}

void TMainScreen::HidePage()
{
    if (ViewForm)
        ViewForm->hide();
}

void TMainScreen::MarkTasks(int N) { ::MarkTasks(N); }
void TMainScreen::UpdateStepButtons() { ::UpdateStepButtons(); }
bool TMainScreen::ChooseVariant(TData& table, QString& name) { return ::ChooseVariant(table, name); }
