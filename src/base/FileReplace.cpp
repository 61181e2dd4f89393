#include "base/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString Target(const QString& path)
{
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
        return fail(tmp.errorString());
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return fail(tmp.errorString());
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                               | QFile::ReadGroup | QFile::ReadOther;
    if (QFileInfo::exists(target))
        perms = QFileInfo(target).permissions();
    tmp.setPermissions(perms);
    tmp.close();
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    tmp.setAutoRemove(false);
    return true;
}

void SyncFileToDisk(const QString& path)
{
    const QString target = Target(path);
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    // The rename lives in the directory.
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
