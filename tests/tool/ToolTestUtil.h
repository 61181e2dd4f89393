#pragma once
#include "common/TestUtil.h"
#include "core/tables/TableFile.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of bin/kalmira-tool.
struct TToolRun {
    int ExitCode = -1;
    bool Crashed = false;
    QString Out;
    QString Err;
};

// Starts bin/kalmira-tool with args on p, trying again when the start
// itself failed (under Wine that now and then happens when many processes
// start at once; a failed start never ran the tool).
void StartTool(QProcess& p, const QStringList& args);

// Runs kalmira-tool with args. With headless set, the environment has no
// display and no Qt platform at all, as on a build server.
TToolRun RunTool(const QStringList& args, bool headless = false);

// bin/<rel>, the build's copy of the shipped data.
QString BinPath(const QString& rel);
// Reads a table file the way the program's store does; fails the test on error.
TTableBlock LoadBlock(const QString& path);
