/*
 * Swaps a file's contents by writing a temporary file in the target's own directory and renaming
 * it over the target, then offers a separate, slower pass that pushes the result to disk. Both
 * functions first resolve the path through Target. A caller that needs durability calls
 * SyncFileToDisk after a successful replace; it reports nothing back.
 */
#include "base/FileReplace.h"
#include "base/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString Target(const QString& path)
{
    // Renaming over the link itself would turn it into a plain file, so the work is done on what
    // it points to.
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

} // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString target = Target(path);
    QTemporaryFile tmp(target + QStringLiteral(".XXXXXX"));
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!tmp.open())
        return fail(FileErrorText(tmp));
    // Writes are buffered, so a full disk may show only at the flush; on failure the destructor
    // removes the temporary file.
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return fail(FileErrorText(tmp));
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                               | QFile::ReadGroup | QFile::ReadOther;
    if (QFileInfo::exists(target))
        perms = QFileInfo(target).permissions();
    // Temporary files are created for the owner alone, so the mode is set before the rename makes
    // the file visible under its final name.
    tmp.setPermissions(perms);
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(FileErrorText(QFileDevice::RenameError, QString::fromLocal8Bit(std::strerror(errno))));
    tmp.setAutoRemove(false);
    return true;
}

void SyncFileToDisk(const QString& path)
{
    // Qt reaches the disk only through QSaveFile, which syncs as it commits:
    // the same bytes written again through it, the same on every platform.
    const QString target = Target(path);
    QFile in(target);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    in.close();
    // A short write cancels, which leaves the target as it was.
    QSaveFile out(target);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
    else
        out.cancelWriting();
}
