// kalmira-tool variants: fresh variants for a new year and a reproducible
// handing out of the variants to a class.
#include "tool/ToolCommands.h"
#include "tool/ToolCsv.h"
#include "tool/ToolRandom.h"
#include "tool/ToolWork.h"
#include "tool/VariantGen.h"
#include "core/base/KalError.h"
#include "core/tables/TableStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace ToolWork;

namespace {

// Goes to standard output for a help request, but to standard error with a failing exit code when
// variants is called with no action at all.
const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool variants generate ЧИСЛО [--seed N] [--prefix ПРЕФИКС] [--data КАТАЛОГ]\n"
    "                                 [--force] [--csv ФАЙЛ]\n"
    "  kalmira-tool variants assign СПИСОК [--seed N] [--data КАТАЛОГ] [--csv ФАЙЛ]\n\n"
    "generate  записывает в хранилище вариантов ЧИСЛО новых вариантов;\n"
    "assign    распределяет варианты хранилища между студентами списка.\n\n"
    "Подробнее: kalmira-tool variants generate --help,\n"
    "           kalmira-tool variants assign --help\n");

// The count range, the default prefix and the effect of --force stated here are coded separately
// in Generate, so the two must be changed together.
const QString GenerateHelp = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool variants generate ЧИСЛО [--seed N] [--prefix ПРЕФИКС] [--data КАТАЛОГ]\n"
    "                                 [--force] [--csv ФАЙЛ]\n\n"
    "Записывает в хранилище вариантов ЧИСЛО (1..999) новых вариантов с названиями\n"
    "«ПРЕФИКС 01», «ПРЕФИКС 02», … Каждый вариант — таблица 5 × 11 (5 повторных\n"
    "измерений в 11 опытах), полученная из известной модели со случайным шумом и\n"
    "округлённая до одного или двух знаков после запятой. Вариант сохраняется, только\n"
    "если собственные шаги программы со справочными таблицами каталога данных дают\n"
    "ему задуманный итог: число значимых коэффициентов от 2 до 8 и оба вывода об\n"
    "адекватности встречаются в каждых 14 вариантах; G Кохрена ниже критического,\n"
    "и каждая статистика отстоит от своего критического значения больше чем на 10 %,\n"
    "так что округление не решает вывод. С тем же зерном получаются те же варианты.\n\n"
    "  --seed N         зерно случайных чисел (целое от 0); без него берётся новое\n"
    "                   зерно, и программа его печатает.\n"
    "  --prefix ТЕКСТ   начало названий; по умолчанию «Вариант».\n"
    "  --data КАТАЛОГ   каталог данных программы; по умолчанию — каталог, где лежит\n"
    "                   kalmira-tool.\n"
    "  --force          заменить варианты с теми же названиями; без него при\n"
    "                   совпадении названий ничего не записывается.\n"
    "  --csv ФАЙЛ       записать ключ ответов (итог каждого варианта) в CSV-файл\n"
    "                   (UTF-8 с меткой порядка байтов) для электронной таблицы.\n\n"
    "Коды завершения: 0 — варианты записаны, 2 — ошибка (ничего не записано, если\n"
    "ошибка найдена до записи).\n");

const QString AssignHelp = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool variants assign СПИСОК [--seed N] [--data КАТАЛОГ] [--csv ФАЙЛ]\n\n"
    "СПИСОК — текстовый или CSV-файл с именами студентов, по одному в строке\n"
    "(UTF-8 или Windows-1251). В CSV-файле имя берётся из первого непустого поля;\n"
    "строка заголовка «ФИО» или «Студент» пропускается. Пустые строки и строки,\n"
    "начинающиеся с #, пропускаются.\n\n"
    "Печатает, какой вариант хранилища достаётся каждому студенту. Варианты\n"
    "раздаются поровну: каждый выдаётся на один раз больше или столько же, сколько\n"
    "любой другой; соседи по списку получают разные варианты. С тем же зерном,\n"
    "списком и хранилищем распределение повторяется.\n\n"
    "  --seed N         зерно случайных чисел (целое от 0); без него берётся новое\n"
    "                   зерно, и программа его печатает.\n"
    "  --data КАТАЛОГ   каталог данных программы; по умолчанию — каталог, где лежит\n"
    "                   kalmira-tool.\n"
    "  --csv ФАЙЛ       записать то же распределение в CSV-файл (UTF-8 с меткой\n"
    "                   порядка байтов) для электронной таблицы.\n\n"
    "Коды завершения: 0 — распределение готово, 2 — ошибка.\n");

