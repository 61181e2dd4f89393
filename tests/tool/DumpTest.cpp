// kalmira-tool dump: the work as JSON, exact enough to round-trip.
#include "SolveFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// Runs the dump and hands back its parsed top-level object. The checks are EXPECT because gtest's
// fatal ASSERT works only in functions returning void. Bad JSON therefore still returns, as an
// empty object: the caller's lookups then give their defaults, with the test already marked as
// failed.
QJsonObject DumpOf(const QString& path)
{
    const TToolOutput r = RunToolWith({QStringLiteral("dump"), path});
    EXPECT_EQ(r.Code, 0) << Show(r);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.Out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.Out.left(2000).toStdString();
    return doc.object();
}

} // namespace

// The variant comes back exactly as its CSV source holds it, and the step
// results as the file holds them.
TEST_F(ToolTest, DumpRoundTripsTheVariantAndTheResults)
{
    for (const QString& variant : {QStringLiteral("Вариант 01"), QStringLiteral("Вариант 17")}) {
        SCOPED_TRACE(variant.toStdString());
        const QString path = Solve(variant);
        ASSERT_FALSE(path.isEmpty());
        const QJsonObject d = DumpOf(path);
        EXPECT_EQ(d.value(QStringLiteral("taskCount")).toInt(-1), 10);
        EXPECT_EQ(d.value(QStringLiteral("reached")).toInt(-1), 10);
        EXPECT_EQ(d.value(QStringLiteral("current")).toInt(-1), 10);
        EXPECT_EQ(d.value(QStringLiteral("variantName")).toString(), variant);

        const QJsonArray tables = d.value(QStringLiteral("tables")).toArray();
        ASSERT_EQ(tables.size(), 10);
        const QJsonObject t1 = tables[0].toObject();
        EXPECT_EQ(t1.value(QStringLiteral("step")).toInt(), 1);
        EXPECT_EQ(t1.value(QStringLiteral("colCount")).toInt(), 5);
        EXPECT_EQ(t1.value(QStringLiteral("rowCount")).toInt(), 11);
        const auto csv = ReadCsvRows(VariantCsv(variant));
        const QJsonArray cells = t1.value(QStringLiteral("cells")).toArray();
        // The sizes are asserted, here and for each row, because csv is indexed without a bounds
        // check below. EXPECT_EQ on the doubles then allows no rounding at all.
        ASSERT_EQ(cells.size(), int(csv.size()));
        for (int r = 0; r < cells.size(); ++r) {
            const QJsonArray row = cells[r].toArray();
            ASSERT_EQ(row.size(), int(csv[size_t(r)].size()));
            for (int c = 0; c < row.size(); ++c)
                EXPECT_EQ(row[c].toDouble(), csv[size_t(r)][size_t(c)]) << r + 1 << "," << c + 1;
        }

        // Row 0 and column 0 of every table, and the experiment table, bit for bit.
        const TWorkBytes w{ReadBytes(path)};
        // i is the step number from 1 to 10, while the JSON array starts at 0. Cell takes the
        // table, then the column, then the row, so row0[k] pairs with Cell(i, k, 0) and column0[k]
        // with Cell(i, 0, k).
        for (int i = 1; i <= 10; ++i) {
            const QJsonObject t = tables[i - 1].toObject();
            // The -1 default keeps a missing key from passing as a table with 0 columns or rows.
            EXPECT_EQ(t.value(QStringLiteral("colCount")).toInt(-1), w.Cols(i)) << i;
            EXPECT_EQ(t.value(QStringLiteral("rowCount")).toInt(-1), w.Rows(i)) << i;
            const QJsonArray row0 = t.value(QStringLiteral("row0")).toArray();
            const QJsonArray col0 = t.value(QStringLiteral("column0")).toArray();
            // Both arrays hold indexes 0 to 50 whatever the table's size: table 1 has 5 columns
            // and 11 rows and still dumps 51 entries in each.
            ASSERT_EQ(row0.size(), 51);
            ASSERT_EQ(col0.size(), 51);
            for (int k = 0; k < 51; ++k) {
                EXPECT_EQ(row0[k].toDouble(), w.Cell(i, k, 0)) << i << " row 0, column " << k;
                EXPECT_EQ(col0[k].toDouble(), w.Cell(i, 0, k)) << i << " column 0, row " << k;
            }
        }
        const QJsonArray t2 = tables[1].toObject().value(QStringLiteral("cells")).toArray();
        ASSERT_EQ(t2.size(), 11);
        // cells leaves out row 0 and column 0 and is ordered by row, so its indexes are one lower
        // and swapped against Cell: t2[0][0] is Cell(2, 1, 1) and t2[10][14] is Cell(2, 15, 11).
        for (int r = 1; r <= 11; ++r)
            for (int c = 1; c <= 15; ++c)
                EXPECT_EQ(t2[r - 1].toArray()[c - 1].toDouble(), w.Cell(2, c, r)) << r << "," << c;
        EXPECT_EQ(tables[8].toObject().value(QStringLiteral("cell24_24")).toDouble(), w.Cell(9, 24, 24));
    }
}

