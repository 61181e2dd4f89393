/*
 * Stores a table block as a fixed-size little-endian file and reads it back. ReadTableFile and
 * WriteTableFile handle the files and raise EKalmira on failure, while ToBytes and FromBytes alone
 * know the layout: two counts, then all cells column by column.
 */
#include "core/tables/TableFile.h"
#include "core/base/KalError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

QByteArray TTableBlock::ToBytes() const
{
    QByteArray b(FileSize, Qt::Uninitialized);
    char* p = b.data();
    qToLittleEndian<qint32>(Cols, p);
    qToLittleEndian<qint32>(Rows, p + 4);
    p += 8;
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) {
            quint64 bits;
            // The bits are copied without conversion, so a value comes back exactly as it was
            // saved.
            std::memcpy(&bits, &Values[c][r], 8);
            qToLittleEndian<quint64>(bits, p);
            p += 8;
        }
    return b;
}

bool TTableBlock::FromBytes(const QByteArray& bytes)
{
    // FromBytes checks only the length; the range of the counts is checked by ReadTableFile.
    if (bytes.size() != FileSize)
        return false;
    const char* p = bytes.constData();
    Cols = qFromLittleEndian<qint32>(p);
    Rows = qFromLittleEndian<qint32>(p + 4);
    p += 8;
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) {
            const quint64 bits = qFromLittleEndian<quint64>(p);
            std::memcpy(&Values[c][r], &bits, 8);
            p += 8;
        }
    return true;
}

void ReadTableFile(const QString& path, TTableBlock& block)
{
    const QString name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удаётся открыть таблицу «%1» (%2).").arg(name, path));
    // Bytes after the table block are not part of the format and are ignored.
    const QByteArray bytes = f.read(TTableBlock::FileSize);
    // A failed read ends up here too, as it also yields too few bytes.
    if (bytes.size() != TTableBlock::FileSize)
        throw EKalmira(QStringLiteral("Таблица «%1» повреждена: размер файла %2 байт, нужно %3.")
                           .arg(name, QString::number(bytes.size()), QString::number(TTableBlock::FileSize)));
    TTableBlock scratch;
    scratch.FromBytes(bytes);
    // Other code uses the counts as loop bounds over Values, so they are checked before block is
    // replaced. On any error the caller's block stays unchanged.
    if (scratch.Cols < 0 || scratch.Cols > TTableBlock::MaxCount || scratch.Rows < 0
        || scratch.Rows > TTableBlock::MaxCount)
        throw EKalmira(QStringLiteral("Таблица «%1» повреждена: размер %2 × %3 вне пределов 0..25.")
                           .arg(name, QString::number(scratch.Cols), QString::number(scratch.Rows)));
    block = scratch;
}

void WriteTableFile(const QString& path, const TTableBlock& block)
{
    const QByteArray bytes = block.ToBytes();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure at
    // any step leaves the previous table file intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EKalmira(QStringLiteral("Не удаётся записать таблицу «%1» (%2).")
                           .arg(QFileInfo(path).completeBaseName(), path));
}
