#pragma once
#include <QByteArray>
#include <QString>

// A stored table: counts and a 26 x 26 block of float64 values [column][row],
// kept in a 5416-byte file.
struct TTableBlock {
    static constexpr int Size = 26;
    static constexpr qint64 FileSize = 8 + Size * Size * 8; // 5416
    static constexpr int MaxCount = 25;

    qint32 Cols = 0;
    qint32 Rows = 0;
    double Values[Size][Size] = {};

    QByteArray ToBytes() const;
    // False when bytes is not exactly one table file.
    bool FromBytes(const QByteArray& bytes);
};

// Reads a table file completely and checks it (size, counts in 0..25).
// Raises EKalmira naming the table; block is untouched on failure.
void ReadTableFile(const QString& path, TTableBlock& block);
// Writes a table file through a temporary file; raises EKalmira on failure,
// leaving the old file as it was.
void WriteTableFile(const QString& path, const TTableBlock& block);
