// kalmira-tool table: turns readable CSV into the program's table files and back.
#include "tool/ToolCommands.h"
#include "base/KalError.h"
#include "tables/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <vector>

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

// Parses one CSV field as a finite number with "." as the decimal point.
bool ParseNumber(const QString& field, double& value)
{
    const QByteArray text = field.toLatin1();
    if (text.isEmpty() || field.size() != text.size())
        return false;
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (*begin == '+')
        ++begin;
    const auto res = std::from_chars(begin, end, value, std::chars_format::general);
    return res.ec == std::errc() && res.ptr == end && std::isfinite(value);
}

// Reads the CSV into block; every problem is an EKalmira naming file and line.
void ReadCsv(const QString& path, TTableBlock& block)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("не удаётся открыть файл «%1»: %2.").arg(path, f.errorString()));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));

    std::vector<std::vector<double>> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1, строка %2").arg(path).arg(i + 1);
        static const QRegularExpression sep(QStringLiteral("[,;\\t]"));
        const QStringList fields = line.split(sep);
        std::vector<double> row;
        for (int k = 0; k < fields.size(); ++k) {
            const QString field = fields[k].trimmed();
            double v = 0;
            if (field.isEmpty())
                throw EKalmira(QStringLiteral("%1: пустое значение в столбце %2.").arg(where).arg(k + 1));
            if (!ParseNumber(field, v))
                throw EKalmira(QStringLiteral("%1: «%2» в столбце %3 — не число.").arg(where, field).arg(k + 1));
            row.push_back(v);
        }
        if (row.size() > size_t(TTableBlock::MaxCount))
            throw EKalmira(QStringLiteral("%1: столбцов %2, а таблица вмещает не больше %3.")
                               .arg(where).arg(row.size()).arg(TTableBlock::MaxCount));
        if (!rows.empty() && row.size() != rows.front().size())
            throw EKalmira(QStringLiteral("%1: значений в строке %2, а в первой строке таблицы %3 — строки должны быть одной длины.")
                               .arg(where).arg(row.size()).arg(rows.front().size()));
        rows.push_back(std::move(row));
        if (rows.size() > size_t(TTableBlock::MaxCount))
            throw EKalmira(QStringLiteral("%1: больше %2 строк, таблица столько не вмещает.")
                               .arg(where).arg(TTableBlock::MaxCount));
    }
    if (rows.empty())
        throw EKalmira(QStringLiteral("в файле «%1» нет ни одной строки чисел.").arg(path));

    TTableBlock b;
    b.Rows = qint32(rows.size());
    b.Cols = qint32(rows.front().size());
    for (int r = 0; r < b.Rows; ++r)
        for (int c = 0; c < b.Cols; ++c)
            b.Values[c + 1][r + 1] = rows[size_t(r)][size_t(c)];
    block = b;
}

// Shortest text that reads back as the same double.
QString NumberText(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

int Import(const QStringList& args)
{
    if (args.size() != 2)
        return ToolFail(QStringLiteral("table import ждёт два аргумента: ФАЙЛ.csv ФАЙЛ_ТАБЛИЦЫ."));
    TTableBlock block;
    ReadCsv(args[0], block);
    WriteTableFile(args[1], block);
    return ExitOk;
}

int Export(const QStringList& args)
{
    if (args.size() != 1)
        return ToolFail(QStringLiteral("table export ждёт один аргумент: ФАЙЛ_ТАБЛИЦЫ."));
    if (!QFileInfo(args[0]).isFile())
        return ToolFail(QStringLiteral("нет файла таблицы «%1».").arg(args[0]));
    TTableBlock block;
    ReadTableFile(args[0], block);
    QString out;
    for (int r = 1; r <= block.Rows; ++r) {
        for (int c = 1; c <= block.Cols; ++c) {
            if (c > 1)
                out += QLatin1Char(',');
            out += NumberText(block.Values[c][r]);
        }
        out += QLatin1Char('\n');
    }
    ToolOut(out);
    return ExitOk;
}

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

const TToolCommandRegistrar Registrar({QStringLiteral("table"),
                                       QStringLiteral("перевод таблиц между CSV и файлами таблиц программы"),
                                       &RunTable});

} // namespace
