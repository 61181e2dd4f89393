// kalmira-tool check: recomputes students' saved works and reports whether
// the stored results agree — one work step by step, or a whole class at once.
#include "tool/ToolCommands.h"
#include "tool/ToolCsv.h"
#include "tool/ToolWork.h"
#include "core/base/KalError.h"
#include "core/work/SelfCheckRecord.h"
#include "core/work/WorkUnit.h"
#include "core/tables/StepTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

using namespace ToolWork;

namespace {

// This text repeats facts held in code: "шага 2" follows FirstComparedStep, the codes 0, 1 and 2
// follow TToolExit, and the two options are those RunCheck hands to ParseToolArgs. A change there
// needs the same change here.
const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool check ФАЙЛ.раб|КАТАЛОГ ... [--data КАТАЛОГ] [--csv ФАЙЛ]\n\n"
    "Пересчитывает каждый пройденный шаг работы из её собственного варианта\n"
    "(шаг 1) со справочными таблицами каталога данных и сравнивает с записанными\n"
    "в работе результатами (ячейки, которые пишет шаг, с относительной точностью\n"
    "1e-9).\n\n"
    "Один файл работы — отчёт по шагам. Несколько файлов или каталог (берутся его\n"
    "файлы *.раб) — по строке на работу: файл, вариант, пройденный шаг и «верно»\n"
    "или первый шаг с расхождением (ячейка и оба значения) либо причина, по которой\n"
    "файл не читается; в конце — сколько работ верны, с расхождениями, не читаются.\n"
    "Нечитаемый файл не мешает проверить остальные.\n\n"
    "У работы с записью самопроверки указаны также студент, группа и\n"
    "«самопроверка: N из M с первой попытки, ответов показано K» (M — шаги,\n"
    "пройденные в форме проверки, N — из них верные с первой попытки, K — шаги,\n"
    "где ответ был показан). Повреждённая запись отмечается («запись\n"
    "самопроверки повреждена: причина»); таблицы такой работы проверяются как\n"
    "обычно, на код завершения отметка не влияет.\n\n"
    "Работа, у которой таблицы всех десяти шагов (все значения, как их хранит\n"
    "файл; имя файла и время сохранения не важны) те же, что у другой работы\n"
    "проверки, отмечается: «совпадает с «ФАЙЛ»» — так видна скопированная работа.\n"
    "Сравниваются только работы, пройденные хотя бы до шага 2: до него в работе\n"
    "нет ничего, кроме выбранного варианта. Работы одного варианта, верно\n"
    "пройденные до одного шага, совпадают и без списывания; на код завершения\n"
    "отметка не влияет.\n\n"
    "  --data КАТАЛОГ   каталог данных программы; по умолчанию — каталог, где\n"
    "                   лежит kalmira-tool. Файл настроек только читается.\n"
    "  --csv ФАЙЛ       записать ту же таблицу в CSV-файл (UTF-8 с меткой порядка\n"
    "                   байтов) для электронной таблицы. Столбец «Совпадает с» —\n"
    "                   совпадающие работы через запятую; за ним столбцы\n"
    "                   самопроверки «Студент», «Группа», «Самопроверка»\n"
    "                   («N из M» или «повреждена: причина») и «Показано\n"
    "                   ответов» (K), пустые у работы без записи.\n\n"
    "Коды завершения: 0 — все работы верны, 1 — есть расхождения, 2 — какой-то\n"
    "файл не читается (остальные всё равно проверены) или не читаются справочные\n"
    "таблицы.\n");

// The outcome of one work file in a class check.
struct TFileResult {
    // The state decides which other fields mean something: Note goes with Right, Step with Wrong,
    // and Detail with Wrong or Unreadable. CheckClass counts the states to choose the exit code.
    enum State { Right, Wrong, Unreadable };
    QString Shown;       // the file as the teacher named it
    // A work counts as right until CheckFile meets a differing step or an exception.
    State Result = Right;
    QString Variant;
    int Reached = 0;
    int TaskCount = 0;
    int Step = 0;        // the first differing step
    QString Detail;      // its first differing cell, or why the file is unreadable
    QString Note;        // beside a work that agrees
    QByteArray Tables;   // digest of the ten tables; empty when not compared
    QStringList SameAs;  // other works of the check with the same tables
    std::optional<TSelfCheckRecord> SelfCheck;
    QString SelfCheckDamage; // why the work's self-check record was left out
};

