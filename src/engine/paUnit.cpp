/*
 * Sets up the hidden, captioned step panel and lets other code reach the form through free
 * functions and the global paForm.
 */
#include "engine/paUnit.h"
#include "controls/ImButton.h"
#include "controls/ToolPanel.h"

TpaForm* paForm = nullptr;

// Stand-in until the task panel lands.
TpaForm::TpaForm(QWidget* parent) : QWidget(parent), tpSteps(new TToolPanel(this))
{
    tpSteps->SetCaption(QStringLiteral("- Задачи -"));
    tpSteps->hide();
}

void TpaForm::BuildTaskList(TIniFile*) { TaskCount = 0; }
void TpaForm::MarkTasks(int) {}
void TpaForm::TaskClick(QObject*) {}
void TpaForm::tpStepsPaint() {}

// Does nothing while paForm is null, so callers need no check.
void BuildTaskList(TIniFile* settings) { if (paForm) paForm->BuildTaskList(settings); }
void MarkTasks(int N) { if (paForm) paForm->MarkTasks(N); }
void ShowTaskPanel() {}
void HideTaskPanel() {}
