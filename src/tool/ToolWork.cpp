/*
 * Gives the tool's commands their shared ground: parsing arguments, finding the data directory,
 * loading tables and variants, and solving, checking, dumping and saving a work. A command parses
 * its arguments, passes the directory to OpenDataDir, and hands the resulting TDataDir to the
 * loaders, whose reference tables then feed SolveWork, CheckWork and the page functions. No state
 * is kept between calls; everything travels in the structures passed along. The failures detected
 * here are raised as EKalmira with a message for the user, so callers need no result codes.
 */
#include "tool/ToolWork.h"
#include "core/base/AppPaths.h"
#include "core/base/IniFile.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"
#include "core/experiment/Steps.h"
#include "core/pages/PageText.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace ToolWork {

namespace {

const QString SettingsFileName = QStringLiteral("kalmira.ini");

// Joins the three parts as they are, so dir must already end in a separator and ext must bring its
// dot. The SafeName test stands in front of every path built here, because a name with a separator
// or ".." could lead out of the store. The argument what is the Russian word for the item, in the
// case the message needs.
QString StorePath(const QString& dir, const QString& ext, const QString& name, const QString& what)
{
    if (!TTableStore::SafeName(name))
        throw EKalmira(QStringLiteral("Недопустимое название %1 «%2»: оно не может быть пустым или содержать «/», «\\» или «..».")
                           .arg(what, name));
    return dir + name + ext;
}

// The store's directory and extension as the table store builds them.
void ReadStore(const TIniFile& ini, const QString& dir, const QString& section, QString& storeDir, QString& storeExt)
{
    TTableStore store;
    // Open is called only for the two values it works out. The local store and its pointer to ini
    // are gone on return, and the callers keep plain strings.
    store.Open(&ini, dir, section);
    storeDir = store.Dir;
    storeExt = store.Ext;
}

// The file is looked for before it is read, so that the message can name both the missing table
// and the path where it was expected.
void LoadReference(const TDataDir& dir, const QString& name, TTableBlock& block)
{
    const QString path = dir.TablePath(name);
    if (!QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("В хранилище таблиц нет таблицы «%1» (ожидался файл «%2»).")
                           .arg(name, QDir::toNativeSeparators(path)));
    ReadTableFile(path, block);
}

// Cells a step writes: its counts and every cell when it clears its table,
// else the listed cells.
struct TWrites {
    bool Whole = false;
    QList<QPair<int, int>> Cells; // (column, row)
};

// Must agree with what Experiment::ComputeStep writes: CompareStep looks only at the cells given
// here, so a cell left out would never be reported. Steps 1 and 10 have no entry because CheckWork
// handles them without CompareStep.
TWrites WritesOf(int step)
{
    TWrites w;
    switch (step) {
    case 2: case 6: case 9: w.Whole = true; break;
    // The pairs are (column, row): {1, 0} is row 0 of column 1, while qMakePair(0, j) in the other
    // cases walks down column 0.
    case 3: w.Cells = {{1, 0}, {2, 0}, {3, 0}}; break;
    case 4: for (int j = 1; j <= 8; ++j) w.Cells << qMakePair(0, j); break;
    case 5:
        // The order of the cells is the order in which differences are listed, so the three single
        // results come before rows 1 to 8 of column 0.
        w.Cells = {{1, 0}, {0, 0}, {2, 0}};
        for (int j = 1; j <= 8; ++j)
            w.Cells << qMakePair(0, j);
        break;
    case 7: for (int j = 1; j <= 9; ++j) w.Cells << qMakePair(0, j); break;
    case 8: for (int r = 0; r <= 11; ++r) w.Cells << qMakePair(0, r); break;
    default: break;
    }
    return w;
}

// Without a format argument to_chars writes the shortest text that reads back as the same double,
// so two values that differ never look alike in a report. It adds no terminating zero, which is
// why the length comes from res.ptr. NaN is handled first to give it one fixed spelling.
QString Number(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// Compares the stored table with the recomputed one and fills in check. The caller passes a check
// whose Details are still empty, as the verdict at the end depends on that.
void CompareStep(int step, const TStepTable& stored, const TStepTable& computed, TStepCheck& check)
{
    constexpr int MaxShown = 5;
    int differing = 0;
    auto cell = [&](int c, int r) {
        if (SameValue(stored.Cells[c][r], computed.Cells[c][r]))
            return;
        // Counts every difference but describes only the first five. With 8 differing cells, five
        // lines are followed by one saying that 3 more differ.
        if (++differing <= MaxShown)
            check.Details << QStringLiteral("T%1(%2, %3): в работе %4, при пересчёте %5")
                                 .arg(step).arg(c).arg(r).arg(Number(stored.Cells[c][r]), Number(computed.Cells[c][r]));
    };
    const TWrites w = WritesOf(step);
    if (w.Whole) {
        // The counts are compared only for steps that rewrite their whole table; for the other
        // steps a difference in size is not looked at.
        if (stored.ColCount != computed.ColCount || stored.RowCount != computed.RowCount)
            check.Details << QStringLiteral("размер таблицы: в работе %1 × %2, при пересчёте %3 × %4")
                                 .arg(stored.ColCount).arg(stored.RowCount).arg(computed.ColCount).arg(computed.RowCount);
        // Runs over the full array including row 0, column 0 and the cells outside the used
        // region, because such a step owns all of them.
        for (int c = 0; c < TStepTable::Size; ++c)
            for (int r = 0; r < TStepTable::Size; ++r)
                cell(c, r);
    } else {
        for (const auto& [c, r] : w.Cells)
            cell(c, r);
    }
    if (differing > MaxShown)
        check.Details << QStringLiteral("… и ещё ячеек с расхождением: %1").arg(differing - MaxShown);
    // The verdict rests on Details alone, so any new comparison must add a line there to count as
    // a difference.
    check.Result = check.Details.isEmpty() ? TStepCheck::Agrees : TStepCheck::Differs;
}

// ---- JSON ----

void JsonString(QByteArray& out, const QString& s)
{
    out += '"';
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(u));
                out += buf;
            } else {
                out += QString(ch).toUtf8();
            }
        }
    }
    out += '"';
}

