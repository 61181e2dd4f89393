// kalmira-tool table: turns readable CSV into the program's table files and back.
#include "tool/ToolCommands.h"
#include "core/base/KalError.h"
#include "core/tables/TableCsv.h"
#include "core/tables/TableFile.h"

#include <QFileInfo>

namespace {

const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool table import ФАЙЛ.csv ФАЙЛ_ТАБЛИЦЫ\n"
    "  kalmira-tool table export ФАЙЛ_ТАБЛИЦЫ\n\n"
    "import  читает таблицу чисел из CSV и записывает файл таблицы программы\n"
    "        (5416 байт: число столбцов, число строк, 26 × 26 значений).\n"
    "export  выводит используемую часть файла таблицы как CSV на стандартный вывод.\n\n"
    "CSV: одна строка файла — одна строка таблицы; числа разделяются запятой,\n"
    "точкой с запятой или табуляцией; десятичный разделитель — точка.\n"
    "Пустые строки и строки, начинающиеся с #, пропускаются. Не больше 25 строк\n"
    "и 25 столбцов, во всех строках одинаковое число значений.\n"
    "При ошибке в данных файл таблицы не создаётся, код завершения 2.\n");

// The CSV is read completely into the block before the table file is opened for writing, so an
// error raised while reading leaves the target as it was.
int Import(const QStringList& args)
{
    if (args.size() != 2)
        return ToolFail(QStringLiteral("table import ждёт два аргумента: ФАЙЛ.csv ФАЙЛ_ТАБЛИЦЫ."));
    TTableBlock block;
    TableCsv::ReadFile(args[0], block);
    WriteTableFile(args[1], block);
    return ExitOk;
}

// The three tests give each wrong path its own message before any reading. Their order matters: a
// directory exists but is not a regular file, so without the first test it would be reported as a
// special file.
int Export(const QStringList& args)
{
    if (args.size() != 1)
        return ToolFail(QStringLiteral("table export ждёт один аргумент: ФАЙЛ_ТАБЛИЦЫ."));
    const QFileInfo info(args[0]);
    if (info.isDir())
        return ToolFail(QStringLiteral("«%1» — каталог, а не файл таблицы.").arg(args[0]));
    if (!info.exists())
        return ToolFail(QStringLiteral("нет файла таблицы «%1».").arg(args[0]));
    if (!info.isFile())
        return ToolFail(QStringLiteral("«%1» — особый файл, а не файл таблицы.").arg(args[0]));
    TTableBlock block;
    ReadTableFile(args[0], block);
    // TableCsv::Text returns bytes, and ToolOut takes a QString, so each byte is widened to one
    // character.
    ToolOut(QString::fromLatin1(TableCsv::Text(block)));
    return ExitOk;
}

// One help text serves both actions, so help is answered before the action is looked at. The
// action word is then cut off with mid(1), and Import and Export count only their own arguments.
int RunTable(const QStringList& args)
{
    if (WantsHelp(args)) {
        ToolOut(Help);
        return ExitOk;
    }
    if (args.isEmpty())
        return ToolFail(QStringLiteral("table: укажите import или export (kalmira-tool table --help)."));
    const QString sub = args.first();
    if (sub == QLatin1String("import"))
        return Import(args.mid(1));
    if (sub == QLatin1String("export"))
        return Export(args.mid(1));
    return ToolFail(QStringLiteral("table: неизвестное действие «%1» (import или export).").arg(sub));
}

// No fourth argument is passed here, unlike for report and solve, which draw charts.
const TToolCommandRegistrar Registrar({QStringLiteral("table"),
                                       QStringLiteral("перевод таблиц между CSV и файлами таблиц программы"),
                                       &RunTable});

} // namespace
