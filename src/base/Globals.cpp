/*
 * Holds the run's shared state and builds paths from it. AppDir must be set before AppPath or
 * MessagesDir is used.
 */
#include "base/Globals.h"
#include <QFileInfo>

QString AppDir;
TIniFile* Settings = nullptr;
TWorkInt* Work = nullptr;
bool ShowMessagesEnabled = true;
int ShownMessageStep = -1;

QString AppPath(const QString& name)
{
    return AppDir + QLatin1Char('/') + name;
}

QString MessagesDir()
{
    return AppPath(QStringLiteral("Сообщения"));
}

QString SettingsPathFor(const QString& exePath)
{
    QFileInfo fi(exePath);
    const QString name = fi.fileName();
    // Only the last extension goes, and a leading dot is not one: "a.b.exe" gives "a.b.ini",
    // ".kal" gives ".kal.ini".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return fi.path() + QLatin1Char('/') + base + QStringLiteral(".ini");
}
