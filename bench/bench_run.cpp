// ./scripts/bench: each figure of the program next to its baseline, measured
// in the same run with the runs alternating, medians of the rounds.
//   bench_run BIN_DIR DATA_COPY_DIR [ROUNDS]
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The monotonic clock is shared by the processes of one machine and ignores changes of the system
// time. FirstWindow relies on this when it subtracts its own start time from a time stamp printed
// by the child.
long long MonotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Takes a copy because sorting reorders it. An even count averages the two middle values: 1, 3, 5,
// 9 gives 4.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A negative ms means that the program gave no report; main tests for it before it stores a
// figure.
struct Shown {
    double ms = -1;
    double peakMb = -1;
};

// Start to first painted window, and peak memory then.
Shown FirstWindow(const QString& program)
{
    QProcess p;
    // Starts from the inherited environment, so the child keeps settings such as its display and
    // gains one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KALMIRA_BENCH_FIRST_WINDOW"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Taken before start, so creating the process and loading its libraries count too.
    const long long t0 = MonotonicNs();
    p.start(program, {});
    // False after 30 seconds and also when the program could not start. The second wait reaps the
    // killed process.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("KALBENCH shown_ns=(\\d+) vmhwm_kb=(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return {};
    // Nanoseconds become milliseconds and kilobytes become megabytes: a stamp 120000000 ns after
    // t0 gives 120 ms, and 65536 kB gives 64 MB.
    return {(m.captured(1).toLongLong() - t0) / 1e6, m.captured(2).toLongLong() / 1024.0};
}

// Wall time in milliseconds from before the start until the exit has been noticed, or -1 on a
// timeout, a failed start or a nonzero exit code.
double WholeProcess(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long t0 = MonotonicNs();
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    return (MonotonicNs() - t0) / 1e6;
}

