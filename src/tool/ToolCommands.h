#pragma once
#include <QString>
#include <QStringList>

// Subcommands of kalmira-tool. Each source file registers its own with a
// static TToolCommandRegistrar, so adding one needs no change to the dispatcher.
struct TToolCommand {
    QString Name;     // first word on the command line, e.g. "table"
    QString Summary;  // one line for the overview of --help
    // Runs with the arguments after the name; returns the exit code.
    int (*Run)(const QStringList& args) = nullptr;
    // True when a run with these arguments draws (charts, the PDF report)
    // and so needs a Gui application; null for a command that never draws.
    bool (*Draws)(const QStringList& args) = nullptr;
};

// Exit codes shared by the subcommands.
enum TToolExit { ExitOk = 0, ExitDiffer = 1, ExitFailed = 2 };

struct TToolCommandRegistrar {
    explicit TToolCommandRegistrar(const TToolCommand& command);
};

const QList<TToolCommand>& ToolCommands();

// Text to standard output / standard error, UTF-8, no line break added.
void ToolOut(const QString& text);
void ToolErr(const QString& text);
// "kalmira-tool: " + message + line break on standard error; returns ExitFailed.
int ToolFail(const QString& message);
// True when args hold -h or --help.
bool WantsHelp(const QStringList& args);
