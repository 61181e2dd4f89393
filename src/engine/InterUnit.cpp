#include "engine/InterUnit.h"

// Stand-ins until the task catalogue lands.
QString GetTaskName(int) { return QStringLiteral("Нет названия"); }
QString GetTaskMessageFile(int) { return QStringLiteral("Default.htm"); }
QString GetTaskHint(int) { return QStringLiteral("Нет подсказки"); }
QString GetTaskPopupHint(int) { return QStringLiteral("Нет подсказки"); }
int ReadStepCount() { return 0; }
void SelectStep(int) {}
void OpenTask(int) {}
void EnterTask(int) {}
void ShowStepMessage(const QString&) {}
void HideStepMessage() {}
