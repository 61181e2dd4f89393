// kalmira-tool grade: students' own numbers for the steps, collected in a
// CSV file, checked against the program's values of their variants.
#include "tool/ToolCommands.h"
#include "tool/ToolCsv.h"
#include "tool/ToolWork.h"
#include "core/base/KalError.h"
#include "core/experiment/SelfCheck.h"
#include "core/experiment/Steps.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <exception>
#include <memory>

using namespace ToolWork;

namespace {

const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool grade ОТВЕТЫ.csv [--data КАТАЛОГ] [--csv ИТОГ.csv]\n\n"
    "Проверяет числа, которые студенты получили на шагах работы, по значениям\n"
    "программы для их вариантов. Строка файла — ответ студента на один шаг:\n"
    "  Студент;Вариант;Шаг;Значения\n"
    "Вариант — название из хранилища вариантов («Вариант 08») или его номер (8).\n"
    "Значения — числа шага через пробел, в таком порядке:\n"
    "  шаг 2   ȳ1 s²1 ȳ2 s²2 … ȳ11 s²11 (по строкам таблицы опытов)\n"
    "  шаг 3   G\n"
    "  шаг 4   b0 b1 b2 b3 b12 b23 b13 b123\n"
    "  шаг 5   s²воспр s²{b0} s²{bj} t0 t1 t2 t3 t12 t23 t13 t123\n"
    "  шаг 6   tкр, затем значимость b0 … b123: 1 — значим, 0 — не значим\n"
    "  шаг 8   ŷ1 … ŷ11, затем s²ад\n"
    "  шаг 9   f1 Fкр\n"
    "  шаг 10  F, затем вывод: 1 — нуль-гипотеза принимается, 0 — отвергается\n"
    "На шагах 1 и 7 чисел нет. Десятичная запятая или точка, минус «-» или «−».\n\n"
    "Файл — UTF-8 (с меткой порядка байтов или без) или Windows-1251. Поля\n"
    "разделяются «;» (так сохраняет электронная таблица с русскими настройками),\n"
    "«,» или табуляцией; разделитель берётся из первой строки. При «,» поле\n"
    "значений с десятичными запятыми заключается в кавычки: \"57,4 0,4\" (RFC 4180,\n"
    "электронная таблица делает это сама); иначе строка получит лишние поля и\n"
    "будет отмечена как ошибка. Первая строка без цифр в полях «Шаг» и «Значения»\n"
    "считается заголовком и пропускается; пустые строки пропускаются.\n\n"
    "Число верно, если отличается не больше чем на 0,5 % или на половину единицы\n"
    "последнего знака, который показывает страница шага (смотря что больше), от\n"
    "значения программы или от результата его формулы на числах, какими их\n"
    "показывают страницы (округлёнными), либо на верных числах самого ответа:\n"
    "так верен и тот, кто считает вручную по округлённым числам страниц. f1\n"
    "должно совпадать точно; ответ 1/0 верен, если следует из точных чисел\n"
    "или из этих.\n\n"
    "По каждой строке: «верно»; «неверно» и первое неверное число — формула, в\n"
    "неё подставленные числа (числа этого же шага берутся из ответа, числа\n"
    "прежних шагов — как их показывают страницы), её результат, значение\n"
    "программы, если оно заметно отличается, и введённое; или «ошибка» и\n"
    "причина (нет такого варианта, шаг без чисел, не то количество чисел, не\n"
    "число). В конце — сколько строк верны, неверны и с ошибкой.\n\n"
    "  --data КАТАЛОГ   каталог данных программы; по умолчанию — каталог, где\n"
    "                   лежит kalmira-tool. Файл настроек только читается.\n"
    "  --csv ФАЙЛ       записать итог в CSV-файл (UTF-8 с меткой порядка байтов)\n"
    "                   со столбцами Студент, Вариант, Шаг, Результат, Замечание.\n\n"
    "Коды завершения: 0 — все ответы верны, 1 — есть неверные, 2 — какую-то\n"
    "строку не удалось проверить (остальные всё равно проверены), файл не\n"
    "читается или не читаются справочные таблицы.\n");

