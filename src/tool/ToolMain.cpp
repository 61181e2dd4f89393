#include "tool/ToolCommands.h"
#include "core/base/KalError.h"
#include "tool/ToolConsole.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>

namespace {

QList<TToolCommand>& Registry()
{
    static QList<TToolCommand> commands;
    return commands;
}

QString Overview()
{
    QString text = QStringLiteral(
        "Использование: kalmira-tool КОМАНДА [АРГУМЕНТЫ...]\n"
        "Спутник программы «Кальмира» для преподавателя; работает без графического дисплея.\n\n"
        "Команды:\n");
    for (const TToolCommand& c : ToolCommands())
        text += QStringLiteral("  %1  %2\n").arg(c.Name.leftJustified(8), c.Summary);
    text += QStringLiteral("\nСправка по команде: kalmira-tool КОМАНДА --help\n"
                           "Версия программы: kalmira-tool --version\n");
    return text;
}

} // namespace

TToolCommandRegistrar::TToolCommandRegistrar(const TToolCommand& command)
{
    Registry().append(command);
}

const QList<TToolCommand>& ToolCommands()
{
    return Registry();
}

void ToolOut(const QString& text)
{
    WriteToolText(stdout, text);
}

void ToolErr(const QString& text)
{
    WriteToolText(stderr, text);
}

int ToolFail(const QString& message)
{
    ToolErr(QStringLiteral("kalmira-tool: ") + message + QLatin1Char('\n'));
    return ExitFailed;
}

bool WantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

namespace {

// The command a run names draws (charts, the report) with these arguments.
bool RunDraws(const QStringList& args)
{
    if (args.isEmpty())
        return false;
    for (const TToolCommand& c : ToolCommands())
        if (c.Name == args.first() && c.Draws) {
            try {
                return c.Draws(args.mid(1));
            } catch (...) {
                return false; // the command itself reports bad arguments
            }
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareToolStreams();
    QStringList args;
    try {
        args = ToolArguments(argc, argv);
    } catch (const EKalmira& e) {
        return ToolFail(e.Message);
    }

    // The tool runs on machines without a display: a command that draws gets
    // a Gui application on the offscreen platform; every other one stays a
    // Core application, which starts faster.
    std::unique_ptr<QCoreApplication> app;
    if (RunDraws(args)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        PrepareOffscreenFonts();
        // The platform's start-up notes (no runtime directory on a build
        // server) are not the tool's messages; its own go to standard error.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (args.isEmpty()) {
        ToolErr(Overview());
        return ExitFailed;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--version")) {
        ToolOut(QStringLiteral("kalmira-tool " KAL_VERSION "\n"));
        return 0;
    }
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        ToolOut(Overview());
        return ExitOk;
    }
    for (const TToolCommand& c : ToolCommands()) {
        if (c.Name != name)
            continue;
        try {
            return c.Run(args);
        } catch (const EKalmira& e) {
            return ToolFail(e.Message);
        } catch (const std::bad_alloc&) {
            return ToolFail(QStringLiteral("не хватило памяти для команды «%1».").arg(name));
        } catch (const std::exception& e) {
            return ToolFail(QString::fromUtf8(e.what()));
        }
    }
    ToolErr(QStringLiteral("kalmira-tool: неизвестная команда «%1».\n\n").arg(name) + Overview());
    return ExitFailed;
}
