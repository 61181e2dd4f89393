#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Helpers of every test, with or without windows.
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ToCp1251(const QString& s);
QString FromCp1251(const QByteArray& b);
// The repository and the build's bin directory (set by ctest).
QString SourceDir();
QString BinDir();

class TIniFile;
class TWorkInt;
class TWorkScreen;
class TWorkSession;

// What tests reach of a running session: its work, settings, data directory
// and screen (null and empty when none runs).
struct SessionParts {
    TWorkInt* Work = nullptr;
    TIniFile* Settings = nullptr;
    QString AppDir;
    TWorkScreen* Screen = nullptr;

    void TakeParts(TWorkSession* session);
    // The data directory's messages folder and a file of the directory.
    QString MessagesDir() const;
    QString AppPath(const QString& name) const;
};

// A temporary data directory laid out as next to the program.
class DataDirFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Writes the settings file (optionally with Windows-1251 text).
    void WriteSettings(const QString& iniText);
    // Copies the shipped data set (the build's bin directory) into the directory.
    void CopyShippedData();

    QTemporaryDir Dir;
    QString AppDirPath;
    QString IniPath;
};