// Shortest text that reads back as the same double; NaN and infinities,
// which JSON has no numbers for, as strings.
void JsonNumber(QByteArray& out, double v)
{
    // NaN has to be tested before the number is written, since to_chars would produce a bare word
    // that JSON parsers reject.
    if (std::isnan(v)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr - buf);
}

} // namespace

// ---- data directory ----

QString TDataDir::MessagesDir() const
{
    return Dir + QStringLiteral("/Сообщения");
}

// Only builds the path and does not look whether the file exists. An unusable name raises, so a
// path that comes back lies in the variant store.
QString TDataDir::VariantPath(const QString& name) const
{
    return StorePath(VariantDir, VariantExt, name, QStringLiteral("варианта"));
}

QString TDataDir::TablePath(const QString& name) const
{
    return StorePath(TableDir, TableExt, name, QStringLiteral("таблицы"));
}

// Opens the settings file again on each call, so a TDataDir holds paths only and can be copied
// freely. For n = 3 the key is "Задача №3"; if it is absent, the title becomes "Нет названия".
QString TDataDir::TaskName(int n) const
{
    const TIniFile ini(SettingsPath);
    return ini.ReadString(QStringLiteral("Название Задачи"), QStringLiteral("Задача №") + QString::number(n),
                          QStringLiteral("Нет названия"));
}

// The entry point for everything that needs the data directory: the directory and its settings
// file must exist, or it raises. It does not check that the two stores exist; that shows when a
// table or variant is looked for.
TDataDir OpenDataDir(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        throw EKalmira(QStringLiteral("Нет каталога данных «%1».").arg(QDir::toNativeSeparators(dir)));
    TDataDir d;
    // The path is made absolute, so the paths built from it keep their meaning even if the current
    // directory changes.
    d.Dir = QDir::cleanPath(info.absoluteFilePath());
    d.SettingsPath = d.Dir + QLatin1Char('/') + SettingsFileName;
    if (!QFileInfo(d.SettingsPath).isFile())
        throw EKalmira(QStringLiteral("В каталоге данных «%1» нет файла настроек %2.")
                           .arg(QDir::toNativeSeparators(d.Dir), SettingsFileName));
    // Only read: the data directory's settings file belongs to the program.
    const TIniFile ini(d.SettingsPath);
    ReadStore(ini, d.Dir, QStringLiteral("Варианты"), d.VariantDir, d.VariantExt);
    ReadStore(ini, d.Dir, QStringLiteral("Таблицы"), d.TableDir, d.TableExt);
    return d;
}