// Before step 2 a work holds only its chosen variant, the same for everyone
// who chose it; such works are not compared.
constexpr int FirstComparedStep = 2;
// Beyond this many matching works a line names the first and counts the rest.
constexpr int MaxNamedMatches = 3;

// The ten tables as the work file stores them: counts and every cell, also
// outside the used region. The header (step numbers, variant name) is left
// out, so a copy saved on another open step or with its variant renamed still
// matches.
QByteArray TablesDigest(const TWork& work)
{
    // Tables is indexed from 1, as steps are numbered. The records go into one running hash in
    // step order, so the same content under another step gives another digest. A SHA-256 result is
    // 32 bytes long, which leaves the empty array free to mean "not compared".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 1; i <= 10; ++i)
        hash.addData(work.Tables[i]->ToBytes());
    return hash.result();
}

// Marks every work whose tables another work of the check has too; hashing
// keeps a class of a hundred works from being compared pair by pair.
void MarkMatches(QList<TFileResult>& results)
{
    // Groups the indexes of works by digest. If works 0, 2 and 5 share one, the entry holds 0, 2,
    // 5; work 0 then gets the names of 2 and 5, and work 2 those of 0 and 5.
    QHash<QByteArray, QList<int>> byTables;
    // Without this test all works that have no digest would fall under the same empty key and be
    // reported as copies of one another.
    for (int i = 0; i < results.size(); ++i)
        if (!results[i].Tables.isEmpty())
            byTables[results[i].Tables] << i;
    // The hash has no fixed order, but that can't show in the output: a work belongs to one group
    // at most, and within a group the indexes ascend, so the names come out in file order.
    // as_const keeps the loop from detaching the hash.
    for (const QList<int>& same : std::as_const(byTables)) {
        if (same.size() < 2)
            continue;
        // Pairs are formed only inside a group, and a work is not listed as its own match. Two
        // files with the same shown name would still both be listed, since indexes are compared
        // and not names.
        for (int i : same)
            for (int j : same)
                if (j != i)
                    results[i].SameAs << results[j].Shown;
    }
}

// Needs at least one name, because takeLast below can't work on an empty list; ResultText calls it
// only when SameAs has entries. Three names give "«a», «b» и «c»", four give "«a» и ещё 3".
QString MatchText(const QStringList& names)
{
    auto quoted = [](const QString& name) { return QStringLiteral("«%1»").arg(Printable(name)); };
    // The first name is printed, so the rest number one less than the list: 5 matches read as the
    // first "и ещё 4". The CSV column is not shortened this way and holds all the names.
    if (names.size() > MaxNamedMatches)
        return QStringLiteral("совпадает с %1 и ещё %2").arg(quoted(names.first())).arg(names.size() - 1);
    QStringList shown;
    for (const QString& n : names)
        shown << quoted(n);
    // The last name is taken off so that it can follow "и" instead of a comma. With a single name
    // the list is then empty and the name stands alone.
    const QString last = shown.takeLast();
    return QStringLiteral("совпадает с ")
           + (shown.isEmpty() ? last : shown.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last);
}

// A work file is 16 bytes, the variant's name, ten table records and the
// self-check record if any; a store name never comes near 4 KB. Anything
// longer is refused before it is read, so one hostile file cannot take the
// memory the rest of the class needs.
void RefuseOversized(const QString& path)
{
    // The sum has to cover the largest work file that can be valid. If the file format gains a
    // block, its greatest size must be added here, or good works would be refused before loading.
    constexpr qint64 MaxWorkSize = 16 + 4096 + 10 * TStepTable::RecordSize + TSelfCheckRecord::MaxBlockBytes;
    // Only a regular file is judged by its size. A missing path or a directory passes through, and
    // the LoadWorkFile call that follows in both callers has to deal with it.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > MaxWorkSize)
        throw EKalmira(QStringLiteral("Файл «%1» слишком велик для файла работы (%2 байт).")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(info.size()));
}

