// A table file from a teacher's USB stick: read as the store reads it, then
// exported and solved with as the tool does.
#include "FuzzCheck.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"
#include "core/tables/TableCsv.h"
#include "core/tables/TableFile.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"
#include "tool/ToolWork.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

namespace {

// One temporary directory serves the whole run and is removed at exit; every input truncates and
// rewrites the same file in it.
const QString& TablePath()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/Фишера.tbl");
    return path;
}

// Indexes run from 1, column first. A block with no columns or no rows counts as finite, so the
// caller tests the counts separately.
bool AllFinite(const TTableBlock& b)
{
    for (int c = 1; c <= b.Cols; ++c)
        for (int r = 1; r <= b.Rows; ++r)
            if (!std::isfinite(b.Values[c][r]))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile f(TablePath());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary table file");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TTableBlock block;
    // A non-empty block with a value of its own makes a partial overwrite by a refused read
    // visible in the byte comparison.
    block.Cols = 3;
    block.Rows = 4;
    block.Values[2][2] = 7.5;
    const QByteArray before = block.ToBytes();
    try {
        ReadTableFile(TablePath(), block);
    } catch (const EKalmira& e) {
        FUZZ_CHECK(!e.Message.isEmpty(), "a refusal says why");
        FUZZ_CHECK(block.ToBytes() == before, "a refused table leaves the block as it was");
        return 0;
    }
    FUZZ_CHECK(block.Cols >= 0 && block.Cols <= TTableBlock::MaxCount && block.Rows >= 0
                   && block.Rows <= TTableBlock::MaxCount, "accepted counts fit the table");

    // table export, and the export imported again.
    const QByteArray csv = TableCsv::Text(block);
    // Text runs on every accepted block, but the way back is tested only with at least one cell
    // and no NaN or infinity.
    if (block.Cols > 0 && block.Rows > 0 && AllFinite(block)) {
        TTableBlock back;
        TableCsv::Parse(csv, QStringLiteral("export"), back);
        FUZZ_CHECK(back.Cols == block.Cols && back.Rows == block.Rows, "export keeps the counts");
        // Comparing the 8 bytes of each double is stricter than ==, which would take -0.0 and 0.0
        // for the same value.
        for (int c = 1; c <= block.Cols; ++c)
            for (int r = 1; r <= block.Rows; ++r)
                FUZZ_CHECK(std::memcmp(&back.Values[c][r], &block.Values[c][r], 8) == 0, "export keeps every bit");
    }

    // solve and check with this table in every role.
    ToolWork::TReferenceTables refs{block, block, block, block};
    // The same block serves as the variant and as all four reference tables, so arbitrary counts
    // and values reach each place where the solver reads a table.
    TStepTable variant;
    CopyBlockToTable(block, variant);
    TWorkInt work;
    try {
        // An EKalmira with a message is an accepted end here; CheckWork runs only on a work that
        // was solved to the end.
        ToolWork::SolveWork(work, variant, QStringLiteral("вариант"), refs);
    } catch (const EKalmira& e) {
        FUZZ_CHECK(!e.Message.isEmpty(), "a step that cannot go on says why");
        return 0;
    }
    FUZZ_CHECK(ToolWork::CheckWork(work, refs).size() == 10, "check reports every step");
    return 0;
}
