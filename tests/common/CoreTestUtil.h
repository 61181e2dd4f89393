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