// Compares exactly, with no tolerance, and looks at the whole Size by Size grid, also outside the
// used columns and rows. Tables that look the same within their counts can therefore still differ.
bool SameTable(const TStepTable& a, const TStepTable& b)
{
    if (a.ColCount != b.ColCount || a.RowCount != b.RowCount)
        return false;
    for (int c = 0; c < TStepTable::Size; ++c)
        for (int r = 0; r < TStepTable::Size; ++r)
            if (a.Cells[c][r] != b.Cells[c][r])
                return false;
    return true;
}

// The store's variants, each read once however many works name it.
class TStoredVariants {
public:
    // Keeps a reference to dir and not a copy, so the directory object must outlive this one. Both
    // callers declare it first.
    explicit TStoredVariants(const TDataDir& dir) : FDir(dir) {}
    // nullptr when the store has no readable variant of that name.
    const TStepTable* Find(const QString& name)
    {
        // A failed load is cached too, as a null pointer. Thirty works naming a variant that can't
        // be loaded cost one attempt, and Find returns nullptr for each of them.
        auto it = FCache.find(name);
        if (it == FCache.end()) {
            // The hash holds a shared pointer and not the table itself, so the address Find
            // returns stays valid when later inserts move the entries. It lasts as long as this
            // object does.
            std::shared_ptr<TStepTable> t = std::make_shared<TStepTable>();
            try {
                LoadVariant(FDir, name, *t);
            } catch (const EKalmira&) {
                // Drops a table that the failed load may have left partly filled; the null pointer
                // that remains is what callers take for "no such variant".
                t.reset();
            }
            it = FCache.insert(name, t);
        }
        return it->get();
    }

private:
    const TDataDir& FDir;
    QHash<QString, std::shared_ptr<TStepTable>> FCache;
};

// Turns a failure of one file into an Unreadable result instead of letting it out, which is what
// lets a class check go on to the next file. The order inside matters: the size test, the load,
// the digest, then the recomputation.
TFileResult CheckFile(const QString& path, const QString& shown, const TReferenceTables& refs, TStoredVariants& store)
{
    TFileResult res;
    res.Shown = shown;
    try {
        auto work = std::make_unique<TWork>();
        RefuseOversized(path);
        LoadWorkFile(path, *work);
        // Copied as soon as the file is loaded, so the name and the self-check are kept even if a
        // later step throws and the result becomes Unreadable.
        res.Variant = work->VariantName;
        res.SelfCheck = work->SelfCheck;
        res.SelfCheckDamage = work->SelfCheckDamage;
        // A negative count is shown as 0. The comparisons below use the work's own value, and
        // these give the same answer for 0 and for a negative number.
        res.Reached = qMax(work->Reached, 0);
        res.TaskCount = work->TaskCount;
        // Decided by progress alone, before the recomputation, so works with wrong results are
        // compared as well. A work that reached step 1 keeps an empty digest, one that reached
        // step 2 gets a digest.
        if (work->Reached >= FirstComparedStep)
            res.Tables = TablesDigest(*work);
        const TStepTable* stored = store.Find(work->VariantName);
        // Stops at the first differing step in the order CheckWork returns them, and keeps its
        // first detail. value(0) gives an empty string if a step differs without details, where
        // plain indexing would be out of range.
        for (const TStepCheck& c : CheckWork(*work, refs, stored)) {
            if (c.Result != TStepCheck::Differs)
                continue;
            res.Result = TFileResult::Wrong;
            res.Step = c.Step;
            res.Detail = c.Details.value(0);
            break;
        }
        // The note explains a work that agrees with itself but not with the store, and leaves the
        // verdict at Right. It needs step 1 to be passed. The null test must come before
        // SameTable, which dereferences the stored variant.
        if (res.Result == TFileResult::Right && work->Reached >= 1) {
            if (!stored)
                res.Note = QStringLiteral("варианта с этим названием нет в хранилище");
            else if (!SameTable(*work->Tables[1], *stored))
                res.Note = QStringLiteral("вариант отличается от варианта с этим названием в хранилище");
        }
    } catch (const EKalmira& e) {
        // Overrides whatever the steps above had set. The message becomes the reason shown in the
        // table and in the CSV.
        res.Result = TFileResult::Unreadable;
        res.Detail = e.Message;
    } catch (const std::exception& e) {
        // Catches the library's exceptions as well, so that, for example, a failed allocation for
        // one work marks that work and doesn't end the run.
        res.Result = TFileResult::Unreadable;
        res.Detail = QString::fromUtf8(e.what());
    }
    return res;
}

