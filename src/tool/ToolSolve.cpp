// kalmira-tool solve: a variant's complete work (an answer key), optionally
// with its ten result pages and its effects analysis page.
#include "tool/ToolCommands.h"
#include "tool/ToolWork.h"
#include "core/base/KalError.h"
#include "core/base/FileErrors.h"
#include "core/work/WorkUnit.h"
#include "report/Charts.h"
#include "report/PagePictures.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace ToolWork;

namespace {

// The --pages text names the page and picture files that RunSolve writes, so it has to follow any
// change in PageFileName or in the pictures' names.
const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool solve ВАРИАНТ [--data КАТАЛОГ] [--out ФАЙЛ.раб] [--pages КАТАЛОГ]\n\n"
    "Берёт вариант ВАРИАНТ из хранилища вариантов каталога данных, выполняет все\n"
    "десять шагов работы со справочными таблицами этого каталога и записывает\n"
    "готовую работу: все шаги пройдены, текущий шаг 10. Программа открывает её\n"
    "на странице шага 10.\n\n"
    "  --data КАТАЛОГ   каталог данных программы (файл kalmira.ini, хранилища\n"
    "                   «Варианты» и «Таблицы», «Сообщения»); по умолчанию —\n"
    "                   каталог, где лежит kalmira-tool. Файл настроек только\n"
    "                   читается.\n"
    "  --out ФАЙЛ.раб   файл работы; по умолчанию «ВАРИАНТ.раб» в текущем каталоге.\n"
    "  --pages КАТАЛОГ  записать в КАТАЛОГ десять страниц результатов и страницу\n"
    "                   «11 Анализ эффектов.htm» (HTML, Windows-1251) в том виде,\n"
    "                   в каком их показывает программа, и их графики (Temp3.png,\n"
    "                   Temp6.png, Temp8.png, Temp10.png, Temp11a.png … Temp11f.png).\n\n"
    "Коды завершения: 0 — работа записана, 2 — ошибка (сообщение на стандартном\n"
    "потоке ошибок).\n");

// Writes through QSaveFile, which puts the new content in place only at commit. The conditions run
// left to right: a failed open skips the write and a short write skips the commit, so a page
// already at this path survives either failure. The exception ends the whole command, as RunSolve
// does not catch it.
void WritePage(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EKalmira(QStringLiteral("Не удалось записать страницу «%1»: %2.")
                           .arg(QDir::toNativeSeparators(path), FileErrorText(f)));
}

// RunSolve and SolveDraws both parse through here, so they cannot disagree about which options
// exist. ParseToolArgs raises on a bad option, and so SolveDraws can raise too.
TToolArgs SolveArgs(const QStringList& argList)
{
    return ParseToolArgs(argList, {QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--pages")},
                         QStringLiteral("solve"));
}

// The pages' charts are drawn.
bool SolveDraws(const QStringList& argList)
{
    // Help is tested first, so a help request never reaches the parser and its errors. "solve X
    // --pages DIR" gives true, "solve X" gives false.
    return !WantsHelp(argList) && SolveArgs(argList).Has(QStringLiteral("--pages"));
}

// Loads the variant, solves it in memory, builds the pages if they are wanted, and only then
// writes: pages, their pictures, and the work file at the end. Problems with the arguments return
// through ToolFail; the ToolWork functions raise instead.
int RunSolve(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    const TToolArgs args = SolveArgs(argList);
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("solve ждёт одно название варианта (kalmira-tool solve --help)."));
    // The name is used three times: to find the variant in the store, as the solved work's
    // VariantName, and as the default file name.
    const QString variantName = args.Positional.first();

    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);
    TStepTable variant;
    LoadVariant(dir, variantName, variant);

    TWork work;
    SolveWork(work, variant, variantName, refs);

    QList<Experiment::TResultPage> pages;
    // An empty string means that --pages was not given, since the parser refuses empty values. The
    // same test decides later whether the pages are written.
    const QString pagesDir = args.Option(QStringLiteral("--pages"));
    if (!pagesDir.isEmpty())
        pages = ResultPages(work, dir, refs); // every page built before anything is written

    // Without --out the variant's name becomes a file name in the current directory, for example
    // "Вариант 01.раб". LoadVariant has already put the name through SafeName, so it holds no path
    // separators here.
    const QString out = args.Has(QStringLiteral("--out")) ? args.Option(QStringLiteral("--out"))
                                                           : variantName + QStringLiteral(".раб");
    // The work file comes last: a failure on the pages leaves no answer key
    // behind that looks complete.
    CheckWorkFileTarget(out);
    if (!pagesDir.isEmpty()) {
        // mkpath creates missing parents as well and also succeeds when the directory already
        // exists, so a second run can write into the same place.
        if (!QDir().mkpath(pagesDir))
            return ToolFail(QStringLiteral("не удалось создать каталог страниц «%1».").arg(QDir::toNativeSeparators(pagesDir)));
        for (const Experiment::TResultPage& page : pages) {
            // The effects page is not one of the ten numbered tasks, so its title comes from
            // Experiment and not from the task names in the settings file.
            const QString title = page.Step == Experiment::EffectsPage ? Experiment::EffectsPageTitle()
                                                                        : dir.TaskName(page.Step);
            WritePage(pagesDir + QLatin1Char('/') + PageFileName(page.Step, title), page.Bytes);
        }
        // The pages refer to their pictures by the names the program writes beside "Temp.htm".
        for (const Experiment::TResultPage& page : pages)
            for (const Charts::TPagePicture& picture : Charts::DrawPagePictures(page))
                Charts::WriteChartFile(picture.second, pagesDir + QLatin1Char('/') + picture.first);
    }
    SaveWorkFile(out, work);
    ToolOut(QStringLiteral("Работа по варианту «%1» записана в «%2».\n")
                .arg(variantName, QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath())));
    return ExitOk;
}

// SolveDraws goes in as the fourth argument and, unlike the one for report, depends on the
// options: only --pages asks for charts.
const TToolCommandRegistrar Registrar({QStringLiteral("solve"),
                                       QStringLiteral("готовая работа по варианту (ключ ответов), по желанию со страницами"),
                                       &RunSolve, &SolveDraws});

} // namespace
