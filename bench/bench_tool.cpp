// Speed of the teacher's tool: every shipped variant solved in one process,
// with and without writing the work files, and every solved work checked.
#include "core/work/Work_Int_Unit.h"
#include "core/tables/StepTable.h"
#include "tool/ToolWork.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace ToolWork;

namespace {

QString DataDir; // the shipped data next to the executables
QTemporaryDir* OutDir = nullptr;

// kIsRate divides the count by the elapsed time and kInvert turns the result over: 10 iterations
// of 30 variants in 3 seconds give 100 a second, shown as 0.01.
void SetVariantCounter(benchmark::State& state, qsizetype variants)
{
    // Reported as seconds per variant.
    state.counters["per_variant"] = benchmark::Counter(double(state.iterations()) * double(variants),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["variants"] = double(variants);
}

// Reference tables once, then each variant read and solved.
void BM_SolveEveryVariant(benchmark::State& state)
{
    const TDataDir dir = OpenDataDir(DataDir);
    const QStringList names = VariantNames(dir);
    // The work and the variant table are created once, outside the timed loop, and reused for each
    // name, so creating them is not measured.
    auto work = std::make_unique<TWorkInt>();
    TStepTable variant;
    for (auto _ : state) {
        // Loaded inside the loop, so each variant's figure carries its share of this cost. A
        // longer list of variants makes that share smaller.
        const TReferenceTables refs = LoadReferenceTables(dir);
        for (const QString& name : names) {
            LoadVariant(dir, name, variant);
            SolveWork(*work, variant, name, refs);
            benchmark::DoNotOptimize(work->Tables[9]->Cells[0][0]);
        }
    }
    SetVariantCounter(state, names.size());
}
// With real time the counters use the wall clock, so waiting for files counts as well as processor
// work.
BENCHMARK(BM_SolveEveryVariant)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with every work file written (208 KB each, through a temporary file).
void BM_SolveAndSaveEveryVariant(benchmark::State& state)
{
    const TDataDir dir = OpenDataDir(DataDir);
    const QStringList names = VariantNames(dir);
    auto work = std::make_unique<TWorkInt>();
    TStepTable variant;
    for (auto _ : state) {
        const TReferenceTables refs = LoadReferenceTables(dir);
        for (const QString& name : names) {
            LoadVariant(dir, name, variant);
            SolveWork(*work, variant, name, refs);
            // File names repeat in each iteration, so from the second one on the files already
            // exist.
            SaveWorkFile(OutDir->path() + QLatin1Char('/') + name + QStringLiteral(".раб"), *work);
        }
    }
    SetVariantCounter(state, names.size());
}
BENCHMARK(BM_SolveAndSaveEveryVariant)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every solved work read back and checked.
void BM_CheckEveryVariant(benchmark::State& state)
{
    const TDataDir dir = OpenDataDir(DataDir);
    const QStringList names = VariantNames(dir);
    {
        // Untimed preparation: writes the files that the loop below reads, so this benchmark also
        // works when a filter leaves the saving one out. The block frees its tables before timing
        // begins.
        const TReferenceTables refs = LoadReferenceTables(dir);
        TWorkInt work;
        TStepTable variant;
        for (const QString& name : names) {
            LoadVariant(dir, name, variant);
            SolveWork(work, variant, name, refs);
            SaveWorkFile(OutDir->path() + QLatin1Char('/') + name + QStringLiteral(".раб"), work);
        }
    }
    auto work = std::make_unique<TWorkInt>();
    for (auto _ : state) {
        const TReferenceTables refs = LoadReferenceTables(dir);
        for (const QString& name : names) {
            LoadWorkFile(OutDir->path() + QLatin1Char('/') + name + QStringLiteral(".раб"), *work);
            const QList<TStepCheck> checks = CheckWork(*work, refs);
            // The size is tested first, which makes index 3 valid. After an error the remaining
            // names are still checked, and the library ends the timed loop at its next iteration.
            if (checks.size() != 10 || checks[3].Result != TStepCheck::Agrees)
                state.SkipWithError("a solved work did not check clean");
        }
    }
    SetVariantCounter(state, names.size());
}
BENCHMARK(BM_CheckEveryVariant)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must exist before applicationDirPath is called below, which needs the application object.
    QCoreApplication app(argc, argv);
    DataDir = qEnvironmentVariableIsSet("KAL_BIN_DIR") ? qEnvironmentVariable("KAL_BIN_DIR")
                                                       : QCoreApplication::applicationDirPath();
    // The settings file serves as the sign of a data directory, so a wrong path ends here with a
    // message and not inside a benchmark.
    if (!QFileInfo(DataDir + QStringLiteral("/kalmira.ini")).isFile()) {
        std::fprintf(stderr, "no shipped data in %s\n", qPrintable(DataDir));
        return 1;
    }
    // Stays alive until the benchmarks have run, since they reach it through OutDir; its files go
    // when main returns.
    QTemporaryDir out;
    OutDir = &out;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