// All four tables are required: the first one missing raises, so a caller never gets a partly
// filled set.
TReferenceTables LoadReferenceTables(const TDataDir& dir)
{
    TReferenceTables t;
    LoadReference(dir, Experiment::PlanTableName(), t.Plan);
    LoadReference(dir, Experiment::CochranTableName(), t.Cochran);
    LoadReference(dir, Experiment::StudentTableName(), t.Student);
    LoadReference(dir, Experiment::FisherTableName(), t.Fisher);
    return t;
}

// The table is changed only after the file has been read, so a missing or unreadable variant
// leaves the caller's table as it was.
void LoadVariant(const TDataDir& dir, const QString& name, TStepTable& table)
{
    const QString path = dir.VariantPath(name);
    if (!QFileInfo(path).isFile()) {
        // The names that do exist go into the message, so a mistyped name can be put right without
        // opening the store.
        QStringList names = VariantNames(dir);
        const QString list = names.isEmpty() ? QStringLiteral("хранилище пусто")
                                             : QStringLiteral("есть варианты: ") + names.join(QStringLiteral(", "));
        throw EKalmira(QStringLiteral("В хранилище вариантов нет варианта «%1» (ожидался файл «%2»); %3.")
                           .arg(name, QDir::toNativeSeparators(path), list));
    }
    // A table file is read as a TTableBlock, while the steps work on a TStepTable, hence the copy
    // from one to the other.
    TTableBlock block;
    ReadTableFile(path, block);
    CopyBlockToTable(block, table);
}

// Uses the directory and extension already found by OpenDataDir and does not open the settings
// again. Assign picks variants by their position in this list, so the order of the names is part
// of its result.
QStringList VariantNames(const TDataDir& dir)
{
    TTableStore store;
    store.Section = QStringLiteral("Варианты");
    store.Dir = dir.VariantDir;
    store.Ext = dir.VariantExt;
    return store.Names();
}

// ---- solving ----

void SolveWork(TWorkInt& work, const TStepTable& variant, const QString& name, const TReferenceTables& refs)
{
    // A fresh work: no cell left over from anything before.
    for (int i = 1; i <= 10; ++i)
        work.Tables[i]->Clear();
    *work.Tables[1] = variant;
    // Needs table 1 filled and the others cleared by the lines above. Only three of the four
    // reference tables take part in the computing; the Cochran table lends nothing but its counts,
    // which are set afterwards.
    Experiment::ComputeAllSteps(work.Tables, refs.Plan, refs.Student, refs.Fisher);
    // Showing page 3 gives its table the Cochran table's counts.
    work.Tables[3]->ColCount = refs.Cochran.Cols;
    work.Tables[3]->RowCount = refs.Cochran.Rows;
    // These fields make the work look finished, with all ten steps reached. Current and
    // CurrentTable must name the same step, so they are changed together.
    work.VariantName = name;
    work.TaskCount = 10;
    work.Reached = 10;
    work.Current = 10;
    work.CurrentTable = work.Tables[10];
}

// ---- checking ----