// Takes a flag without a value out of args (before any "--").
bool TakeFlag(QStringList& args, const QString& flag)
{
    // Tells the caller whether the flag was there at least once; repeats are removed as well and
    // cause no error.
    bool found = false;
    for (int i = 0; i < args.size(); ++i) {
        // What follows "--" is positional even if it looks like a flag, which is also how
        // ParseToolArgs treats it.
        if (args[i] == QLatin1String("--"))
            break;
        if (args[i] == flag) {
            // The index steps back because the next argument slides into the freed place. For
            // "--force --force 5", the first removal puts the second flag at index 0, and the loop
            // looks at index 0 again; without the step back that flag would stay.
            args.removeAt(i--);
            found = true;
        }
    }
    return found;
}

// Keeps a set number of decimals so that columns line up: 0.4567 with 3 decimals gives "0.457".
QString Fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// Up to 15 significant digits without trailing zeros. This hides the binary tail of a decimal
// value: 0.1 stays "0.1", where 17 digits would give 0.10000000000000001.
QString Shortest(double v)
{
    return QString::number(v, 'g', 15);
}

// Takes the seed from --seed or draws a new one. Both callers print the seed they used at the end,
// which is what lets a run without --seed be repeated.
quint64 SeedOption(const TToolArgs& args, const QString& command, bool& given)
{
    given = args.Has(QStringLiteral("--seed"));
    return given ? ParseSeed(args.Option(QStringLiteral("--seed")), command) : FreshSeed();
}

// Builds the store from the directory and extension that OpenDataDir has already worked out, so
// the settings are not read again. Generate looks for existing names through dir.VariantPath and
// saves through this store; both must rest on the same two values, or the check for taken names
// would look in the wrong place.
TTableStore VariantStore(const TDataDir& dir)
{
    TTableStore store;
    store.Section = QStringLiteral("Варианты");
    store.Dir = dir.VariantDir;
    store.Ext = dir.VariantExt;
    return store;
}

