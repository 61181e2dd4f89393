#include "tool/ToolCommands.h"
#include "base/KalError.h"
#include "tool/ToolDraw.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace {

QList<TToolCommand>& Registry()
{
    static QList<TToolCommand> commands;
    return commands;
}

void Write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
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
    Write(stdout, text);
}

void ToolErr(const QString& text)
{
    Write(stderr, text);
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

int main(int argc, char** argv)
{
    // The tool runs on machines without a display: the commands that draw
    // (charts, the report) load the drawing module and get a Gui application
    // on the offscreen platform. A plain solve or check stays a Core-only
    // process, which starts fast.
    bool draws = argc > 1 && std::strcmp(argv[1], "report") == 0;
    if (argc > 1 && std::strcmp(argv[1], "solve") == 0)
        for (int i = 2; i < argc; ++i)
            draws = draws || std::strcmp(argv[i], "--pages") == 0 || std::strncmp(argv[i], "--pages=", 8) == 0;
    if (draws) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's start-up notes (no runtime directory on a build
        // server) are not the tool's messages; its own go to standard error.
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    }
    std::unique_ptr<QCoreApplication> app;
    if (draws) {
        QString error;
        const TToolDraw* draw = LoadToolDraw(argv[0], &error);
        if (!draw) {
            ToolErr(QStringLiteral("kalmira-tool: ") + error + QLatin1Char('\n'));
            return ExitFailed;
        }
        SetToolDraw(draw);
        app.reset(draw->CreateApplication(argc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt reads arguments as UTF-8 and would quietly turn another encoding's
    // bytes into other characters: a file said to be missing, or written
    // under another name.
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString shown = utf8.decode(QByteArrayView(argv[i]));
        if (utf8.hasError())
            return ToolFail(QStringLiteral("аргумент «%1» не в кодировке UTF-8; переименуйте файл или каталог "
                                           "так, чтобы его имя читалось в UTF-8.").arg(shown));
    }
    QStringList args = app->arguments();
    args.removeFirst();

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
