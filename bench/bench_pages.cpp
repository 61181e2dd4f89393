// Speed of page filling: a full table page and large templates with many markers.
#include "core/pages/PageFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The messages folder of the benchmark's data directory.
QString MessagesPath;


QTemporaryDir* Dir = nullptr;

// Stops the whole run through qFatal on a failed open or a short write, so no benchmark measures a
// partial template. The file is flushed and closed when f leaves scope, before the caller opens it
// by name. The folder must already exist; main makes it.
void WriteTemplate(const QString& name, const QByteArray& bytes)
{
    QFile f(MessagesPath + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write the template");
}

// About `size` bytes of Windows-1251 text with CR LF line breaks and
// `markers` markers spread evenly.
QByteArray BigTemplate(qsizetype size, int markers)
{
    // The line is 32 bytes long. The space before "b" also ends the hex escape, since a "b" right
    // after \xE0 would be read as another hex digit.
    const QByteArray line = "<p>\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xEA\xEE\xFD\xF4\xF4\xE8\xF6\xE8\xE5\xED\xF2\xE0 b</p>\r\n";
    // Integer division, so the result can fall short of size: 1048576 bytes with 1000 markers
    // gives chunks of 1048 and 1048000 bytes in total. markers must not be zero.
    const qsizetype chunk = size / markers;
    QByteArray out;
    out.reserve(size + line.size());
    for (int m = 0; m < markers; ++m) {
        // Leaves 5 bytes for "~!VAL", so each chunk ends exactly on its marker. A chunk of 104
        // bytes holds three 32-byte lines, 3 bytes of "x" and the marker.
        const qsizetype end = out.size() + chunk - 5;
        while (out.size() + line.size() <= end)
            out += line;
        out += QByteArray(end - out.size(), 'x');
        out += "~!VAL";
    }
    return out;
}

// The values run from -11.0 upwards in steps of 0.37 and turn positive at i = 30, so both signs
// and fractions get formatted.
PageValues Numbers(int n)
{
    PageValues values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values << (i * 0.37 - 11.0);
    return values;
}

void BM_TablePage50x50(benchmark::State& state)
{
    WriteTemplate(QStringLiteral("~Таблица.htm"),
                  "<html><body><h1>~!VAL</h1>\r\n<table border=1>~!VAL</table>\r\n<p>~!VAL</p></body></html>");
    // 2500 cell values and the closing "end" make 2501 for the second Fill; the title goes in with
    // the first.
    PageValues cells = Numbers(50 * 50);
    cells << QStringLiteral("end");
    for (auto _ : state) {
        TWorkingPage page(MessagesPath);
        page.Fill(QStringLiteral("~Таблица.htm"), {QStringLiteral("Вариант 1")});
        page.Expand(QStringLiteral("Temp.htm"), 50, 50, true);
        page.Fill(QStringLiteral("Temp.htm"), cells);
        WriteWorkingPage(MessagesPath, page.Bytes());
    }
    state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(BM_TablePage50x50)->Unit(benchmark::kMillisecond);

// Through the files: read, fill, write "Temp.htm".
void BM_FillPage1MB(benchmark::State& state)
{
    const int markers = int(state.range(0));
    const QByteArray templ = BigTemplate(1 << 20, markers);
    WriteTemplate(QStringLiteral("~Большой.htm"), templ);
    const PageValues values = Numbers(markers);
    for (auto _ : state) {
        TWorkingPage page(MessagesPath);
        page.Fill(QStringLiteral("~Большой.htm"), values);
        WriteWorkingPage(MessagesPath, page.Bytes());
    }
    // Uses the real template size, which the rounding in BigTemplate can make smaller than 1 <<
    // 20.
    state.SetBytesProcessed(state.iterations() * templ.size());
    state.SetItemsProcessed(state.iterations() * markers);
}
BENCHMARK(BM_FillPage1MB)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The in-memory fill alone, without the file system.
void BM_FillTemplate1MB(benchmark::State& state)
{
    const int markers = int(state.range(0));
    const QByteArray templ = BigTemplate(1 << 20, markers);
    const PageValues values = Numbers(markers);
    for (auto _ : state)
        benchmark::DoNotOptimize(FillTemplate(templ, values));
    state.SetBytesProcessed(state.iterations() * templ.size());
    state.SetItemsProcessed(state.iterations() * markers);
}
BENCHMARK(BM_FillTemplate1MB)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Markers and size growing together (10 MB with 100,000 markers) show linearity.
void BM_FillTemplateGrowing(benchmark::State& state)
{
    const int markers = int(state.range(0));
    // At 105 bytes a marker the chunk size stays constant, so only the number of chunks grows
    // between runs.
    const QByteArray templ = BigTemplate(qsizetype(markers) * 105, markers);
    const PageValues values = Numbers(markers);
    for (auto _ : state)
        benchmark::DoNotOptimize(FillTemplate(templ, values));
    state.SetComplexityN(markers);
}
BENCHMARK(BM_FillTemplateGrowing)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, so the folder outlasts the benchmarks and is then removed with its
    // files. MessagesPath must be set before they run, as they build their file names from it.
    QTemporaryDir dir;
    Dir = &dir;
    MessagesPath = dir.path() + QStringLiteral("/Сообщения");
    QDir().mkpath(MessagesPath);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
