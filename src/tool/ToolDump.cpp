// kalmira-tool dump: a work file as JSON.
#include "tool/ToolCommands.h"
#include "tool/ToolWork.h"
#include "core/work/WorkUnit.h"

#include <cstdio>

using namespace ToolWork;

namespace {

const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool dump ФАЙЛ.раб\n\n"
    "Выводит работу как JSON (UTF-8) на стандартный вывод:\n"
    "  taskCount, reached, current — число шагов, пройденный и текущий шаг;\n"
    "  variantName — название варианта;\n"
    "  tables — десять таблиц шагов, у каждой step, colCount, rowCount,\n"
    "    cells — используемая часть таблицы по строкам (строки 1..rowCount,\n"
    "            в каждой столбцы 1..colCount),\n"
    "    row0, column0 — строка 0 и столбец 0 (51 значение), где шаги хранят\n"
    "            отдельные результаты; у таблицы шага 9 ещё cell24_24;\n"
    "  selfCheck — у работы с самопроверкой: enabled, student, group и steps\n"
    "    (step, attempts, firstRight, answerShown, done, entered — последние\n"
    "    введённые значения); selfCheckDamage — почему повреждённая запись\n"
    "    самопроверки не прочитана.\n"
    "Числа записаны так, что читаются обратно без потерь; NaN и бесконечности —\n"
    "строками \"NaN\", \"Infinity\", \"-Infinity\".\n\n"
    "Коды завершения: 0 — готово, 2 — файл не читается или повреждён.\n");

// Reads the whole work and builds the whole JSON text before printing, so an exception from
// loading leaves standard output empty instead of holding half a document.
int RunDump(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    // The empty list means dump has no options of its own; grade passes its option names there.
    const TToolArgs args = ParseToolArgs(argList, {}, QStringLiteral("dump"));
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("dump ждёт один файл работы (kalmira-tool dump --help)."));
    TWork work;
    LoadWorkFile(args.Positional.first(), work);
    const QByteArray json = WorkJson(work);
    // WorkJson gives UTF-8 bytes while ToolOut takes a QString, hence the decoding.
    ToolOut(QString::fromUtf8(json));
    return ExitOk;
}

// The constructor appends the command to the registry during static initialisation, before main
// looks commands up by name. That is why nothing calls RunDump directly: changing the string here
// changes the name users type.
const TToolCommandRegistrar Registrar({QStringLiteral("dump"),
                                       QStringLiteral("работа в виде JSON на стандартный вывод"),
                                       &RunDump});

} // namespace
