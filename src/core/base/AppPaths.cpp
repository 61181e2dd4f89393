/*
 * Settles which directory the program works from and, when that is the user's own, fills it first.
 * Locate ties the parts together: a settings file at the portable path wins outright and nothing
 * is copied, otherwise ShippedDataDir looks for an installed set and SeedUserData brings the
 * user's directory up to date with it. What has been copied is remembered between starts in a
 * manifest inside the user's directory. Directories that cannot be made, failed copies and an
 * unwritable manifest raise EKalmira, so Locate returns only after seeding has run through.
 */
#include "core/base/AppPaths.h"
#include "core/base/KalError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool IsDataDir(const QString& dir)
{
    // Without the check for "", the test would look for the settings file in the root directory.
    return !dir.isEmpty() && QFileInfo(dir + QLatin1Char('/') + QLatin1String(SettingsFile)).isFile();
}

// Files the program generates at run time; never seeded.
bool IsGenerated(const QString& relative)
{
    // Only the last part of the path counts, so the page is recognised in whatever subdirectory it
    // lies and in any letter case.
    return QFileInfo(relative).fileName().compare(QLatin1String(WorkingPage), Qt::CaseInsensitive) == 0;
}

void MakeDir(const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw EKalmira(QStringLiteral("Не удалось создать каталог «%1».\nПроверьте, что в домашний каталог можно писать.")
                           .arg(Shown(dir)));
}

} // namespace

QString ShippedDataDir(const QString& exeDir)
{
    // <prefix>/bin beside <prefix>/share (a Unix prefix), or the install
    // folder holding share/ itself (Windows, where the programs sit at the top).
    for (const QString& rel : {QStringLiteral("/../share/"), QStringLiteral("/share/")}) {
        // cleanPath resolves ".." in the text alone: "/usr/bin" gives "/usr/share/kalmira".
        const QString dir = QDir::cleanPath(exeDir + rel + QLatin1String(UserDirName));
        if (IsDataDir(dir))
            return dir;
    }
    return QString();
}

QString FileNameFor(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // Characters below 32 are control characters. A leading tab becomes "_" here and so is no
        // longer a blank for the trimming below.
        const bool refused = c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c);
        out += refused ? QLatin1Char('_') : c;
    }
    qsizetype from = 0, to = out.size();
    while (from < to && (out[from].isSpace() || out[from] == QLatin1Char('.')))
        ++from;
    // Stopping at from keeps the range valid when nothing but blanks and dots was given: "..."
    // yields "", which callers must expect. As a full example, "a/b: c." becomes "a_b_ c".
    while (to > from && (out[to - 1].isSpace() || out[to - 1] == QLatin1Char('.')))
        --to;
    return out.mid(from, to - from);
}

QString UserDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
           + QLatin1String(UserDirName);
}

QString DocumentsWorksDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Кальмира");
}

void SeedUserData(const QString& shipped, const QString& user)
{
    MakeDir(user);
    // Files once copied are listed, so that one the user deleted on purpose
    // (an old variant) does not come back at the next start.
    const QString manifestPath = user + QStringLiteral("/.kalmira-seeded");
    QStringList seeded;
    {
        QFile m(manifestPath);
        // With no manifest yet, the list stays empty and every shipped file counts as new.
        if (m.open(QIODevice::ReadOnly))
            seeded = QString::fromUtf8(m.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList added;
    const QDir from(shipped);
    QDirIterator it(shipped, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = from.relativeFilePath(src);
        const QString dst = user + QLatin1Char('/') + rel;
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            // Directories are not listed in the manifest, so one the user deleted is made again,
            // though its listed files stay away.
            MakeDir(dst);
            continue;
        }
        if (IsGenerated(rel) || seeded.contains(rel))
            continue;
        // Listed before the check for an existing copy, so that a file the user already had also
        // stays deleted if removed later.
        added << rel;
        if (QFileInfo::exists(dst))
            continue;
        MakeDir(QFileInfo(dst).path());
        if (!QFile::copy(src, dst))
            throw EKalmira(QStringLiteral("Не удалось скопировать «%1» в «%2».").arg(Shown(src), Shown(dst)));
        // The installed files are read-only; the user's copies are theirs to edit.
        QFile::setPermissions(dst, QFile::permissions(dst) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    if (added.isEmpty())
        return;
    QFile m(manifestPath);
    // Written only after the whole loop: if a copy raises, nothing new is listed, and the next
    // start goes on with the missing files. The closing newline keeps the next append from joining
    // its first name to the last one here.
    if (!m.open(QIODevice::Append) || m.write((added.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
        throw EKalmira(QStringLiteral("Не удалось записать файл «%1».").arg(Shown(manifestPath)));
}

TLocation Locate(const QString& portableSettingsPath, const QString& exeDir, const QString& userDir)
{
    TLocation loc;
    if (QFileInfo(portableSettingsPath).isFile()) {
        loc.Dir = QDir::cleanPath(QFileInfo(portableSettingsPath).absolutePath());
        loc.SettingsPath = portableSettingsPath;
        loc.Portable = true;
        return loc;
    }
    const QString shipped = ShippedDataDir(exeDir);
    // A user directory that already has its settings file is enough to start, even when the
    // shipped set is gone; seeding is then skipped.
    if (shipped.isEmpty() && !IsDataDir(userDir))
        throw EKalmira(QStringLiteral("Не найдены данные программы: нет файла %1 ни рядом с программой в «%2», "
                                      "ни в «%3».")
                           .arg(QLatin1String(SettingsFile), Shown(exeDir),
                                Shown(QDir::cleanPath(exeDir + QStringLiteral("/../share/"))
                                      + QLatin1Char('/') + QLatin1String(UserDirName))));
    if (!shipped.isEmpty())
        SeedUserData(shipped, userDir);
    loc.Dir = QDir::cleanPath(userDir);
    loc.SettingsPath = loc.Dir + QLatin1Char('/') + QLatin1String(SettingsFile);
    return loc;
}

QString SettingsPathFor(const QString& exePath)
{
    QFileInfo fi(exePath);
    const QString name = fi.fileName();
    // The last dot counts, and one at position 0 does not: "prog.exe" gives "prog.ini", ".prog"
    // gives ".prog.ini".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return fi.path() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

} // namespace AppPaths
