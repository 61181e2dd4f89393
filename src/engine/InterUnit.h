#pragma once
#include <QString>

// Task texts from the settings file, each read with its default and written
// straight back.
QString GetTaskName(int N);
QString GetTaskMessageFile(int N);
QString GetTaskHint(int N);
QString GetTaskPopupHint(int N);
int ReadStepCount();

// Glue between the work object, the task panel and the main window.
void SelectStep(int N);
void OpenTask(int N);
void EnterTask(int N);
void ShowStepMessage(const QString& fileName);
void HideStepMessage();
