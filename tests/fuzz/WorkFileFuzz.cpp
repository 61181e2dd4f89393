// A work file as a student hands it in: the program's load, and the teacher's
// dump and check of whatever it accepts.
#include "FuzzCheck.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"
#include "core/tables/TableCsv.h"
#include "core/tables/StepTable.h"
#include "tool/ToolWork.h"

#include <QBuffer>
#include <cstring>

namespace {

// Flattens the work into bytes so that two states compare with one ==. The current table is
// written as its index from 1 to 10, not as an address; if it is none of the ten, no "current"
// entry appears.
QByteArray State(const TWorkInt& w)
{
    QByteArray b = QByteArray::number(w.TaskCount) + ',' + QByteArray::number(w.Reached) + ','
        + QByteArray::number(w.Current) + ',' + w.VariantName.toUtf8() + (w.Saved ? ",s," : ",u,");
    for (int i = 1; i <= 10; ++i) {
        b += w.Tables[i]->ToBytes();
        if (w.CurrentTable == w.Tables[i])
            b += "current" + QByteArray::number(i);
    }
    return b;
}

// The four reference tables are read from CSV at the first call and shared by all later inputs, so
// the files are not parsed again for each one. The first accepted work triggers the reading.
const ToolWork::TReferenceTables& Refs()
{
    static const ToolWork::TReferenceTables refs = [&] {
        ToolWork::TReferenceTables r;
        const QString dir = FuzzDataDir() + QStringLiteral("/Таблицы/");
        TableCsv::ReadFile(dir + QStringLiteral("Матрица планирования.csv"), r.Plan);
        TableCsv::ReadFile(dir + QStringLiteral("Кохрена.csv"), r.Cochran);
        TableCsv::ReadFile(dir + QStringLiteral("Стьюдента.csv"), r.Student);
        TableCsv::ReadFile(dir + QStringLiteral("Фишера.csv"), r.Fisher);
        return r;
    }();
    return refs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = FuzzBytes(data, size);
    // QBuffer reads straight from bytes, which must therefore outlive it. Opening it read-only
    // keeps bytes intact for the comparison with the saved output below.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);

    TWorkInt w;
    // Values unlike those of a new work, with table 3 changed and current, so that a load which
    // fails halfway and leaves a field reset or replaced shows up in State.
    w.TaskCount = 7;
    w.Reached = 2;
    w.Current = 3;
    w.VariantName = QStringLiteral("прежний");
    w.Saved = false;
    w.Tables[3]->ColCount = 2;
    w.Tables[3]->Cells[1][1] = 42;
    w.CurrentTable = w.Tables[3];
    const QByteArray before = State(w);
    try {
        w.LoadFromFile(&in);
    } catch (const EKalmira& e) {
        FUZZ_CHECK(!e.Message.isEmpty(), "a refusal says why");
        FUZZ_CHECK(State(w) == before, "a refused file leaves the work as it was");
        return 0;
    }

    // Accepted: it saves back to the very same bytes, or, when its
    // self-check record was damaged and left out, to those before it.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Saving must reproduce the input byte for byte, so an accepted file can hold nothing that the
    // load silently drops or normalises.
    w.SaveToFile(&out);
    FUZZ_CHECK(w.SelfCheckProblem.isEmpty() == w.SelfCheckDamage.isEmpty(), "a damaged record has its reason");
    if (w.SelfCheckProblem.isEmpty()) {
        FUZZ_CHECK(out.data() == bytes, "an accepted work saves back unchanged");
    } else {
        FUZZ_CHECK(!w.SelfCheck, "a damaged record is left out");
        // The output has to be a strictly shorter prefix of the input: if 40 damaged bytes end a
        // file of 500, the first 460 must come back.
        FUZZ_CHECK(out.data().size() < bytes.size() && bytes.startsWith(out.data()),
                   "a work without its damaged record saves back its tables unchanged");
    }

    // What kalmira-tool dump and check do with it.
    const QByteArray json = ToolWork::WorkJson(w);
    FUZZ_CHECK(json.startsWith("{") && json.endsWith("}\n"), "dump gives one JSON object");
    const QList<ToolWork::TStepCheck> checks = ToolWork::CheckWork(w, Refs(), w.Tables[1]);
    FUZZ_CHECK(checks.size() == 10, "check reports every step");
    return 0;
}