// The note goes out as it is because CheckFile picks it from fixed texts. Detail may carry text
// taken from the file or its path and passes through Printable, so it can't break the line.
QString VerdictText(const TFileResult& r)
{
    switch (r.Result) {
    case TFileResult::Right:
        return r.Note.isEmpty() ? QStringLiteral("верно") : QStringLiteral("верно (%1)").arg(r.Note);
    case TFileResult::Wrong:
        return QStringLiteral("шаг %1: %2").arg(r.Step).arg(Printable(r.Detail));
    case TFileResult::Unreadable:
        return QStringLiteral("не читается: %1").arg(Printable(r.Detail));
    }
    // Reached only if Result held a value outside the enumeration; the switch returns for its
    // three states.
    return {};
}

// Expects a reason already passed through Printable, as ResultText does.
QString DamageText(const QString& why)
{
    return QStringLiteral("запись самопроверки повреждена: %1").arg(why);
}

// A student or a group as a line of the check shows it.
QString ShownName(const QString& name)
{
    // Control characters are replaced before trimming, so a name made of spaces becomes the dash,
    // while one holding just a tab is shown as "?".
    const QString s = Printable(name).trimmed();
    return s.isEmpty() ? QStringLiteral("—") : s;
}

// Joins the verdict with the remarks that apply, in a fixed order: self-check, its damage,
// matches. A right work with one match reads "верно; совпадает с «b.раб»".
QString ResultText(const TFileResult& r)
{
    QStringList parts{VerdictText(r)};
    if (r.SelfCheck)
        parts << r.SelfCheck->Summary();
    if (!r.SelfCheckDamage.isEmpty())
        parts << DamageText(Printable(r.SelfCheckDamage));
    if (!r.SameAs.isEmpty())
        parts << MatchText(r.SameAs);
    return parts.join(QStringLiteral("; "));
}

// Header and rows are two separate lists of twelve cells matched by position alone. A new column
// must be put at the same place in both, or the values slide under the wrong headings.
QList<QStringList> CsvRows(const QList<TFileResult>& results)
{
    QList<QStringList> rows{{QStringLiteral("Файл"), QStringLiteral("Вариант"), QStringLiteral("Пройдено шагов"),
                             QStringLiteral("Всего шагов"), QStringLiteral("Итог"), QStringLiteral("Шаг расхождения"),
                             QStringLiteral("Подробности"), QStringLiteral("Совпадает с"), QStringLiteral("Студент"),
                             QStringLiteral("Группа"), QStringLiteral("Самопроверка"), QStringLiteral("Показано ответов")}};
    for (const TFileResult& r : results) {
        // An unreadable work gets empty cells for its step counts, since a 0 would read as a work
        // that passed no step.
        const bool read = r.Result != TFileResult::Unreadable;
        // The details cell holds the note of a right work and otherwise the difference or the
        // reason. The self-check cell holds, say, "7 из 9", the damage, or nothing; when a record
        // is present it takes precedence over a damage text.
        rows << QStringList{Printable(r.Shown),
                            Printable(r.Variant),
                            read ? QString::number(r.Reached) : QString(),
                            read ? QString::number(r.TaskCount) : QString(),
                            r.Result == TFileResult::Right  ? QStringLiteral("верно")
                            : r.Result == TFileResult::Wrong ? QStringLiteral("расхождение")
                                                             : QStringLiteral("не читается"),
                            r.Result == TFileResult::Wrong ? QString::number(r.Step) : QString(),
                            Printable(r.Result == TFileResult::Right ? r.Note : r.Detail),
                            Printable(r.SameAs.join(QStringLiteral(", "))),
                            r.SelfCheck ? Printable(r.SelfCheck->Student) : QString(),
                            r.SelfCheck ? Printable(r.SelfCheck->Group) : QString(),
                            r.SelfCheck ? QStringLiteral("%1 из %2").arg(r.SelfCheck->FirstRightCount()).arg(r.SelfCheck->DoneCount())
                            : r.SelfCheckDamage.isEmpty()
                                ? QString()
                                : QStringLiteral("повреждена: ") + Printable(r.SelfCheckDamage),
                            r.SelfCheck ? QString::number(r.SelfCheck->AnswersShownCount()) : QString()};
    }
    return rows;
}

