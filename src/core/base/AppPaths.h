#pragma once
#include <QString>

// Where the program's data set lives. Portable: a settings file beside the
// executable makes that directory the data directory (the build tree, a copied
// folder). Installed: the data directory is the user's own, filled on first
// start from the read-only data set shipped with the package.
namespace AppPaths {

// The name of the data directory under the user's data location.
inline constexpr char UserDirName[] = "kalmira";
// The shipped data set's settings file; its presence marks a data directory.
inline constexpr char SettingsFile[] = "kalmira.ini";
// The working page in the messages directory, made again at every press.
inline constexpr char WorkingPage[] = "Temp.htm";

struct TLocation {
    QString Dir;          // the data directory (AppDir), no trailing separator
    QString SettingsPath; // the settings file inside it
    bool Portable = false;
};

// The installed data set for an executable in exeDir: <prefix>/share/kalmira
// beside <prefix>/bin, else share/kalmira inside exeDir (the Windows install
// folder), or "" when there is none.
QString ShippedDataDir(const QString& exeDir);

// A name made fit to be a file's name on every platform: the characters a
// file system refuses become "_", leading and trailing blanks and dots go;
// "" stays "".
QString FileNameFor(const QString& name);

// The user's own data directory: $XDG_DATA_HOME/kalmira (~/.local/share/kalmira;
// %LOCALAPPDATA%\kalmira on Windows).
QString UserDataDir();

// Where an installed program saves works: «Кальмира» in the user's documents
// folder, where a student looks for them (not made here).
QString DocumentsWorksDir();

// The settings file for an executable: its extension replaced by ".ini",
// appended when it has none.
QString SettingsPathFor(const QString& exePath);

// Copies every file of shipped that is missing under user, keeping the tree.
// Never overwrites: a file the user already has, edited or not, stays. Raises
// EKalmira naming the directory or file that cannot be created.
void SeedUserData(const QString& shipped, const QString& user);

// Resolves the data directory for the executable exePath. settingsPath is the
// portable settings file beside the executable; when it exists, that directory
// is used as it is. Otherwise userDir is filled from the shipped data set and
// used. Raises EKalmira with a Russian message naming the directory when no
// data set is found or the user's directory cannot be written.
TLocation Locate(const QString& portableSettingsPath, const QString& exeDir, const QString& userDir);

} // namespace AppPaths
