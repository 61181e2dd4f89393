// kalmira-tool report: the lab report of a saved work as a PDF file.
#include "tool/ToolCommands.h"
#include "tool/ToolWork.h"
#include "core/base/KalError.h"
#include "core/work/WorkUnit.h"
#include "report/LabReport.h"

#include <QTextDocument>

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace ToolWork;

namespace {

// Shown by RunReport on standard output, with exit code 0. The option names and exit codes
// promised here are matched by hand in RunReport, so a changed option has to be changed in both
// places.
const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool report ФАЙЛ.раб --out ФАЙЛ.pdf [--name \"Фамилия И. О.\"] [--group ГРУППА]\n"
    "                      [--data КАТАЛОГ]\n\n"
    "Составляет отчёт о работе в PDF (A4): титульный блок (программа, вариант, дата,\n"
    "студент и группа), затем страница результатов каждого выполненного шага с её\n"
    "графиком, а у выполненной до конца работы ещё и «Анализ эффектов» с его\n"
    "графиками; номера страниц внизу. Тот же отчёт, что «Файл → Отчёт…» в программе.\n\n"
    "  --out ФАЙЛ.pdf   куда записать отчёт (обязательно).\n"
    "  --name ИМЯ       студент, как он будет назван в отчёте.\n"
    "  --group ГРУППА   учебная группа.\n"
    "                   Без них студент и группа берутся из записи самопроверки\n"
    "                   работы, если она есть; в отчёт входит и таблица\n"
    "                   самопроверки.\n"
    "  --data КАТАЛОГ   каталог данных программы (шаблоны страниц, таблицы);\n"
    "                   по умолчанию — каталог, где лежит kalmira-tool.\n\n"
    "Коды завершения: 0 — отчёт записан, 2 — ошибка (сообщение на стандартном\n"
    "потоке ошибок); при ошибке файл отчёта не создаётся.\n");

// Everything is read and rendered before the output is touched: the work file, the data directory
// and the reference tables load first, the PDF bytes are built next, and WriteReportFile runs
// last. Wrong arguments found here end in ToolFail, while the loaders raise EKalmira, which this
// function lets pass to its caller.
int RunReport(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    const TToolArgs args = ParseToolArgs(argList,
                                         {QStringLiteral("--out"), QStringLiteral("--name"), QStringLiteral("--group"),
                                          QStringLiteral("--data")},
                                         QStringLiteral("report"));
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("report ждёт один файл работы (kalmira-tool report --help)."));
    const QString out = args.Option(QStringLiteral("--out"));
    // Option gives an empty string for an absent option, and ParseToolArgs refuses an empty value,
    // so an empty path can only mean that --out was not given.
    if (out.isEmpty())
        return ToolFail(QStringLiteral("укажите файл отчёта: --out ФАЙЛ.pdf."));

    TWork work;
    LoadWorkFile(args.Positional.first(), work);
    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);

    LabReport::TReportInfo info;
    info.Variant = work.VariantName;
    // The options win; without them, the work's self-check names the student.
    LabReport::StudentFromWork(work, info.Student, info.Group);
    // Each option replaces only its own field: with --group alone, the student's name still comes
    // from the work.
    if (args.Has(QStringLiteral("--name")))
        info.Student = args.Option(QStringLiteral("--name"));
    if (args.Has(QStringLiteral("--group")))
        info.Group = args.Option(QStringLiteral("--group"));
    info.Date = QDate::currentDate();
    info.SelfCheck = work.SelfCheck;
    const auto steps = LabReport::ReportSteps(work, PageSources(dir, refs));
    auto doc = LabReport::ReportDocument(info, steps);
    LabReport::WriteReportFile(out, LabReport::ReportPdf(*doc, QStringLiteral("Отчёт: ") + info.Variant));
    // The effects page is an entry of the step list but not a step, so it is taken off the printed
    // count: eleven entries ending in it are reported as 10 steps. The isEmpty test must stay in
    // front, because last() needs a non-empty list.
    const bool effects = !steps.isEmpty() && steps.last().Step == Experiment::EffectsPage;
    // All the texts go into one arg call, which replaces the markers in a single pass, so a
    // percent sign in the variant's name is not taken for a marker.
    ToolOut(QStringLiteral("Отчёт по работе «%1» (шагов: %2%3) записан в «%4».\n")
                .arg(info.Variant, QString::number(steps.size() - (effects ? 1 : 0)),
                     effects ? QStringLiteral(", с анализом эффектов") : QString(),
                     QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath())));
    return ExitOk;
}

// The last argument is true for anything but a help request, even for arguments that RunReport
// will then refuse.
const TToolCommandRegistrar Registrar({QStringLiteral("report"),
                                       QStringLiteral("отчёт о работе в PDF с графиками"), &RunReport,
                                       [](const QStringList& args) { return !WantsHelp(args); }});

} // namespace