// The work files the arguments name: files as given, directories by their
// *.раб files in name order; each file once.
QList<QPair<QString, QString>> CollectFiles(const QStringList& args, QStringList& emptyDirs)
{
    // The first string opens the file, the second is what reports print; they differ in separators
    // and in how the directory is written.
    QList<QPair<QString, QString>> files; // path, shown
    QSet<QString> seen;
    auto add = [&](const QString& path, const QString& shown) {
        const QFileInfo info(path);
        // The canonical path resolves links and "..", so "a.раб" and "./a.раб" count as one file.
        // For a path that doesn't exist it is empty, and two missing files would then share a key
        // and one would vanish from the report; hence the absolute path for those.
        const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (!seen.contains(key)) {
            seen.insert(key);
            // The first mention wins: a file given by name and again through its directory keeps
            // its first place and spelling.
            files << qMakePair(path, shown);
        }
    };
    for (const QString& arg : args) {
        // An argument that doesn't exist is no directory either and is added as a file, so it
        // appears in the results as unreadable and isn't silently dropped.
        if (!QFileInfo(arg).isDir()) {
            add(arg, QDir::toNativeSeparators(arg));
            continue;
        }
        const QDir dir(arg);
        // System entries too, so that a pipe or a dangling link named *.раб is
        // reported rather than skipped; hidden files are left out.
        const QStringList names = dir.entryList({QStringLiteral("*.раб")}, QDir::Files | QDir::System,
                                                QDir::Name | QDir::IgnoreCase);
        // The directory is only noted here; CheckClass prints the message, and the other arguments
        // are still collected.
        if (names.isEmpty())
            emptyDirs << arg;
        // cleanPath drops a trailing slash, so "works/" gives "works/a.раб" and not a double
        // slash. For "." the bare file name is shown.
        const QString base = QDir::cleanPath(arg);
        for (const QString& name : names)
            add(dir.filePath(name), QDir::toNativeSeparators(base == QLatin1String(".") ? name : base + u'/' + name));
    }
    return files;
}

