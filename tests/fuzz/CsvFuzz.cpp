// CSV a teacher imports as a table: refused without a trace, or exported and
// imported again to the same table.
#include "FuzzCheck.h"
#include "core/base/KalError.h"
#include "core/tables/TableCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    TTableBlock block;
    block.Cols = 2;
    block.Rows = 9;
    block.Values[1][1] = -3;
    const QByteArray before = block.ToBytes();
    try {
        TableCsv::Parse(bytes, QStringLiteral("таблица.csv"), block);
    } catch (const EKalmira& e) {
        FUZZ_CHECK(block.ToBytes() == before, "a refused CSV leaves the table as it was");
        // Whatever the input, the message stays short.
        FUZZ_CHECK(e.Message.size() < 400, "messages quote at most a little of the input");
        return 0;
    }
    FUZZ_CHECK(block.Cols >= 1 && block.Cols <= TTableBlock::MaxCount && block.Rows >= 1
                   && block.Rows <= TTableBlock::MaxCount, "an accepted table fits");
    TTableBlock back;
    TableCsv::Parse(TableCsv::Text(block), QStringLiteral("export"), back);
    FUZZ_CHECK(back.ToBytes() == block.ToBytes(), "export and import give the same table");
    return 0;
}
