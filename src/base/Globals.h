#pragma once
#include <QString>

class TIniFile;
class TWorkInt;

// Shared state of the whole run; one instance each.
extern QString AppDir;          // the executable's directory, no trailing separator
extern TIniFile* Settings;      // the settings file
extern TWorkInt* Work;          // the student's work (a TWork in the program)
extern bool ShowMessagesEnabled; // mirror of "Показывать сообщения"
extern int ShownMessageStep;     // step whose message page is on screen, -1 when none

// AppDir joined with a relative name by "/".
QString AppPath(const QString& name);
// AppDir + "/Сообщения": message pages, templates and "Temp.htm".
QString MessagesDir();
// The settings file for an executable: its extension replaced by ".ini",
// appended when it has none.
QString SettingsPathFor(const QString& exePath);
