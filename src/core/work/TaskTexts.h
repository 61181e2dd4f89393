#pragma once
#include <QString>

class TIniFile;

// Task texts from the settings file, each read with its default and written
// straight back; without settings, the default.
QString GetTaskName(TIniFile* settings, int N);
QString GetTaskMessageFile(TIniFile* settings, int N);
QString GetTaskHint(TIniFile* settings, int N);
QString GetTaskPopupHint(TIniFile* settings, int N);
int ReadStepCount(TIniFile* settings);

// The message page's path inside the messages directory, or an empty string
// when the name would lead outside it.
QString MessagePath(const QString& dir, const QString& fileName);