const int FieldCount = 4; // Студент, Вариант, Шаг, Значения

// The outcome for one CSV record. Student, Variant and Step keep the text as given, only trimmed,
// so that even a row that could not be checked can be reported in the user's own words.
struct TGradeRow {
    enum State { Right, Wrong, Failed };
    int Line = 0;
    QString Student, Variant, Step;
    State Result = Right;
    QString Note; // the explanation of the first wrong value, or why the row is not checked
};

// A message of the core as a clause after "ошибка: ".
QString Clause(QString message)
{
    // The text goes into the middle of a longer line, so one final full stop is cut and the first
    // letter lowered: "Файл повреждён." becomes "файл повреждён".
    if (message.endsWith(u'.'))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

// A variant's step tables, solved once however many rows name it.
struct TSolved {
    // Eleven entries so that the index is the step number, 1 to 10. Entry 0 is spare and Tables[0]
    // stays null. Own holds the memory; Tables only points into it.
    std::unique_ptr<TStepTable[]> Own = std::make_unique<TStepTable[]>(11);
    TStepTable* Tables[11] = {};
    QString Name;   // as the store has it
    QString Error;  // why it cannot be used
    TSolved()
    {
        for (int i = 1; i <= 10; ++i)
            Tables[i] = &Own[i];
    }
};

// Solves variants on demand and remembers each outcome under the text the row gave, failures
// included, so thirty rows naming a bad variant cost one attempt. "8" and "Вариант 08" are
// different keys and are solved separately, with the same result.
class TVariants {
public:
    TVariants(const TDataDir& dir, const TReferenceTables& refs) : FDir(dir), FRefs(refs) {}

    const TSolved& Find(const QString& given)
    {
        auto it = FSolved.find(given);
        if (it == FSolved.end())
            it = FSolved.insert(given, Solve(given));
        // The hash holds pointers, so the returned object stays where it is when later insertions
        // make the hash grow.
        return **it;
    }

private:
    // The store's name for what a row gives: the name itself, or the one
    // variant whose name ends in the number given.
    QString StoreName(const QString& given)
    {
        // The names are read at the first lookup and then reused. The flag is set after the read,
        // so a read that raises is tried again for the next new text.
        if (!FNamesRead) {
            FNames = VariantNames(FDir);
            FNamesRead = true;
        }
        // An exact name wins, so a variant whose whole name is a number is found before endings
        // are compared.
        if (FNames.contains(given))
            return given;
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        static const QRegularExpression trailing(QStringLiteral("(\\d+)\\s*$"));
        if (!number.match(given).hasMatch())
            return {};
        QStringList found;
        for (const QString& name : FNames) {
            const QRegularExpressionMatch m = trailing.match(name);
            // Compared as numbers, not text: given "8", "Вариант 08" yields "08", which equals 8
            // and matches, while "Вариант 18" yields 18 and does not.
            if (m.hasMatch() && m.captured(1).toULongLong() == given.toULongLong())
                found << name;
        }
        // With two matches, such as "Вариант 8" and "Вариант 08" for the number 8, there is no
        // telling which was meant, so the result is empty as if none was found.
        return found.size() == 1 ? found.first() : QString();
    }

    std::shared_ptr<TSolved> Solve(const QString& given)
    {
        auto s = std::make_shared<TSolved>();
        try {
            s->Name = StoreName(given);
            if (s->Name.isEmpty()) {
                s->Error = QStringLiteral("нет варианта «%1» в хранилище вариантов").arg(given);
                return s;
            }
            // The variant goes into table 1 first, because ComputeAllSteps works on this same set
            // of tables.
            LoadVariant(FDir, s->Name, *s->Tables[1]);
            Experiment::ComputeAllSteps(s->Tables, FRefs.Plan, FRefs.Student, FRefs.Fisher);
        } catch (const EKalmira& e) {
            // The tables may be only partly filled at this point; a non-empty Error tells
            // GradeRecord not to use them.
            s->Error = QStringLiteral("вариант «%1» не удалось решить: %2").arg(given, Clause(e.Message));
        }
        return s;
    }

    // Held by reference: the data directory and the reference tables must outlive this object, so
    // RunGrade declares them before it.
    const TDataDir& FDir;
    const TReferenceTables& FRefs;
    QStringList FNames;
    bool FNamesRead = false;
    QHash<QString, std::shared_ptr<TSolved>> FSolved;
};

// Checks one record from the cheapest test to the dearest: field count, variant, step number, the
// values' syntax, and only then the solved variant. An EKalmira ends up in the row's note instead
// of escaping, so one bad row does not stop the rows after it.
TGradeRow GradeRecord(const TCsvRecord& record, QChar separator, TVariants& variants)
{
    TGradeRow row;
    row.Line = record.Line;
    QStringList f;
    for (const QString& field : record.Fields)
        f << field.trimmed();
    // A spreadsheet may save empty columns after the last one.
    while (f.size() > FieldCount && f.last().isEmpty())
        f.removeLast();
    // value() gives an empty string past the end, so a record that is too short still shows the
    // fields it has.
    row.Student = f.value(0);
    row.Variant = f.value(1);
    row.Step = f.value(2);
    // Set in advance: each early return below leaves the row as failed, and only a completed
    // comparison changes it.
    row.Result = TGradeRow::Failed;
    // With a comma separator, "Иванов,8,3,0,25" splits into five fields, because the decimal comma
    // in 0,25 also separates. The hint about quotes is added for that separator alone.
    if (f.size() > FieldCount) {
        row.Note = QStringLiteral("в строке %1 полей вместо четырёх (Студент, Вариант, Шаг, Значения)").arg(f.size());
        if (separator == u',')
            row.Note += QStringLiteral(": при разделителе «,» значения с десятичной запятой заключите в кавычки "
                                       "или разделяйте поля точкой с запятой");
        return row;
    }
    if (f.size() < FieldCount) {
        row.Note = QStringLiteral("в строке не хватает полей: нужны Студент, Вариант, Шаг, Значения");
        return row;
    }
    if (row.Variant.isEmpty()) {
        row.Note = QStringLiteral("не указан вариант");
        return row;
    }
    bool isNumber = false;
    // toInt refuses an empty text as well as "3а"; the note tells the two apart. The range of the
    // step is not tested here.
    const int step = row.Step.toInt(&isNumber);
    if (!isNumber) {
        row.Note = row.Step.isEmpty() ? QStringLiteral("не указан шаг")
                                      : QStringLiteral("шаг «%1» — не номер шага").arg(row.Step);
        return row;
    }
    try {
        // Parsed before the variant is looked up, so an entry that cannot be read does not cost a
        // solution. Exactly four fields are left by now, which makes f[3] valid.
        const QList<double> values = Experiment::ParseSelfCheckEntry(step, f[3]);
        const TSolved& solved = variants.Find(row.Variant);
        if (!solved.Error.isEmpty()) {
            row.Note = solved.Error;
            return row;
        }
        const Experiment::TSelfCheckResult r = Experiment::CheckSelfCheckValues(step, solved.Tables, values);
        // One wrong value makes the whole row wrong; the explanation is kept as the note either
        // way.
        row.Result = r.AllRight() ? TGradeRow::Right : TGradeRow::Wrong;
        row.Note = r.Explanation;
    } catch (const EKalmira& e) {
        row.Note = Clause(e.Message);
    }
    return row;
}

QString ResultWord(TGradeRow::State s)
{
    switch (s) {
    case TGradeRow::Right: return QStringLiteral("верно");
    case TGradeRow::Wrong: return QStringLiteral("неверно");
    case TGradeRow::Failed: return QStringLiteral("ошибка");
    }
    return {};
}

bool HasDigit(const QString& s)
{
    for (const QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

int RunGrade(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    const TToolArgs args = ParseToolArgs(argList, {QStringLiteral("--data"), QStringLiteral("--csv")},
                                         QStringLiteral("grade"));
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("grade ждёт один файл с ответами (kalmira-tool grade --help)."));
    const QString path = args.Positional.first();
    // Joined back into one text because a quoted field may run over several lines, which
    // CsvRecords can only see in the whole.
    const QString text = ReadTextLines(path).join(u'\n');
    const QChar separator = CsvSeparator(text);

    QList<TCsvRecord> records;
    // Blank records, including ones like ";;;", go before the header test, so empty lines above
    // the header do not hide it. Each record carries its own line number, so dropping some does
    // not shift the numbers reported.
    for (const TCsvRecord& r : CsvRecords(text, separator)) {
        bool empty = true;
        for (const QString& field : r.Fields)
            empty = empty && field.trimmed().isEmpty();
        if (!empty)
            records << r;
    }
    if (!records.isEmpty()) {
        const QStringList& first = records.first().Fields;
        // "Студент;Вариант;Шаг;Значения" has no digit in the last two fields and is dropped;
        // "Иванов;8;3;0,25" has and stays. The variant field is not consulted.
        if (!HasDigit(first.value(2)) && !HasDigit(first.value(3)))
            records.removeFirst();
    }
    // Tested before the data directory is opened, so a file without answers is reported as such
    // even when the program's data cannot be read.
    if (records.isEmpty())
        return ToolFail(QStringLiteral("в файле «%1» нет ни одной строки с ответами.")
                            .arg(Printable(QDir::toNativeSeparators(path))));

    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);
    TVariants variants(dir, refs);

    QList<TGradeRow> rows;
    int right = 0, wrong = 0, failed = 0;
    for (const TCsvRecord& record : records) {
        rows << GradeRecord(record, separator, variants);
        switch (rows.last().Result) {
        case TGradeRow::Right: ++right; break;
        case TGradeRow::Wrong: ++wrong; break;
        case TGradeRow::Failed: ++failed; break;
        }
    }

    if (args.Has(QStringLiteral("--csv"))) {
        QList<QStringList> table{{QStringLiteral("Студент"), QStringLiteral("Вариант"), QStringLiteral("Шаг"),
                                  QStringLiteral("Результат"), QStringLiteral("Замечание")}};
        // Printable replaces line breaks that a quoted field may have carried in, so each result
        // stays on one line of the file.
        for (const TGradeRow& r : rows)
            table << QStringList{Printable(r.Student), Printable(r.Variant), Printable(r.Step), ResultWord(r.Result),
                                 Printable(r.Note)};
        // Written before anything is printed: if the file cannot be written, the exception ends
        // the command without a report on standard output.
        WriteCsvFile(args.Option(QStringLiteral("--csv")), table);
    }

    QString out;
    for (const TGradeRow& r : rows) {
        // The five texts go into one arg() call, which substitutes them in a single pass. With
        // chained calls, a student field holding "%2" would be taken for a placeholder and filled
        // with the next value.
        out += QStringLiteral("Строка %1: %2, %3, %4 — %5")
                   .arg(QString::number(r.Line),
                        r.Student.isEmpty() ? QStringLiteral("без имени") : Printable(r.Student),
                        r.Variant.isEmpty() ? QStringLiteral("без варианта")
                                            : QStringLiteral("вариант «%1»").arg(Printable(r.Variant)),
                        r.Step.isEmpty() ? QStringLiteral("без шага") : QStringLiteral("шаг ") + Printable(r.Step),
                        ResultWord(r.Result));
        // A right row ends after the word itself; its note, if there is one, appears only in the
        // CSV file.
        if (r.Result != TGradeRow::Right)
            out += QStringLiteral(": ") + Printable(r.Note);
        out += u'\n';
    }
    out += QStringLiteral("Итог: проверено строк: %1; верно: %2, неверно: %3, ошибка: %4.\n")
               .arg(rows.size()).arg(right).arg(wrong).arg(failed);
    ToolOut(out);
    // A row that could not be checked outranks a wrong one: with one failed and three wrong rows
    // the code is ExitFailed, not ExitDiffer.
    return failed > 0 ? ExitFailed : wrong > 0 ? ExitDiffer : ExitOk;
}

// Runs before main and adds the command to the registry; the second text is the summary shown in
// the list of commands.
const TToolCommandRegistrar Registrar({QStringLiteral("grade"),
                                       QStringLiteral("проверка чисел, полученных студентами на шагах (CSV-файл)"),
                                       &RunGrade});

} // namespace