bool SameValue(double a, double b)
{
    // Also settles equal infinities, and zeros of either sign, before the arithmetic below.
    if (a == b)
        return true;
    // NaN equals nothing, not even itself, so two NaN cells are declared the same here; otherwise
    // every such cell would count as a difference.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Needed before the last line: for infinity and 5 both the difference and the tolerance would
    // be infinite, and the comparison would call them the same.
    if (std::isinf(a) || std::isinf(b))
        return false;
    // The tolerance is relative to the larger value. Next to 2.0, a difference of 1e-9 passes, as
    // the limit is about 2e-9, while 1e-8 does not. Zero matches only zero, because the limit
    // shrinks along with the value.
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// Returns one entry for each of the ten steps, in order, and leaves the work unchanged: the
// recomputing happens in a separate set of tables.
QList<TStepCheck> CheckWork(const TWorkInt& work, const TReferenceTables& refs, const TStepTable* storedVariant)
{
    // The whole chain again from the work's variant, so a changed cell shows
    // in the step that owns it and not in every step after it.
    auto fresh = std::make_unique<TStepTable[]>(11);
    // There are eleven slots so that the index equals the step number; slot 0 stays null and
    // unused, as the steps count from 1.
    TStepTable* t[11] = {};
    for (int i = 1; i <= 10; ++i)
        t[i] = &fresh[i];
    *t[1] = *work.Tables[1];

    QList<TStepCheck> checks;
    QString failure; // why the chain stopped
    int failedAt = 0;
    for (int step = 1; step <= 10; ++step) {
        TStepCheck check;
        check.Step = step;
        if (step == 1) {
            check.Result = work.Reached >= 1 ? TStepCheck::Source : TStepCheck::NotReached;
            check.Note = QStringLiteral("вариант «%1», %2 × %3 — исходные данные, пересчёт начинается с них")
                             .arg(work.VariantName, QString::number(work.Tables[1]->ColCount),
                                  QString::number(work.Tables[1]->RowCount));
            // A null storedVariant means there is nothing to compare with, and the note is left as
            // it is. The comparison is exact and covers the whole array, unlike SameValue, since a
            // copied variant should agree in every cell.
            if (storedVariant) {
                const TStepTable& a = *work.Tables[1];
                bool same = a.ColCount == storedVariant->ColCount && a.RowCount == storedVariant->RowCount;
                for (int c = 0; same && c < TStepTable::Size; ++c)
                    for (int r = 0; same && r < TStepTable::Size; ++r)
                        same = a.Cells[c][r] == storedVariant->Cells[c][r];
                check.Note += same ? QStringLiteral("; совпадает с вариантом в хранилище")
                                   : QStringLiteral("; ВНИМАНИЕ: отличается от варианта с этим названием в хранилище");
            }
            checks << check;
            continue;
        }
        // Runs before the Reached test, so steps the work has not reached are computed too but not
        // compared. Once a step has failed no further one is tried, as each builds on tables
        // before it. Step 10 has nothing to compute.
        if (failure.isEmpty() && step <= 9) {
            // Step 2 is given the plan table, step 6 the Student table, and every other step the
            // Fisher table.
            const TTableBlock& stored = step == 2 ? refs.Plan : step == 6 ? refs.Student : refs.Fisher;
            try {
                Experiment::ComputeStep(step, t, stored);
            } catch (const EKalmira& e) {
                // The failure is kept and not passed on, so the caller still gets all ten entries.
                failure = e.Message;
                failedAt = step;
            }
        }
        // A step not yet reached keeps the result its check was created with, even if the
        // recomputing failed there or earlier.
        if (step > work.Reached) {
            checks << check;
            continue;
        }
        // Stands before the step 10 branch so that a broken chain also marks step 10. If step 4
        // fails in a work that reached 6, entry 4 carries the reason, 5 and 6 refer to step 4, and
        // 7 to 10 stay unreached.
        if (!failure.isEmpty()) {
            check.Result = TStepCheck::Differs;
            check.Details << (step == failedAt ? QStringLiteral("шаг не пересчитывается: %1").arg(failure)
                                               : QStringLiteral("не пересчитан: шаг %1 не пересчитывается").arg(failedAt));
        } else if (step == 10) {
            // Nothing is computed on step 10; its verdict follows from steps 5, 8, 9.
            check.Result = TStepCheck::Agrees;
            // The verdict is taken from the work's own tables, not from the recomputed ones. Value
            // 1 is the conclusion and value 0 is F.
            const PageValues verdict = Experiment::VerdictValues(*work.Tables[5], *work.Tables[8], *work.Tables[9]);
            check.Note = QStringLiteral("вычислений нет; вывод работы: %1 (F = %2)")
                             .arg(verdict.value(1).ToText(), verdict.value(0).ToText());
        } else {
            // Reached only for steps 2 to 9 that were recomputed without an error.
            CompareStep(step, *work.Tables[step], *t[step], check);
        }
        checks << check;
    }
    return checks;
}

// ---- JSON ----

QByteArray WorkJson(const TWorkInt& work)
{
    // The text is put together by hand, so the order of the keys and the line breaks are fixed:
    // equal works give equal text, and two dumps can be compared line by line.
    QByteArray out;
    out.reserve(64 * 1024);
    out += "{\n  \"taskCount\": " + QByteArray::number(work.TaskCount);
    out += ",\n  \"reached\": " + QByteArray::number(work.Reached);
    out += ",\n  \"current\": " + QByteArray::number(work.Current);
    out += ",\n  \"variantName\": ";
    JsonString(out, work.VariantName);
    out += ",\n  \"tables\": [";
    for (int i = 1; i <= 10; ++i) {
        const TStepTable& t = *work.Tables[i];
        // Counts of a file are checked on load; the bounds only guard the loops.
        const int cols = std::clamp<int>(t.ColCount, 0, TStepTable::Size - 1);
        // The limit is Size - 1 because the used region starts at index 1, and the loops below
        // include their upper bound. The counts themselves are written out unclamped.
        const int rows = std::clamp<int>(t.RowCount, 0, TStepTable::Size - 1);
        out += i == 1 ? "\n" : ",\n";
        out += "    {\n      \"step\": " + QByteArray::number(i);
        out += ",\n      \"colCount\": " + QByteArray::number(t.ColCount);
        out += ",\n      \"rowCount\": " + QByteArray::number(t.RowCount);
        // The used region row by row, as the pages list a table.
        out += ",\n      \"cells\": [";
        // Cells are addressed by column first, so the row has to be the outer loop for the output
        // to read row by row.
        for (int r = 1; r <= rows; ++r) {
            out += r == 1 ? "\n        [" : ",\n        [";
            for (int c = 1; c <= cols; ++c) {
                if (c > 1)
                    out += ", ";
                JsonNumber(out, t.Cells[c][r]);
            }
            out += ']';
        }
        out += rows > 0 ? "\n      ]" : "]";
        // Row 0 and column 0 hold the steps' single results.
        out += ",\n      \"row0\": [";
        // Runs over the full width whatever the table's counts are, since a step may keep results
        // beyond its used region. Cell (0, 0) therefore appears in both row0 and column0.
        for (int c = 0; c < TStepTable::Size; ++c) {
            if (c > 0)
                out += ", ";
            JsonNumber(out, t.Cells[c][0]);
        }
        out += "],\n      \"column0\": [";
        for (int r = 0; r < TStepTable::Size; ++r) {
            if (r > 0)
                out += ", ";
            JsonNumber(out, t.Cells[0][r]);
        }
        out += ']';
        if (i == 9) {
            // Step 9 keeps f1 in cell (24, 24), inside or outside the Fisher table.
            out += ",\n      \"cell24_24\": ";
            JsonNumber(out, t.Cells[24][24]);
        }
        out += "\n    }";
    }
    out += "\n  ]";
    // Only a work with the self-check has these: other dumps stay as they were.
    if (work.SelfCheck) {
        const TSelfCheckRecord& r = *work.SelfCheck;
        out += ",\n  \"selfCheck\": {\n    \"enabled\": ";
        out += r.Enabled ? "true" : "false";
        out += ",\n    \"student\": ";
        JsonString(out, r.Student);
        out += ",\n    \"group\": ";
        JsonString(out, r.Group);
        out += ",\n    \"steps\": [";
        for (auto it = r.Steps.cbegin(); it != r.Steps.cend(); ++it) {
            out += it == r.Steps.cbegin() ? "\n" : ",\n";
            out += "      {\"step\": " + QByteArray::number(it.key());
            out += ", \"attempts\": " + QByteArray::number(it->Attempts);
            // The text is wrapped in a QByteArray because "+" cannot join two plain character
            // pointers.
            out += QByteArray(", \"firstRight\": ") + (it->FirstRight ? "true" : "false");
            out += QByteArray(", \"answerShown\": ") + (it->AnswerShown ? "true" : "false");
            out += QByteArray(", \"done\": ") + (it->Done ? "true" : "false");
            out += ", \"entered\": [";
            for (qsizetype i = 0; i < it->Entered.size(); ++i) {
                if (i > 0)
                    out += ", ";
                JsonNumber(out, it->Entered[i]);
            }
            out += "]}";
        }
        // With no recorded steps the array closes on the same line as "[]"; otherwise the closing
        // bracket gets its own line.
        out += r.Steps.isEmpty() ? "]\n  }" : "\n    ]\n  }";
    } else if (!work.SelfCheckDamage.isEmpty()) {
        // Written only if the work has no self-check record, so the two keys never appear
        // together.
        out += ",\n  \"selfCheckDamage\": ";
        JsonString(out, work.SelfCheckDamage);
    }
    out += "\n}\n";
    return out;
}

// ---- pages ----

Experiment::TPageSources PageSources(const TDataDir& dir, const TReferenceTables& refs)
{
    Experiment::TPageSources s;
    s.MessagesDir = dir.MessagesDir();
    // The lambdas hold copies, this one of dir and the next of the Cochran table alone, so the
    // sources stay usable after the caller's own objects are gone.
    s.TaskName = [dir](int n) { return dir.TaskName(n); };
    s.CochranTable = [cochran = refs.Cochran] { return cochran; };
    return s;
}

// Builds the pages in memory and writes no file. Either every page comes back or the first page
// with an error raises, so RunSolve never starts writing an incomplete set.
QList<Experiment::TResultPage> ResultPages(TWorkInt& work, const TDataDir& dir, const TReferenceTables& refs)
{
    const Experiment::TPageSources sources = PageSources(dir, refs);
    QList<Experiment::TResultPage> pages;
    QList<int> numbers;
    for (int n = 1; n <= 10; ++n)
        numbers << n;
    // The effects page depends on how far the work has got and is added at the end, after the ten
    // numbered pages.
    if (Experiment::HasEffectsPage(work.Reached))
        numbers << Experiment::EffectsPage;
    for (const int n : numbers) {
        Experiment::TResultPage page = Experiment::BuildResultPage(n, work.Tables, work.VariantName, sources);
        if (!page.Error.isEmpty())
            throw EKalmira(page.Error);
        pages << std::move(page);
    }
    return pages;
}

// Turns a task title into a file name with a two-digit number in front, so that the files sort in
// step order. For 3 and "Опыт 1/2." the slash becomes "_" and the final dot goes, giving "03 Опыт
// 1_2.htm".
QString PageFileName(int n, const QString& taskName)
{
    QString name = taskName;
    for (QChar& ch : name)
        if (ch < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = QLatin1Char('_');
    name = name.trimmed();
    // Final dots are removed from the title so that none is left in front of ".htm".
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return QStringLiteral("%1 %2.htm").arg(n, 2, 10, QLatin1Char('0')).arg(name).trimmed();
}

} // namespace ToolWork

// ---- arguments and files ----

namespace ToolWork {

// An absent option gives an empty string. That is unambiguous because ParseToolArgs never stores
// an empty value, so callers may test isEmpty instead of asking Has.
QString TToolArgs::Option(const QString& name) const
{
    for (const auto& [key, value] : Options)
        if (key == name)
            return value;
    return {};
}

bool TToolArgs::Has(const QString& name) const
{
    for (const auto& option : Options)
        if (option.first == name)
            return true;
    return false;
}

// Sorts the arguments into named options and positional ones, the latter in their given order.
// Every option listed in valueOptions takes a value; a flag without one must be removed
// beforehand, as Generate does with --force. Any breach of the rules raises with the command's
// name in the message.
TToolArgs ParseToolArgs(const QStringList& args, const QStringList& valueOptions, const QString& command)
{
    TToolArgs out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Everything after "--" is positional, which allows file names that themselves start with
        // two dashes.
        if (a == QLatin1String("--")) {
            out.Positional << args.mid(i + 1);
            break;
        }
        // A single dash does not make an option: "-5" is positional, and it is left to the command
        // to refuse it.
        if (!a.startsWith(QLatin1String("--")) || a.size() == 2) {
            out.Positional << a;
            continue;
        }
        // Only the first "=" separates, so "--out=a=b.pdf" gives the option --out with the value
        // "a=b.pdf".
        const int eq = a.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? a : a.left(eq);
        if (!valueOptions.contains(name))
            throw EKalmira(QStringLiteral("%1: неизвестный параметр «%2» (kalmira-tool %1 --help).").arg(command, name));
        QString value;
        if (eq >= 0) {
            value = a.mid(eq + 1);
        } else {
            if (i + 1 >= args.size())
                throw EKalmira(QStringLiteral("%1: после «%2» нужно указать значение.").arg(command, name));
            // Moves the loop's index too, so the value is not read again as an argument of its
            // own. It is taken as it stands, even if it starts with dashes.
            value = args[++i];
        }
        if (value.isEmpty())
            throw EKalmira(QStringLiteral("%1: пустое значение параметра «%2».").arg(command, name));
        // A repeated option is an error, so neither value silently wins; Option could return only
        // the first.
        if (out.Has(name))
            throw EKalmira(QStringLiteral("%1: параметр «%2» указан дважды.").arg(command, name));
        out.Options << qMakePair(name, value);
    }
    return out;
}

// Only picks the directory. Whether it exists and holds the settings file is checked by
// OpenDataDir, which the commands call with the result.
QString DataDirArgument(const TToolArgs& args)
{
    if (args.Has(QStringLiteral("--data")))
        return args.Option(QStringLiteral("--data"));
    // Beside the tool in the build tree or a copied folder; installed, the
    // user's own data directory, as the program uses it.
    const QString exeDir = QCoreApplication::applicationDirPath();
    return AppPaths::Locate(exeDir + QLatin1Char('/') + QLatin1String(AppPaths::SettingsFile), exeDir,
                            AppPaths::UserDataDir())
        .Dir;
}

// The tests go from missing, to not a regular file, to not readable, so that each case has its own
// message.
void LoadWorkFile(const QString& path, TWorkInt& work)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw EKalmira(QStringLiteral("Нет файла работы «%1».").arg(shown));
    if (!info.isFile())
        throw EKalmira(QStringLiteral("«%1» — не файл работы, а каталог или особый файл.").arg(shown));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удаётся открыть файл работы «%1»: %2.").arg(shown, FileErrorText(f)));
    // The work file's own checks: a malformed file raises and changes nothing.
    work.LoadFromFile(&f);
}