// Takes the list by value because TakeFlag removes items from it. The steps run from harmless to
// lasting: check the arguments, load the tables, look for taken names, generate the whole set in
// memory, save it, then write the answer key and print the summary.
int Generate(QStringList argList)
{
    const QString command = QStringLiteral("variants generate");
    if (WantsHelp(argList)) {
        ToolOut(GenerateHelp);
        return ExitOk;
    }
    // Must come before ParseToolArgs, which expects a value after every option and would refuse
    // --force as unknown.
    const bool force = TakeFlag(argList, QStringLiteral("--force"));
    const TToolArgs args = ParseToolArgs(argList,
                                         {QStringLiteral("--seed"), QStringLiteral("--prefix"), QStringLiteral("--data"),
                                          QStringLiteral("--csv")},
                                         command);
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("variants generate ждёт одно число — сколько вариантов создать "
                                       "(kalmira-tool variants generate --help)."));
    bool ok = false;
    const int count = args.Positional.first().toInt(&ok);
    // toInt reports failure for text such as "12x" and for numbers too large for an int; the range
    // test then catches values that parse, such as 0 or 1000.
    if (!ok || count < 1 || count > 999)
        return ToolFail(QStringLiteral("variants generate: число вариантов «%1» должно быть целым от 1 до 999.")
                            .arg(Printable(args.Positional.first())));
    bool seedGiven = false;
    const quint64 seed = SeedOption(args, command, seedGiven);
    const QString prefix = args.Has(QStringLiteral("--prefix")) ? args.Option(QStringLiteral("--prefix")).trimmed()
                                                                : QStringLiteral("Вариант");
    // The first name stands for the whole set, as the names differ only in their number. That
    // allows an unusable prefix to be refused before the data directory is opened.
    const QString probe = GeneratedName(prefix, 1, count);
    // The prefix needs its own empty test: the parser refuses an empty value, but one made of
    // spaces passes it and becomes empty only through trimmed(). Comparing with Printable refuses
    // a prefix that could not be shown unchanged.
    if (prefix.isEmpty() || !TTableStore::SafeName(probe) || Printable(prefix) != prefix)
        return ToolFail(QStringLiteral("variants generate: префикс «%1» не годится для названия варианта: оно не может "
                                       "содержать «/», «\\», «..» или управляющие символы.")
                            .arg(Printable(prefix)));

    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);
    const TTableStore store = VariantStore(dir);

    // Every name is checked before anything is made or written.
    QStringList taken;
    for (int n = 1; n <= count; ++n) {
        const QString name = GeneratedName(prefix, n, count);
        if (QFileInfo::exists(dir.VariantPath(name)))
            taken << name;
    }
    // With --force the list is not thrown away: its size becomes the number of replaced variants
    // in the summary.
    if (!taken.isEmpty() && !force) {
        // At most five names are shown. With 8 names taken, the message has five of them and then
        // "… (всего 8)", which is the total and not the remainder.
        QStringList shown = taken.mid(0, 5);
        if (taken.size() > 5)
            shown << QStringLiteral("… (всего %1)").arg(taken.size());
        return ToolFail(QStringLiteral("variants generate: в хранилище вариантов уже есть %1. Ничего не записано. "
                                       "Чтобы заменить их, добавьте --force; чтобы сохранить, выберите другой "
                                       "--prefix.")
                            .arg(shown.join(QStringLiteral(", "))));
    }

    // The complete set exists in memory before the store's directory is made, so an error while
    // generating leaves the store unchanged. The count, the seed, the prefix and the reference
    // tables are all that goes in.
    const QList<TGeneratedVariant> variants = GenerateVariants(count, seed, prefix, refs);
    if (!store.MakeDir())
        return ToolFail(QStringLiteral("не удалось создать каталог хранилища вариантов «%1».")
                            .arg(QDir::toNativeSeparators(store.Dir)));
    // From here on the store changes one file at a time. Everything that can be checked beforehand
    // therefore has to stay above this loop.
    for (const TGeneratedVariant& v : variants)
        store.Save(v.Name, v.Table);

    // Two tables are filled side by side: rows is the short one for the console, key the fuller
    // one for the CSV file. The first row of each is its heading, so a column added to a heading
    // needs its value in the loop below.
    QList<QStringList> rows{{QStringLiteral("Вариант"), QStringLiteral("Значимых"), QStringLiteral("G Кохрена"),
                             QStringLiteral("F Фишера"), QStringLiteral("Уравнение")}};
    QList<QStringList> key{{QStringLiteral("Вариант"), QStringLiteral("Значимых коэффициентов"), QStringLiteral("G"),
                            QStringLiteral("G критическое"), QStringLiteral("F"), QStringLiteral("F критическое"),
                            QStringLiteral("Уравнение адекватно")}};
    int adequate = 0;
    QSet<int> counts;
    for (const TGeneratedVariant& v : variants) {
        const TVariantOutcome& o = v.Outcome;
        // The bool adds 1 or 0, which counts the adequate equations; the set beside it keeps each
        // number of significant coefficients once, so its size is the number of different ones.
        adequate += o.Adequate;
        counts.insert(o.Significant);
        // The sign after G is fixed, since variants are accepted only with G below its critical
        // value, as the help text says. The sign after F follows the outcome.
        rows << QStringList{v.Name, QString::number(o.Significant),
                            QStringLiteral("%1 < %2").arg(Fixed(o.G, 3), Fixed(o.GCritical, 3)),
                            QStringLiteral("%1 %2 %3").arg(Fixed(o.F, 3), o.Adequate ? QStringLiteral("<") : QStringLiteral(">"),
                                                           Fixed(o.FCritical, 3)),
                            o.Adequate ? QStringLiteral("адекватно") : QStringLiteral("неадекватно")};
        // For the spreadsheet each number gets a cell of its own without a comparison sign, and G
        // and F keep six decimals instead of three.
        key << QStringList{v.Name, QString::number(o.Significant), Fixed(o.G, 6), Shortest(o.GCritical), Fixed(o.F, 6),
                           Shortest(o.FCritical), o.Adequate ? QStringLiteral("да") : QStringLiteral("нет")};
    }
    if (args.Has(QStringLiteral("--csv")))
        WriteCsvFile(args.Option(QStringLiteral("--csv")), key);

    QString out = TextTable(rows);
    // Each chained arg call fills the lowest-numbered marker still left, so the calls must stay in
    // the order of the markers. The inadequate count is simply count minus adequate, which relies
    // on one generated variant for each one asked for.
    out += QStringLiteral("Записано вариантов: %1 (%2) в «%3»%4. Адекватных уравнений: %5, неадекватных: %6; "
                          "разных чисел значимых коэффициентов: %7.\n")
               .arg(count)
               .arg(QStringLiteral("%1 … %2").arg(variants.first().Name, variants.last().Name))
               .arg(QDir::toNativeSeparators(QDir::cleanPath(store.Dir)))
               .arg(taken.isEmpty() ? QString() : QStringLiteral(", заменено: %1").arg(taken.size()))
               .arg(adequate)
               .arg(count - adequate)
               .arg(counts.size());
    // Variants of the same prefix left from an earlier, longer set.
    QSet<QString> written;
    for (const TGeneratedVariant& v : variants)
        written.insert(v.Name);
    // Collects names that begin with the prefix and a space but were not written now. After a set
    // of 30, a run for 10 with --force leaves numbers 11 to 30, and they are listed here. The
    // space keeps "Вариант" from matching a name that starts with "Варианты". Nothing is deleted.
    QStringList older;
    for (const QString& name : store.Names())
        if (name.startsWith(prefix + QLatin1Char(' ')) && !written.contains(name))
            older << name;
    if (!older.isEmpty())
        out += QStringLiteral("В хранилище остались прежние варианты с тем же началом: %1.\n")
                   .arg(Printable(older.join(QStringLiteral(", "))));
    // The marker %1 occurs twice, and the single arg(seed) fills both places. The prefix is added
    // to the command only if it is not the default, since a different prefix would give different
    // names.
    out += QStringLiteral("Зерно: %1 (те же варианты: kalmira-tool variants generate %2 --seed %1%3).\n")
               .arg(seed)
               .arg(count)
               .arg(prefix == QStringLiteral("Вариант") ? QString() : QStringLiteral(" --prefix \"%1\"").arg(prefix));
    ToolOut(out);
    return ExitOk;
}

