/*
 * Finds the drawing module on disk, asks its entry function for a table of function pointers and
 * keeps that table for the whole process. LoadToolDraw only returns the table: the caller must
 * pass it to SetToolDraw before RequireToolDraw is used, which otherwise raises.
 */
#include "tool/ToolDraw.h"
#include "base/KalError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const TToolDraw* Loaded = nullptr;

// The executable's directory from the system, not from the command line or
// the environment, so nobody can point the tool at another module.
QString ExecutableDir(const char* argv0)
{
#ifdef Q_OS_LINUX
    // canonicalFilePath follows the link to the real binary, so starting the tool through a
    // symlink still yields the binary's own directory.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

} // namespace

const TToolDraw* LoadToolDraw(const char* argv0, QString* error)
{
    const QString dir = ExecutableDir(argv0);
    const QString name = QStringLiteral(KAL_DRAW_MODULE);
    const QStringList candidates{dir + QLatin1Char('/') + name,
                                 QDir::cleanPath(dir + QStringLiteral("/" KAL_DRAW_MODULE_DIR "/") + name)};
    // The reason from the last candidate that exists but was rejected; it stays empty when neither
    // file exists, and the message then leaves the reason out.
    QString why;
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        // Destroying a QLibrary does not unload it, so the returned table outlives this local.
        QLibrary lib(path);
        using TEntry = const TToolDraw* (*)(const char*);
        const auto entry = reinterpret_cast<TEntry>(lib.resolve("KalmiraToolDraw"));
        if (!entry) {
            why = lib.errorString();
            continue;
        }
        if (const TToolDraw* draw = entry(KAL_VERSION))
            return draw; // stays loaded for the life of the process
        why = QStringLiteral("модуль другой версии");
    }
    if (error)
        *error = QStringLiteral("не найден модуль рисования «%1» (искали в «%2»%3); графики и отчёт без него не "
                                "строятся, остальные команды работают. Переустановите программу.")
                     .arg(name, QDir::toNativeSeparators(candidates.join(QStringLiteral("», «"))),
                          why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    return nullptr;
}

const TToolDraw& RequireToolDraw()
{
    if (!Loaded)
        throw EKalmira(QStringLiteral("модуль рисования не загружен."));
    return *Loaded;
}

void SetToolDraw(const TToolDraw* draw)
{
    Loaded = draw;
}