// Both values must be in the same unit. 250 against a base of 200 gives 1.25, which is "OVER" for
// a goal of 1.2. The verdict is only printed and does not change the exit code.
void Row(const char* figure, double value, const char* unit, double base, const char* baseName, double goal)
{
    const double ratio = base > 0 ? value / base : 0;
    std::printf("%-34s %9.1f %-3s %9.1f %-3s %-22s %6.2f  (goal <= %.2f) %s\n", figure, value, unit, base, unit,
                baseName, ratio, goal, ratio <= goal ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before setlocale, because on Unix its constructor applies the locale of the
    // environment.
    QCoreApplication app(argc, argv);
    // Figures are printed and read with a decimal point whatever the language.
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_run BIN_DIR DATA_COPY_DIR [ROUNDS]\n");
        return 2;
    }
    const QString bin = args[1];
    const QString data = args[2];
    // Text that is not a number converts to 0 and so becomes one round. The default is odd, so the
    // median is a measured value and not an average.
    const int rounds = args.size() > 3 ? std::max(1, args[3].toInt()) : 11;
    const QString kalmira = data + QStringLiteral("/kalmira");
    const QString window = bin + QStringLiteral("/baseline_window");
    QTemporaryDir out;

    // The k vectors hold the program's figures and the b vectors the baseline's.
    std::vector<double> kStart, bStart, kMem, bMem, kTool, bTool;
    // One warm-up run each, then alternating.
    FirstWindow(window);
    // The results of both warm-up runs are dropped, so the cost of first reading the files from
    // disk stays out of the medians.
    FirstWindow(kalmira);
    for (int r = 0; r < rounds; ++r) {
        const Shown b = FirstWindow(window);
        const Shown k = FirstWindow(kalmira);
        // Ends the run here, since a stored -1 would pull the median down.
        if (b.ms < 0 || k.ms < 0) {
            std::fprintf(stderr, "a first window did not report\n");
            return 1;
        }
        bStart.push_back(b.ms), bMem.push_back(b.peakMb);
        kStart.push_back(k.ms), kMem.push_back(k.peakMb);
    }
    // Each solve run gets the same output path, so the rounds repeat the same command as the
    // warm-up.
    const QStringList solve{QStringLiteral("solve"), QStringLiteral("Вариант 01"), QStringLiteral("--data"), data,
                            QStringLiteral("--out"), out.filePath(QStringLiteral("bench.раб"))};
    WholeProcess(bin + QStringLiteral("/baseline_guihelp"), {QStringLiteral("--help")});
    WholeProcess(data + QStringLiteral("/kalmira-tool"), solve);
    for (int r = 0; r < rounds; ++r) {
        bTool.push_back(WholeProcess(bin + QStringLiteral("/baseline_guihelp"), {QStringLiteral("--help")}));
        kTool.push_back(WholeProcess(data + QStringLiteral("/kalmira-tool"), solve));
        if (bTool.back() < 0 || kTool.back() < 0) {
            std::fprintf(stderr, "kalmira-tool solve or the baseline failed\n");
            return 1;
        }
    }

    // A class's folder: 30 solved works, checked in one command.
    const QString classDir = out.filePath(QStringLiteral("группа"));
    QDir().mkpath(classDir);
    // Sorted by name, so repeated runs on the same data pick the same variants.
    const QStringList variants = QDir(data + QStringLiteral("/Варианты")).entryList({QStringLiteral("*.var")}, QDir::Files, QDir::Name);
    // Wraps round when there are fewer than 30 variants: with 12 of them, i = 12 takes the first
    // again. The test for an empty list also keeps the remainder from dividing by zero.
    for (int i = 0; i < 30 && !variants.isEmpty(); ++i) {
        const QString name = QFileInfo(variants[i % variants.size()]).completeBaseName();
        if (WholeProcess(data + QStringLiteral("/kalmira-tool"),
                         {QStringLiteral("solve"), name, QStringLiteral("--data"), data, QStringLiteral("--out"),
                          classDir + QStringLiteral("/работа %1.раб").arg(i + 1, 2, 10, QLatin1Char('0'))}) < 0) {
            std::fprintf(stderr, "kalmira-tool solve failed for the class folder\n");
            return 1;
        }
    }
    std::vector<double> kCheck;
    const QStringList check{QStringLiteral("check"), classDir, QStringLiteral("--data"), data};
    WholeProcess(data + QStringLiteral("/kalmira-tool"), check);
    // Half the rounds but at least three: 11 rounds give 5 checks here.
    for (int r = 0; r < std::max(3, rounds / 2); ++r) {
        kCheck.push_back(WholeProcess(data + QStringLiteral("/kalmira-tool"), check));
        if (kCheck.back() < 0) {
            std::fprintf(stderr, "kalmira-tool check of the class folder failed\n");
            return 1;
        }
    }

    std::printf("%-34s %13s %13s %-22s %6s\n", "figure (median)", "Kalmira", "baseline", "", "ratio");
    Row("first visible window", Median(kStart), "ms", Median(bStart), "Qt menu bar + label", 1.2);
    Row("peak memory (VmHWM) at it", Median(kMem), "MB", Median(bMem), "Qt menu bar + label", 1.3);
    Row("kalmira-tool solve, whole process", Median(kTool), "ms", Median(bTool), "Qt Gui help", 1.5);
    // The base is a fixed 1000 ms, so the ratio reads as seconds for the whole folder.
    Row("kalmira-tool check of 30 works", Median(kCheck), "ms", 1000, "one second", 1.0);

    // Pages: in-process, processor time from the press to the painted page
    // against one frame at 60 Hz.
    QProcess steps;
    steps.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    steps.start(bin + QStringLiteral("/bench_steps"), {data, QString::number(std::max(3, rounds / 2))});
    // Allows five minutes, as one bench_steps process goes through its rounds itself. Its output
    // is parsed only after a clean exit.
    if (!steps.waitForFinished(300000) || steps.exitCode() != 0) {
        std::fprintf(stderr, "bench_steps failed\n");
        return 1;
    }
    double worst = 0;
    const QStringList lines = QString::fromUtf8(steps.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        // The four fields are the tag, label, wall time and processor time. A label must therefore
        // contain no spaces, or its line is skipped.
        if (f.size() != 4 || f[0] != QLatin1String("KALSTEP"))
            continue;
        // Processor time; the wall clock of a shared machine is printed beside it.
        const double ms = f[3].toDouble();
        const double wall = f[2].toDouble();
        worst = std::max(worst, ms);
        const QString name = (f[1] == QLatin1String("variant")         ? QStringLiteral("choosing a variant")
                              : f[1] == QLatin1String("variant-25x25") ? QStringLiteral("choosing a 25 x 25 variant")
                                                                       : QStringLiteral("Next -> ") + f[1])
                             + QStringLiteral(" (wall %1)").arg(wall, 0, 'f', 1);
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while Row prints.
        Row(name.toUtf8().constData(), ms, "ms", 16.7, "one frame at 60 Hz", 1.0);
    }
    std::printf("slowest page: %.1f ms\n", worst);
    return 0;
}
