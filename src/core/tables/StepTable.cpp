/*
 * Keeps a table of numbers and converts it to and from a fixed-size little-endian record. The
 * device methods only move bytes; ToBytes and FromBytes define the layout and must change
 * together.
 */
#include "core/tables/StepTable.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

void TStepTable::Clear()
{
    ColCount = 0;
    RowCount = 0;
    for (auto& col : Cells)
        for (double& v : col)
            v = 0.0;
}

QByteArray TStepTable::ToBytes() const
{
    QByteArray b(RecordSize, Qt::Uninitialized);
    char* p = b.data();
    qToLittleEndian<qint32>(ColCount, p);
    qToLittleEndian<qint32>(RowCount, p + 4);
    p += 8;
    // Cells go column by column, unused ones included, so Cells[1][0] starts at byte 8 + 51 * 8 =
    // 416. Copying the bits keeps each double exact.
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) {
            quint64 bits;
            std::memcpy(&bits, &Cells[c][r], 8);
            qToLittleEndian<quint64>(bits, p);
            p += 8;
        }
    return b;
}

bool TStepTable::FromBytes(const QByteArray& bytes)
{
    // Checked before anything is assigned, so a refused record leaves the table as it was.
    if (bytes.size() != RecordSize)
        return false;
    const char* p = bytes.constData();
    ColCount = qFromLittleEndian<qint32>(p);
    RowCount = qFromLittleEndian<qint32>(p + 4);
    p += 8;
    for (int c = 0; c < Size; ++c)
        for (int r = 0; r < Size; ++r) {
            const quint64 bits = qFromLittleEndian<quint64>(p);
            std::memcpy(&Cells[c][r], &bits, 8);
            p += 8;
        }
    return true;
}

bool TStepTable::LoadFromFile(QIODevice* f)
{
    const QByteArray b = f->read(RecordSize);
    return FromBytes(b);
}

bool TStepTable::SaveToFile(QIODevice* f) const
{
    return f->write(ToBytes()) == RecordSize;
}