// The entries are in lower case because Assign compares them with name.toLower(). The entry with
// commas can match in a plain list, where the line is kept whole.
const QStringList HeaderWords = {QStringLiteral("фио"), QStringLiteral("ф.и.о."), QStringLiteral("студент"),
                                 QStringLiteral("студенты"), QStringLiteral("фамилия"), QStringLiteral("имя"),
                                 QStringLiteral("фамилия имя отчество"), QStringLiteral("фамилия, имя, отчество"),
                                 QStringLiteral("name"), QStringLiteral("student")};

// Reads the names first, then the store, then deals out the variants, and prints the result in the
// order of the list. Only the optional CSV file is written; the store itself is just read.
int Assign(const QStringList& argList)
{
    const QString command = QStringLiteral("variants assign");
    if (WantsHelp(argList)) {
        ToolOut(AssignHelp);
        return ExitOk;
    }
    const TToolArgs args = ParseToolArgs(
        argList, {QStringLiteral("--seed"), QStringLiteral("--data"), QStringLiteral("--csv")}, command);
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("variants assign ждёт один файл со списком студентов "
                                       "(kalmira-tool variants assign --help)."));
    const QString listPath = args.Positional.first();
    // The extension alone, in either case, decides whether lines are split into fields. In any
    // other file a comma remains part of the name.
    const bool csv = listPath.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);

    // Line is the line's number in the file, counted from 1 and including skipped lines, so that
    // the warning below points to the right place in an editor.
    struct TStudent {
        QString Name;
        int Line;
    };
    QList<TStudent> students;
    const QStringList lines = ReadTextLines(listPath);
    for (int i = 0; i < lines.size(); ++i) {
        QString name = lines[i].trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
            continue;
        if (csv) {
            // Takes the first field with text in it, so a row whose first field is blank yields
            // its second. A row with only blank fields leaves the name empty and is skipped.
            QString first;
            for (const QString& f : SplitCsvLine(name))
                if (!f.trimmed().isEmpty()) {
                    first = f.trimmed();
                    break;
                }
            name = first;
            if (name.isEmpty())
                continue;
        }
        // A heading is looked for only until the first name has been accepted. Further down, a
        // line equal to one of these words counts as a student.
        if (students.isEmpty() && HeaderWords.contains(name.toLower()))
            continue;
        // The name is made printable before it is stored, so the duplicate check, the console
        // table and the CSV file all use the same form.
        students << TStudent{Printable(name), i + 1};
    }
    if (students.isEmpty())
        return ToolFail(QStringLiteral("в списке «%1» нет ни одного имени.").arg(QDir::toNativeSeparators(listPath)));

    QHash<QString, int> firstLine;
    for (const TStudent& s : students) {
        if (firstLine.contains(s.Name))
            ToolErr(QStringLiteral("kalmira-tool: предупреждение: «%1» записан в списке дважды (строки %2 и %3); "
                                   "вариант выдаётся каждой строке.\n")
                        .arg(s.Name)
                        .arg(firstLine.value(s.Name))
                        .arg(s.Line));
        else
            firstLine.insert(s.Name, s.Line);
    }

    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    // The random numbers below pick positions in this list, so the same seed repeats the result
    // only while the store holds the same names in the same order.
    const QStringList variants = VariantNames(dir);
    // This return also protects the code below: without variants every round would be empty, the
    // dealing loop would never end, and the summary would divide by zero.
    if (variants.isEmpty())
        return ToolFail(QStringLiteral("в хранилище вариантов «%1» нет ни одного варианта (их создаёт "
                                       "kalmira-tool variants generate).")
                            .arg(QDir::toNativeSeparators(QDir::cleanPath(dir.VariantDir))));
    bool seedGiven = false;
    const quint64 seed = SeedOption(args, command, seedGiven);

    // Rounds of all the variants, each round in its own order: every variant
    // is handed out once before any is handed out again.
    TToolRandom rng(seed);
    // Holds positions in variants, one for each student in list order. Whole rounds are appended,
    // so it can end up longer than the list: 5 students and 3 variants take two rounds, and the
    // sixth entry is not used. One variant is then given once and the others twice.
    QList<int> order;
    while (order.size() < students.size()) {
        QList<int> round;
        for (int v = 0; v < variants.size(); ++v)
            round << v;
        // Suppose the last round ended in 2 and this one is shuffled to 2, 0, 1. The swap below
        // exchanges the first entry with the one at position 1 or 2, giving 0, 2, 1 or 1, 0, 2.
        // With a single variant in the store there is nothing to swap, and neighbours do share it.
        rng.Shuffle(round);
        // Neighbours in the list never share a variant across rounds.
        if (!order.isEmpty() && round.size() > 1 && round.first() == order.last())
            std::swap(round[0], round[1 + qsizetype(rng.Below(quint64(round.size() - 1)))]);
        order += round;
    }

    QList<QStringList> rows{{QStringLiteral("№"), QStringLiteral("Студент"), QStringLiteral("Вариант")}};
    QList<QStringList> table{{QStringLiteral("Студент"), QStringLiteral("Вариант")}};
    // The loop runs over the students and not over order, which is at least as long by now;
    // surplus entries of the last round are dropped.
    for (int i = 0; i < students.size(); ++i) {
        const QString variant = Printable(variants[order[i]]);
        rows << QStringList{QString::number(i + 1), students[i].Name, variant};
        table << QStringList{students[i].Name, variant};
    }
    if (args.Has(QStringLiteral("--csv")))
        WriteCsvFile(args.Option(QStringLiteral("--csv")), table);

    const int n = int(students.size());
    const int v = int(variants.size());
    QString out = TextTable(rows);
    // With no more students than variants the first round is enough, and no variant repeats.
    // Otherwise 7 students and 3 variants give "2 или 3", while 6 students and 3 variants give
    // exactly 2.
    if (n <= v)
        out += QStringLiteral("Студентов: %1, вариантов в хранилище: %2; у всех студентов разные варианты.\n").arg(n).arg(v);
    else
        out += QStringLiteral("Студентов: %1, вариантов в хранилище: %2; сколько раз выдан каждый вариант: %3.\n")
                   .arg(n)
                   .arg(v)
                   .arg(n % v == 0 ? QString::number(n / v) : QStringLiteral("%1 или %2").arg(n / v).arg(n / v + 1));
    out += QStringLiteral("Зерно: %1 (то же распределение: kalmira-tool variants assign СПИСОК --seed %1).\n").arg(seed);
    ToolOut(out);
    return ExitOk;
}

// There are two levels of help. Only a request in first place, such as "variants --help", gets the
// general text; "variants generate --help" starts with an action and goes on to Generate, which
// has its own.
int RunVariants(const QStringList& args)
{
    if (args.isEmpty() || (WantsHelp(args) && args.first().startsWith(QLatin1Char('-')))) {
        if (args.isEmpty()) {
            ToolErr(Help);
            return ExitFailed;
        }
        ToolOut(Help);
        return ExitOk;
    }
    const QString sub = args.first();
    if (sub == QLatin1String("generate"))
        return Generate(args.mid(1));
    // mid(1) drops the action word, so the action sees its arguments as if it were a command by
    // itself.
    if (sub == QLatin1String("assign"))
        return Assign(args.mid(1));
    return ToolFail(QStringLiteral("variants: неизвестное действие «%1» (generate или assign; "
                                   "kalmira-tool variants --help).")
                        .arg(Printable(sub)));
}

const TToolCommandRegistrar Registrar({QStringLiteral("variants"),
                                       QStringLiteral("новые варианты для хранилища и распределение их между студентами"),
                                       &RunVariants});

} // namespace
