#pragma once
#include <QtGlobal>

class QIODevice;

// The numeric table of the whole system: counts plus 51 x 51 float64 cells
// indexed [column][row]. Saved as a fixed 20816-byte record.
class TStepTable {
public:
    static constexpr int Size = 51;
    static constexpr qint64 RecordSize = 8 + Size * Size * 8; // 20816

    TStepTable() { Clear(); }
    // For storage that is all zero already (fresh from the system): the
    // cells are not written, so their memory is not touched until used.
    struct TZeroStorage {};
    explicit TStepTable(TZeroStorage) {}
    virtual ~TStepTable() = default;

    // Reads one record at the device's position; false when the record is short.
    virtual bool LoadFromFile(QIODevice* f);
    // Writes one record at the device's position; false when a write fails.
    virtual bool SaveToFile(QIODevice* f) const;

    void Clear();

    // The record as bytes, and back (false when bytes is not one record).
    QByteArray ToBytes() const;
    bool FromBytes(const QByteArray& bytes);

    qint32 ColCount = 0;
    qint32 RowCount = 0;
    double Cells[Size][Size];
};
