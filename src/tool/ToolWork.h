#pragma once
#include "core/experiment/ResultPage.h"
#include "core/tables/TableFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QPair>
#include <QStringList>

class TStepTable;
class TWorkInt;

// The teacher's side of a work, headless: the data directory's stores read
// without touching its settings file, a whole work solved with the
// experiment's own step computations, a student's work recomputed and
// compared, and the work as JSON.
namespace ToolWork {

// A data directory laid out as next to the program: its settings file names
// the directories and extensions of the two table stores.
struct TDataDir {
    QString Dir;          // absolute, no trailing separator
    QString SettingsPath; // Dir + "/kalmira.ini"
    QString VariantDir;   // with a trailing "/"
    QString VariantExt;   // "." + Ext
    QString TableDir;     // with a trailing "/"
    QString TableExt;     // "." + Ext

    QString MessagesDir() const;
    // File of a variant or a reference table; raises EKalmira for a name that
    // would lead out of its store.
    QString VariantPath(const QString& name) const;
    QString TablePath(const QString& name) const;
    // The task name of step n from the settings file, with the program's default.
    QString TaskName(int n) const;
};

// Reads the settings file of dir (read only, never written); raises EKalmira
// when the directory or its settings file is missing.
TDataDir OpenDataDir(const QString& dir);

// The reference tables the steps read.
struct TReferenceTables {
    TTableBlock Plan;
    TTableBlock Cochran;
    TTableBlock Student;
    TTableBlock Fisher;
};
// Raises EKalmira when a table is missing or its file is malformed.
TReferenceTables LoadReferenceTables(const TDataDir& dir);

// The variant as the variant choice copies it: the used region only, zeros
// elsewhere. Raises EKalmira when it is missing or malformed.
void LoadVariant(const TDataDir& dir, const QString& name, TStepTable& table);
// Names of the stored variants, sorted as the variant choice lists them.
QStringList VariantNames(const TDataDir& dir);

// A complete work from the variant: every step computed, step 3's counts as
// its page sets them, reached and current step 10 of 10.
void SolveWork(TWorkInt& work, const TStepTable& variant, const QString& name, const TReferenceTables& refs);

// The result of checking one step of a work.
struct TStepCheck {
    enum State { NotReached, Agrees, Differs, Source };
    int Step = 0;
    State Result = NotReached;
    QStringList Details; // differing cells or why the step could not be recomputed
    QString Note;        // shown beside an agreeing step
};
// Recomputes every reached step from the work's variant with refs and
// compares the cells each step writes, to 1e-9 relative. storedVariant, when
// given, is the store's variant of the work's name: step 1 notes whether the
// work's variant still matches it (a note only; the variant is the source).
QList<TStepCheck> CheckWork(const TWorkInt& work, const TReferenceTables& refs,
                            const TStepTable* storedVariant = nullptr);
// True when a and b agree to 1e-9 relative (equal NaNs and infinities agree).
bool SameValue(double a, double b);

// The work as JSON (UTF-8): step count, reached and current step, the
// variant's name and each table's counts, used region, row 0 and column 0.
QByteArray WorkJson(const TWorkInt& work);

// The program's page sources for a data directory: its templates, its task
// names and its Cochran table.
Experiment::TPageSources PageSources(const TDataDir& dir, const TReferenceTables& refs);
// The ten result pages of a complete work as the program shows them; page
// n - 1 is step n's; then the effects page. Sets step 3's counts from the
// Cochran table, as showing page 3 does. Raises EKalmira when a page cannot
// be built.
QList<Experiment::TResultPage> ResultPages(TWorkInt& work, const TDataDir& dir, const TReferenceTables& refs);
// A file name for step n's page: the number and the task's name, with
// characters a file name cannot hold replaced.
QString PageFileName(int n, const QString& taskName);

} // namespace ToolWork

namespace ToolWork {

// Arguments of a subcommand: positional words and "--name VALUE" (or
// "--name=VALUE") options from a known list. Raises EKalmira on an unknown
// option or one without its value.
struct TToolArgs {
    QStringList Positional;
    QList<QPair<QString, QString>> Options;
    QString Option(const QString& name) const;
    bool Has(const QString& name) const;
};
TToolArgs ParseToolArgs(const QStringList& args, const QStringList& valueOptions, const QString& command);

// The data directory given with --data, else the executable's directory.
QString DataDirArgument(const TToolArgs& args);

// Reads a work file; raises EKalmira naming the file when it is missing,
// unreadable or malformed.
void LoadWorkFile(const QString& path, TWorkInt& work);
// Raises EKalmira when path cannot become a work file (no such directory, or
// a directory itself).
void CheckWorkFileTarget(const QString& path);
// Writes a work file through a temporary file; raises EKalmira on failure.
void SaveWorkFile(const QString& path, TWorkInt& work);

} // namespace ToolWork
