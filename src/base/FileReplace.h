#pragma once
#include <QByteArray>
#include <QString>

// Replaces a file's contents the way QSaveFile does (a temporary file beside
// it, renamed over it, permissions kept, a symbolic link kept pointing at its
// target), but without forcing the data to disk: a crash still leaves the old
// file or the new one whole. Returns false and sets *error on failure; the old
// file is then untouched.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Forces a file written by ReplaceFileContents, and its directory entry, onto the disk.
void SyncFileToDisk(const QString& path);
