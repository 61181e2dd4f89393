/*
 * Runs kalmira-tool as a separate process and loads table files for the tests. RunTool sets the
 * environment, launches through StartTool, and returns the exit code and both output streams as a
 * TToolRun.
 */
#include "tool/ToolTestUtil.h"
#include "core/base/KalError.h"

void StartTool(QProcess& p, const QStringList& args)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        p.start(BinPath(QStringLiteral("kalmira-tool")), args);
        // Only a failed start is tried again; after any other error the tool may already have run.
        if (p.waitForStarted(30000) || p.error() != QProcess::FailedToStart)
            return;
    }
}

TToolRun RunTool(const QStringList& args, bool headless)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (headless) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    p.setProcessEnvironment(env);
    StartTool(p, args);
    TToolRun run;
    // A run that never started or exceeds 30 seconds counts as crashed and keeps ExitCode at -1.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        run.Crashed = true;
        return run;
    }
    run.Crashed = p.exitStatus() != QProcess::NormalExit;
    run.ExitCode = p.exitCode();
    run.Out = QString::fromUtf8(p.readAllStandardOutput());
    run.Err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QString BinPath(const QString& rel)
{
    return BinDir() + QLatin1Char('/') + rel;
}

TTableBlock LoadBlock(const QString& path)
{
    TTableBlock b;
    try {
        ReadTableFile(path, b);
    } catch (const EKalmira& e) {
        ADD_FAILURE() << e.Message.toStdString();
    }
    return b;
}