// NaN and infinities have no JSON number; the dump stays valid JSON.
TEST_F(ToolTest, DumpOfNonFiniteValuesIsValidJson)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    // The edits land where the checks below look: column 0, row 1 of table 4 comes out as
    // column0[1], and column 2, row 3 of table 1 as cells[2][1].
    w.SetCell(4, 0, 1, std::numeric_limits<double>::quiet_NaN());
    w.SetCell(4, 0, 2, std::numeric_limits<double>::infinity());
    w.SetCell(1, 2, 3, -std::numeric_limits<double>::infinity());
    w.SetCell(5, 0, 0, -0.0);
    w.SetCell(5, 1, 0, 5e-324);
    w.SetCell(5, 2, 0, 1.7976931348623157e308);
    WriteBytes(path, w.Bytes);

    const QJsonObject d = DumpOf(path);
    const QJsonArray tables = d.value(QStringLiteral("tables")).toArray();
    ASSERT_EQ(tables.size(), 10);
    const QJsonArray col4 = tables[3].toObject().value(QStringLiteral("column0")).toArray();
    // toString() gives an empty string for anything that is not a JSON string, so this also shows
    // that the value is quoted text and not null.
    EXPECT_EQ(col4[1].toString(), QStringLiteral("NaN"));
    EXPECT_EQ(col4[2].toString(), QStringLiteral("Infinity"));
    const QJsonArray v = tables[0].toObject().value(QStringLiteral("cells")).toArray();
    EXPECT_EQ(v[2].toArray()[1].toString(), QStringLiteral("-Infinity"));
    const QJsonArray row5 = tables[4].toObject().value(QStringLiteral("row0")).toArray();
    // The 1.0 default makes a missing or non-numeric entry fail. -0.0 equals 0.0 in this
    // comparison, so the sign needs the text check below.
    EXPECT_EQ(row5[0].toDouble(1.0), 0.0);
    EXPECT_EQ(row5[1].toDouble(), 5e-324);
    EXPECT_EQ(row5[2].toDouble(), 1.7976931348623157e308);
    // The sign of zero is kept in the text, even where a reader drops it.
    const TToolOutput r = RunToolWith({QStringLiteral("dump"), path});
    EXPECT_TRUE(r.Out.contains("\"row0\": [-0, 5e-324, 1.7976931348623157e+308, ")) << r.Out.toStdString();
}

// Names with quotes, backslashes and control characters are escaped.
TEST_F(ToolTest, DumpEscapesTheVariantName)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    const QByteArray good = ReadBytes(path);
    const QString name = QStringLiteral("Вар \"1\" \\ \t\x01 конец");
    const QByteArray nameBytes = ToCp1251(name);
    // The name sits after 12 bytes and a 4-byte little-endian length. Its size changes, so the
    // file is rebuilt around it: the 10 bytes of «Вариант 01» end at offset 26, and the tail from
    // there moves to offset 34, behind the new 18 bytes.
    QByteArray bytes = good.left(12);
    QByteArray len(4, '\0');
    qToLittleEndian<qint32>(qint32(nameBytes.size()), len.data());
    bytes += len + nameBytes + good.mid(16 + qFromLittleEndian<qint32>(good.constData() + 12));
    WriteBytes(path, bytes);
    const QJsonObject d = DumpOf(path);
    EXPECT_EQ(d.value(QStringLiteral("variantName")).toString(), name);
}

// A work with the self-check dumps its record; one without has no such key.
TEST_F(ToolTest, DumpShowsTheSelfCheckRecord)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(DumpOf(path).contains(QStringLiteral("selfCheck")));
    TSelfCheckRecord record;
    record.Student = QStringLiteral("Ким \"Ли\"");
    record.Group = QStringLiteral("ХТ-21");
    // The index is the step number. Step 2 has two attempts, the first not right, and is done;
    // step 3 has no attempts, but its answer was shown. Only these two come out, in step order, at
    // JSON positions 0 and 1.
    record.Steps[2] = {2, false, false, true, {81.5, 1.845}};
    record.Steps[3] = {0, false, true, true, {}};
    AddSelfCheckRecord(path, record);
    const QJsonObject s = DumpOf(path).value(QStringLiteral("selfCheck")).toObject();
    EXPECT_TRUE(s.value(QStringLiteral("enabled")).toBool());
    EXPECT_EQ(s.value(QStringLiteral("student")).toString(), QStringLiteral("Ким \"Ли\""));
    EXPECT_EQ(s.value(QStringLiteral("group")).toString(), QStringLiteral("ХТ-21"));
    const QJsonArray steps = s.value(QStringLiteral("steps")).toArray();
    ASSERT_EQ(steps.size(), 2);
    const QJsonObject two = steps[0].toObject();
    EXPECT_EQ(two.value(QStringLiteral("step")).toInt(), 2);
    EXPECT_EQ(two.value(QStringLiteral("attempts")).toInt(), 2);
    EXPECT_FALSE(two.value(QStringLiteral("firstRight")).toBool(true));
    EXPECT_TRUE(two.value(QStringLiteral("done")).toBool());
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(two.value(QStringLiteral("entered")).toArray(), (QJsonArray{81.5, 1.845}));
    EXPECT_TRUE(steps[1].toObject().value(QStringLiteral("answerShown")).toBool());
}
