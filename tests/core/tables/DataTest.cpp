/*
 * Checks the byte form of TStepTable: two little-endian 32-bit counts, then 51 by 51 doubles
 * column after column, 8 + 2601 * 8 = 20816 bytes whatever the counts are. ToBytes gives that
 * record in memory, while SaveToFile and LoadFromFile pass it through an open device at its
 * current position, so records can follow one another. Round trips are compared as bytes, not as
 * numbers.
 */
#include "core/tables/StepTable.h"
#include "core/tables/TableFile.h"
#include "common/CoreTestUtil.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

TEST(TStepTable, CellLandsAtItsRecordOffset)
{
    TStepTable t;
    t.ColCount = 3;
    t.RowCount = 2;
    // Column 3, row 2 lies at 8 + (3 * 51 + 2) * 8 = 1248.
    t.Cells[3][2] = 1.5;
    const QByteArray b = t.ToBytes();
    ASSERT_EQ(b.size(), 20816);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData()), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 4), 2);
    double v;
    std::memcpy(&v, b.constData() + 1248, 8);
    EXPECT_EQ(v, 1.5);
    int nonZero = 0;
    for (int i = 8; i < b.size(); ++i)
        nonZero += b[i] != 0;
    EXPECT_EQ(nonZero, 2); // 1.5 has two non-zero bytes
}

TEST(TStepTable, TenRecordsRoundTripBitForBit)
{
    // NaN differs from itself and -0.0 equals 0.0 under ==, hence the memcmp below.
    const double specials[] = {-0.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(), 1e308};
    TStepTable out[10];
    for (int t = 0; t < 10; ++t) {
        out[t].ColCount = t;
        out[t].RowCount = 50 - t;
        for (int c = 0; c < 51; ++c)
            for (int r = 0; r < 51; ++r)
                out[t].Cells[c][r] = (c * 51 + r) % 7 == 0 ? specials[(c + r + t) % 6] : c * 0.1 - r * 3.7 + t;
    }
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    for (auto& t : out)
        ASSERT_TRUE(t.SaveToFile(&buf));
    ASSERT_EQ(buf.size(), 10 * 20816);
    // Writing left the position at the end of the buffer.
    buf.seek(0);
    for (int t = 0; t < 10; ++t) {
        TStepTable in;
        ASSERT_TRUE(in.LoadFromFile(&buf));
        EXPECT_EQ(in.ColCount, out[t].ColCount);
        EXPECT_EQ(in.RowCount, out[t].RowCount);
        EXPECT_EQ(std::memcmp(in.Cells, out[t].Cells, sizeof in.Cells), 0) << "table " << t;
    }
}

TEST(TStepTable, ClearedTableIsAllZeroBytes)
{
    TStepTable t;
    t.Cells[0][0] = 4;
    t.ColCount = 2;
    t.Clear();
    EXPECT_EQ(t.ToBytes(), QByteArray(20816, '\0'));
}