// One work, step by step, as before the class check existed.
int CheckOneInDetail(const QString& path, const TToolArgs& args)
{
    // The reference tables are loaded before the work, so a failure there ends the run first.
    // Errors aren't caught in this function, apart from those of the stored variant: they go to
    // the caller.
    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);
    // The CSV gets its own pass through CheckFile, which records a load failure as a row. Being
    // written before the load below, it exists even when that load throws and no step report is
    // printed.
    if (args.Has(QStringLiteral("--csv"))) {
        TStoredVariants store(dir);
        WriteCsvFile(args.Option(QStringLiteral("--csv")),
                     CsvRows({CheckFile(path, QDir::toNativeSeparators(path), refs, store)}));
    }

    // Loaded again for the step report, which needs the whole work and not the short result
    // CheckFile returns.
    TWork work;
    RefuseOversized(path);
    LoadWorkFile(path, work);

    // The store's variant of the same name, when there is a readable one.
    TStepTable stored;
    // A variant that can't be loaded from the store is no error here: the flag stays false, and
    // CheckWork gets a null pointer in place of a half-filled table.
    bool haveStored = false;
    try {
        LoadVariant(dir, work.VariantName, stored);
        haveStored = true;
    } catch (const EKalmira&) {
    }
    const QList<TStepCheck> checks = CheckWork(work, refs, haveStored ? &stored : nullptr);
    QString out = QStringLiteral("Работа «%1»: вариант «%2», пройдено шагов: %3 из %4, текущий шаг %5.\n")
                      .arg(Printable(QDir::toNativeSeparators(path)), Printable(work.VariantName),
                           QString::number(qMax(work.Reached, 0)), QString::number(work.TaskCount),
                           QString::number(work.Current));
    if (work.SelfCheck)
        out += QStringLiteral("Студент: %1, группа: %2; %3.\n")
                   .arg(ShownName(work.SelfCheck->Student), ShownName(work.SelfCheck->Group), work.SelfCheck->Summary());
    else if (!work.SelfCheckDamage.isEmpty())
        out += QStringLiteral("Запись самопроверки повреждена: %1.\n").arg(Printable(work.SelfCheckDamage));
    // Collects the differing steps for the summary line; whether it is empty also decides the exit
    // code.
    QList<int> differing;
    for (const TStepCheck& c : checks) {
        // The number is padded to two places, so " 1" and "10" line up.
        QString line = QStringLiteral("Шаг %1: ").arg(c.Step, 2);
        switch (c.Result) {
        case TStepCheck::NotReached: line += QStringLiteral("не пройден, не проверяется"); break;
        case TStepCheck::Source: line += Printable(c.Note); break;
        case TStepCheck::Agrees:
            line += QStringLiteral("совпадает");
            if (!c.Note.isEmpty())
                line += QStringLiteral(" (") + c.Note + QLatin1Char(')');
            break;
        case TStepCheck::Differs:
            line += QStringLiteral("РАСХОЖДЕНИЕ");
            // Only this case counts against the work. Steps not reached and the source step leave
            // the exit code at ExitOk.
            differing << c.Step;
            break;
        }
        out += line + QLatin1Char('\n');
        // Prints all the details of a step, whereas the class table shows just the first one of
        // the first differing step.
        for (const QString& d : c.Details)
            out += QStringLiteral("         ") + Printable(d) + QLatin1Char('\n');
    }
    if (differing.isEmpty()) {
        out += QStringLiteral("Итог: все пройденные шаги совпадают с пересчётом.\n");
    } else {
        QStringList steps;
        for (int s : differing)
            steps << QString::number(s);
        out += QStringLiteral("Итог: расхождения в шагах %1.\n").arg(steps.join(QStringLiteral(", ")));
    }
    ToolOut(out);
    return differing.isEmpty() ? ExitOk : ExitDiffer;
}

