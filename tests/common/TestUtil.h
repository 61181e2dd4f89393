#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Messages that reached the error box during a test (no modal boxes in tests).
extern QStringList ShownErrors;

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ToCp1251(const QString& s);
QString FromCp1251(const QByteArray& b);
// The repository and the build's bin directory (set by ctest).
QString SourceDir();
QString BinDir();

// A fresh program in a temporary AppDir: settings file (optionally with
// Windows-1251 text), the work object and the windows, as start-up makes them.
// Dialogs answer "cancel", the question box "No" and the save question
// "don't save" unless a test replaces them.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the settings file before the program starts; call before StartApp.
    void WriteSettings(const QString& iniText);
    // Copies the shipped data set (the build's bin directory) into AppDir.
    void CopyShippedData();
    // InitGlobals + CreateWindows (+ LoadMainSettings when loadSettings).
    void StartApp(bool loadSettings = true);

    QTemporaryDir Dir;
    QString AppDirPath;
    QString IniPath;
    bool Started = false;
};
