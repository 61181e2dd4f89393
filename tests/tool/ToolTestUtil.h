#pragma once
#include "common/TestUtil.h"
#include "core/tables/TableFile.h"

#include <QByteArray>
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

// Runs kalmira-tool with args. With headless set, the environment has no
// display and no Qt platform at all, as on a build server.
TToolRun RunTool(const QStringList& args, bool headless = false);

// bin/<rel>, the build's copy of the shipped data.
QString BinPath(const QString& rel);
// Reads a table file the way the program's store does; fails the test on error.
TTableBlock LoadBlock(const QString& path);