// Looks only at the path and creates nothing, so RunSolve can call it before writing any page.
// absoluteDir resolves a bare file name against the current directory, which then serves as the
// parent.
void CheckWorkFileTarget(const QString& path)
{
    const QDir parent = QFileInfo(path).absoluteDir();
    if (!parent.exists())
        throw EKalmira(QStringLiteral("Нет каталога «%1» для файла работы.").arg(QDir::toNativeSeparators(parent.path())));
    if (QFileInfo(path).isDir())
        throw EKalmira(QStringLiteral("«%1» — каталог, а не файл работы.").arg(QDir::toNativeSeparators(path)));
}

// Repeats the target check, so it holds for callers that did not make it themselves. The work goes
// into a QSaveFile, and a file already at this path is replaced only by a successful commit; if
// writing fails before that, the earlier file remains.
void SaveWorkFile(const QString& path, TWorkInt& work)
{
    const QString shown = QDir::toNativeSeparators(path);
    CheckWorkFileTarget(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EKalmira(QStringLiteral("Не удаётся создать файл работы «%1»: %2.").arg(shown, FileErrorText(f)));
    work.SaveToFile(&f);
    if (!f.commit())
        throw EKalmira(QStringLiteral("Не удалось записать файл работы «%1»: %2.").arg(shown, FileErrorText(f)));
}

} // namespace ToolWork
