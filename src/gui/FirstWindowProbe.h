#pragma once
// When KALMIRA_BENCH_FIRST_WINDOW is set, the process prints the moment its
// first window has been exposed and painted (CLOCK_MONOTONIC, so a parent
// process can subtract its own start time) and its peak memory, then ends.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <chrono>

namespace kalbench {

inline long long MonotonicNs()
{
    // CLOCK_MONOTONIC on Linux, as the parent's clock.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// -1 where there is no /proc (Windows).
inline long long PeakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class FirstWindowProbe : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!FDone && e->type() == QEvent::Expose) {
            auto* w = qobject_cast<QWindow*>(o);
            if (w && w->isExposed()) {
                FDone = true;
                // After the expose has been handled, so the frame is painted.
                QTimer::singleShot(0, [] {
                    std::printf("KALBENCH shown_ns=%lld vmhwm_kb=%lld\n", MonotonicNs(), PeakRssKb());
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

private:
    bool FDone = false;
};

inline void InstallFirstWindowProbe()
{
    if (qEnvironmentVariableIsEmpty("KALMIRA_BENCH_FIRST_WINDOW") || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(new FirstWindowProbe);
}

} // namespace kalbench