// Collects the files, checks them one by one, marks matches over the whole list, then writes the
// CSV, prints the table and turns the counts into an exit code.
int CheckClass(const TToolArgs& args)
{
    QStringList emptyDirs;
    const QList<QPair<QString, QString>> files = CollectFiles(args.Positional, emptyDirs);
    // An empty directory is reported on standard error and doesn't change the exit code as long as
    // another argument gives a file.
    for (const QString& d : emptyDirs)
        ToolErr(QStringLiteral("kalmira-tool: в каталоге «%1» нет файлов работ *.раб.\n")
                    .arg(Printable(QDir::toNativeSeparators(d))));
    // Tested before the data directory is opened, so a wrong path is reported without loading the
    // reference tables.
    if (files.isEmpty())
        return ToolFail(QStringLiteral("check: не найдено ни одного файла работы для проверки."));

    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);
    // One store for the whole run, so works that share a variant share one read of it.
    TStoredVariants store(dir);

    QList<TFileResult> results;
    // Each file raises exactly one of the three, so they add up to the number of files in the
    // summary.
    int right = 0, wrong = 0, unreadable = 0;
    for (const auto& [path, shown] : files) {
        results << CheckFile(path, shown, refs, store);
        switch (results.last().Result) {
        case TFileResult::Right: ++right; break;
        case TFileResult::Wrong: ++wrong; break;
        case TFileResult::Unreadable: ++unreadable; break;
        }
    }
    // Has to wait until the loop is done, since the first work may match the last, and has to come
    // before the CSV and the table, which both print SameAs.
    MarkMatches(results);
    // Comes before the table is printed: if the file can't be written, WriteCsvFile throws and the
    // table doesn't appear.
    if (args.Has(QStringLiteral("--csv")))
        WriteCsvFile(args.Option(QStringLiteral("--csv")), CsvRows(results));

    // The student and the group get columns only when some work names them,
    // so a class without the self-check is listed as before.
    const bool named = std::any_of(results.cbegin(), results.cend(), [](const TFileResult& r) { return r.SelfCheck.has_value(); });
    QList<QStringList> rows{{QStringLiteral("Файл"), QStringLiteral("Вариант"), QStringLiteral("Пройдено"),
                             QStringLiteral("Результат")}};
    if (named) {
        // Both are inserted at position 1, so the later one ends up in front: file, student,
        // group, variant. The rows below insert in the same order to stay under their headings.
        rows[0].insert(1, QStringLiteral("Группа"));
        rows[0].insert(1, QStringLiteral("Студент"));
    }
    for (const TFileResult& r : results) {
        const bool read = r.Result != TFileResult::Unreadable;
        // An unreadable work shows dashes for variant and steps, even where CheckFile had already
        // stored them.
        QStringList row{Printable(r.Shown), read ? Printable(r.Variant) : QStringLiteral("—"),
                        read ? QStringLiteral("%1 из %2").arg(r.Reached).arg(r.TaskCount) : QStringLiteral("—"),
                        ResultText(r)};
        if (named) {
            row.insert(1, r.SelfCheck ? ShownName(r.SelfCheck->Group) : QStringLiteral("—"));
            row.insert(1, r.SelfCheck ? ShownName(r.SelfCheck->Student) : QStringLiteral("—"));
        }
        rows << row;
    }
    QString out = TextTable(rows);
    out += QStringLiteral("Итог: проверено работ: %1; верно: %2, с расхождениями: %3, не читаются: %4.\n")
               .arg(files.size()).arg(right).arg(wrong).arg(unreadable);
    // Counts works and not groups: one pair of equal works adds 2.
    const auto matching = std::count_if(results.cbegin(), results.cend(),
                                        [](const TFileResult& r) { return !r.SameAs.isEmpty(); });
    if (matching > 0)
        out += QStringLiteral("Работ, совпадающих с другой работой: %1.\n").arg(matching);
    const auto damaged = std::count_if(results.cbegin(), results.cend(),
                                       [](const TFileResult& r) { return !r.SelfCheckDamage.isEmpty(); });
    if (damaged > 0)
        out += QStringLiteral("Работ с повреждённой записью самопроверки: %1.\n").arg(damaged);
    ToolOut(out);
    // An unreadable file outranks differences: with three differing works and one unreadable the
    // code is 2. Matches and damaged self-check records play no part.
    return unreadable > 0 ? ExitFailed : wrong > 0 ? ExitDiffer : ExitOk;
}

// Help is looked for before the arguments are parsed, so it is printed whatever else is on the
// command line.
int RunCheck(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    const TToolArgs args = ParseToolArgs(argList, {QStringLiteral("--data"), QStringLiteral("--csv")},
                                         QStringLiteral("check"));
    if (args.Positional.isEmpty())
        return ToolFail(QStringLiteral("check ждёт файлы работ или каталоги с ними (kalmira-tool check --help)."));
    // A single path that isn't a directory gets the step report, also when it doesn't exist. A
    // directory goes to the class check even if it holds one work.
    if (args.Positional.size() == 1 && !QFileInfo(args.Positional.first()).isDir())
        return CheckOneInDetail(args.Positional.first(), args);
    return CheckClass(args);
}

// Constructing this static object registers the command before main looks for it. Draws is left
// null, which marks a command that needs no Gui application.
const TToolCommandRegistrar Registrar({QStringLiteral("check"),
                                       QStringLiteral("проверка сохранённых работ студентов пересчётом (файлы или каталоги)"),
                                       &RunCheck});

} // namespace
