/*
 * Checks that a saved work comes back bit for bit and that a bad file leaves the open work
 * untouched. FillWork puts seeded data in a work, a test saves it into its own temporary
 * directory, reads or spoils the raw bytes and loads them again, and Snapshot compares the states.
 * BadFiles breaks the header and the step tables, which makes the load fail; DamagedBlocks breaks
 * the self-check block behind them, which costs the record but not the work. The offsets in both
 * lists follow the layout checked in the first tests, so a change of format has to reach them too.
 */
#include "NavWork.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Bytes one step table takes in the file: two 4-byte counts and 20808 bytes of cells, room for 51
// * 51 doubles. Being qint64, it keeps sums built on it in 64 bits.
constexpr qint64 Record = 20816;

// A work with something in every field and every table.
void FillWork(TWorkInt& w, unsigned seed, const QString& name)
{
    // The same seed gives the same sequence, so a failure repeats. Tests that need two different
    // works pass two different seeds.
    std::mt19937_64 rnd(seed);
    w.TaskCount = 10;
    // Reached equal to Current is a state the loader accepts. CurrentTable, Saved and SelfCheck
    // are left as they were, so a test that compares snapshots has to see to them itself.
    w.Reached = 4;
    w.Current = 4;
    w.VariantName = name;
    for (int i = 1; i <= 10; ++i) {
        TStepTable& t = *w.Tables[i];
        // Counts run from 0 to 50, but the cells are filled whatever the counts say, so cells
        // outside the counted part have to survive the file too.
        t.ColCount = static_cast<qint32>(rnd() % 51);
        t.RowCount = static_cast<qint32>(rnd() % 51);
        for (auto& col : t.Cells)
            for (double& v : col) {
                const quint64 bits = rnd();
                std::memcpy(&v, &bits, 8);   // any bit pattern, NaN payloads included
            }
    }
    // Set after the random fill, which would overwrite it. -0.0 equals 0.0 in a comparison, so a
    // lost sign shows only in the bytes or through signbit.
    w.Tables[2]->Cells[0][0] = -0.0;
    w.Tables[2]->Cells[1][1] = std::numeric_limits<double>::infinity();
}

// Everything the work file holds, plus what a load may change besides.
QByteArray Snapshot(const TWorkInt& w)
{
    // The state goes into one byte array because NaN cells are unequal to themselves as doubles,
    // while their bytes compare well.
    QByteArray b;
    b += QByteArray::number(w.TaskCount) + ',' + QByteArray::number(w.Reached) + ',' + QByteArray::number(w.Current)
         + ',' + w.VariantName.toUtf8() + ',' + (w.Saved ? "saved" : "unsaved") + ',';
    for (int i = 1; i <= 10; ++i)
        b += w.Tables[i]->ToBytes();
    // The pointer is noted as a table number, since two works hold different table objects: a work
    // on table 5 adds "current=5". A pointer to none of the ten adds nothing.
    const TStepTable* cur = w.CurrentTable;
    for (int i = 1; i <= 10; ++i)
        if (cur == w.Tables[i])
            b += "current=" + QByteArray::number(i);
    b += w.SelfCheck ? "record=" + w.SelfCheck->ToBytes() : QByteArray("no record");
    // SelfCheckDamage is not part of the snapshot; tests that care about it look at it directly.
    b += ',' + w.SelfCheckProblem.toUtf8();
    return b;
}

// The message of the error loading path raises; "" when it loads.
QString LoadError(TWorkInt& w, const QString& path)
{
    // Only EKalmira is caught: another exception goes on to the test framework and fails the test.
    // An EKalmira without a message would look like a successful load.
    try {
        w.LoadFromPath(path);
    } catch (const EKalmira& e) {
        return e.Message;
    }
    return QString();
}

// No bounds check: the caller has to know that four bytes lie at the offset. The offset may be
// odd, as it is behind a 9-byte name, and the Qt call takes unaligned addresses.
qint32 Int(const QByteArray& b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }
void SetInt(QByteArray& b, qint64 at, qint32 v) { qToLittleEndian<qint32>(v, b.data() + at); }

class WorkFile : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return Dir.path() + QLatin1Char('/') + name; }
    // Made anew for each test and removed with its contents afterwards, so tests may reuse file
    // names.
    QTemporaryDir Dir;
};

TEST_F(WorkFile, LayoutOfAWorkOnStepFour)
{
    TWorkInt w;
    FillWork(w, 1, QStringLiteral("Вариант 3"));   // 9 bytes in Windows-1251
    // Cleared first, so that the check after the save proves the save set it.
    w.Saved = false;
    w.SaveToPath(Path(QStringLiteral("итоги.раб")));
    EXPECT_TRUE(w.Saved);
    const QByteArray b = ReadBytes(Path(QStringLiteral("итоги.раб")));
    // Asserted before an offset is read: 16 bytes of header, 9 of name and 208160 of tables make
    // 208185.
    ASSERT_EQ(b.size(), 16 + 9 + 10 * Record);
    EXPECT_EQ(Int(b, 0), 10);
    EXPECT_EQ(Int(b, 4), 4);
    EXPECT_EQ(Int(b, 8), 4);
    EXPECT_EQ(Int(b, 12), 9);
    EXPECT_EQ(b.mid(16, 9), ToCp1251(QStringLiteral("Вариант 3")));
    // Tables count from 1 in memory and lie without gaps in the file: table 3 starts at 25 + 2 *
    // 20816 = 41657.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(b.mid(25 + (i - 1) * Record, Record), w.Tables[i]->ToBytes()) << "table " << i;
}

// A new work's tables are empty: counts and every cell zero, even in memory
// a work filled before had used.
TEST_F(WorkFile, ANewWorkSavesEmptyTables)
{
    // The filled work is destroyed at the end of the inner block, before the new one is made, so
    // the allocator may hand out the same memory with old cells in it. Three rounds give that
    // several chances.
    for (int round = 0; round < 3; ++round) {
        {
            TWorkInt used;
            FillWork(used, 7, QStringLiteral("До"));
        }
        TWorkInt w;
        w.SaveToPath(Path(QStringLiteral("новая.раб")));
        const QByteArray b = ReadBytes(Path(QStringLiteral("новая.раб")));
        // A new work has an empty name, so the tables begin right behind the 16 header bytes.
        ASSERT_EQ(b.size(), 16 + 10 * Record);
        EXPECT_EQ(b.mid(16), QByteArray(10 * Record, '\0')) << "round " << round;
    }
}

TEST_F(WorkFile, EmptyNameIsFollowedDirectlyByTheFirstTable)
{
    TWorkInt w;
    FillWork(w, 2, QString());
    w.Current = w.Reached = -1;
    w.SaveToPath(Path(QStringLiteral("пусто.раб")));
    const QByteArray b = ReadBytes(Path(QStringLiteral("пусто.раб")));
    ASSERT_EQ(b.size(), 16 + 10 * Record);
    EXPECT_EQ(Int(b, 4), -1);
    EXPECT_EQ(Int(b, 8), -1);
    EXPECT_EQ(Int(b, 12), 0);
    EXPECT_EQ(b.mid(16, Record), w.Tables[1]->ToBytes());
}

TEST_F(WorkFile, SaveAndReopenGiveBackEveryBit)
{
    TWorkInt a;
    FillWork(a, 3, QStringLiteral("Вариант №12 «ёлка»"));
    a.Reached = 6;
    a.Current = 5;
    // A load points CurrentTable at the table of the current step, which FillWork does not do;
    // without this line the snapshots could differ although the file is right.
    a.CurrentTable = a.Tables[5];
    a.SaveToPath(Path(QStringLiteral("a.раб")));

    TWorkInt b;
    // Other contents in the target, so a field the load skipped would keep its old value and show
    // in the snapshot.
    FillWork(b, 4, QStringLiteral("другое"));
    // Addresses from before the load, which must fill the existing tables and not replace them, or
    // pointers taken earlier would dangle.
    TStepTable* const tables[3] = {b.Tables[1], b.Tables[5], b.Tables[10]};
    b.Saved = false;
    b.LoadFromPath(Path(QStringLiteral("a.раб")));
    EXPECT_EQ(Snapshot(b), Snapshot(a));
    EXPECT_TRUE(b.Saved);
    EXPECT_EQ(b.CurrentTable, b.Tables[5]);
    EXPECT_EQ(b.Tables[1], tables[0]) << "the table objects stay the same objects";
    EXPECT_EQ(b.Tables[5], tables[1]);
    EXPECT_EQ(b.Tables[10], tables[2]);
    EXPECT_TRUE(std::signbit(b.Tables[2]->Cells[0][0]));

    b.SaveToPath(Path(QStringLiteral("b.раб")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("b.раб"))), ReadBytes(Path(QStringLiteral("a.раб"))));
}

TEST_F(WorkFile, EveryStateNavigationReachesIsAccepted)
{
    // {current, reached}: before the first step, a new step with or without
    // its variant, a completed step, a step after going back, the next new step.
    const int states[][2] = {{-1, -1}, {1, -1}, {1, 0}, {1, 1}, {4, 4}, {2, 7}, {5, 4}, {10, 10}};
    for (const auto& st : states) {
        TWorkInt a;
        FillWork(a, 8, QStringLiteral("в"));
        a.Current = st[0];
        a.Reached = st[1];
        a.SaveToPath(Path(QStringLiteral("a.раб")));
        // A new work in each round, so the values checked come from this file and not from the
        // round before.
        TWorkInt b;
        EXPECT_NO_THROW(b.LoadFromPath(Path(QStringLiteral("a.раб")))) << st[0] << ' ' << st[1];
        EXPECT_EQ(b.Current, st[0]);
        EXPECT_EQ(b.Reached, st[1]);
    }
}

TEST_F(WorkFile, LoadingBeforeTheFirstStepKeepsTheCurrentTable)
{
    TWorkInt a;
    FillWork(a, 5, QStringLiteral("x"));
    a.Current = a.Reached = -1;
    a.SaveToPath(Path(QStringLiteral("a.раб")));
    TWorkInt b;
    // Step -1 has no table, so the load has to leave the pointer it finds and must not use -1 as
    // an index.
    TStepTable* before = b.CurrentTable;
    b.LoadFromPath(Path(QStringLiteral("a.раб")));
    EXPECT_EQ(b.Current, -1);
    EXPECT_EQ(b.CurrentTable, before);
}

// ---- Malformed files --------------------------------------------------------

struct BadFileCase {
    const char* name;
    // Works on the file the test saves: ten steps, Reached and Current 4, a 9-byte name.
    std::function<void(QByteArray&)> spoil;
    const char* expectedWords;   // part of the message besides the file name
};

// Comes to 41657. The 9 is the length of "Вариант 3", so the offset holds only for a file saved
// under a name of that length.
const qint64 T3 = 16 + 9 + 2 * Record;   // table 3's record in the good file

// The expected words tell which check refused the file. NameOneLonger claims 10 bytes of name
// where 9 were written, so 208186 bytes are needed and 208185 are there. CurrentBeyondTheNextStep
// puts 6 where Reached is 4 and 5 is the most allowed. CurrentZeroNothingReached puts 0 after -1,
// which the next-step rule alone would let through. Some cases break two rules: with Reached at
// -2, Current 4 is too far ahead as well, and the message must still name Reached, so the order of
// the loader's checks matters.
const BadFileCase BadFiles[] = {
    {"Empty", [](QByteArray& b) { b.clear(); }, "короче"},
    {"ShorterThanTheHeader", [](QByteArray& b) { b.truncate(10); }, "короче"},
    {"OneByteShort", [](QByteArray& b) { b.chop(1); }, "короче"},
    {"OnlyTheName", [](QByteArray& b) { b.truncate(25); }, "короче"},
    {"NegativeNameLength", [](QByteArray& b) { SetInt(b, 12, -1); }, "длина названия"},
    {"NameBeyondTheFile", [](QByteArray& b) { SetInt(b, 12, 0x7FFFFFFF); }, "длина названия"},
    {"NameOneLonger", [](QByteArray& b) { SetInt(b, 12, 10); }, "короче"},
    // Longer than any file name, although the file holds that many bytes.
    {"NameLongerThanAnyFileName",
     [](QByteArray& b) { SetInt(b, 12, 1025); b.insert(16, QByteArray(1025 - 9, 'x')); }, "больше допустимой"},
    {"StepCountAboveTen", [](QByteArray& b) { SetInt(b, 0, 11); }, "число шагов 11"},
    {"StepCountNegative", [](QByteArray& b) { SetInt(b, 0, -1); }, "число шагов -1"},
    {"ReachedAboveStepCount", [](QByteArray& b) { SetInt(b, 0, 4); SetInt(b, 4, 5); }, "пройденный шаг 5"},
    {"ReachedBelowMinusOne", [](QByteArray& b) { SetInt(b, 4, -2); }, "пройденный шаг -2"},
    {"CurrentAboveStepCount", [](QByteArray& b) { SetInt(b, 8, 11); }, "текущий шаг 11"},
    {"CurrentBelowMinusOne", [](QByteArray& b) { SetInt(b, 8, -5); }, "текущий шаг -5"},
    // Hand-made files that would leave the student at a dead "Далее".
    {"CurrentZero", [](QByteArray& b) { SetInt(b, 8, 0); }, "текущий шаг 0"},
    {"CurrentZeroNothingReached", [](QByteArray& b) { SetInt(b, 4, -1); SetInt(b, 8, 0); }, "текущий шаг 0"},
    {"StepCountZero", [](QByteArray& b) { SetInt(b, 0, 0); SetInt(b, 4, -1); SetInt(b, 8, -1); }, "число шагов 0"},
    {"CurrentBeyondTheNextStep", [](QByteArray& b) { SetInt(b, 8, 6); }, "текущий шаг 6"},
    {"TableColumnsAbove50", [](QByteArray& b) { SetInt(b, T3, 51); }, "таблица шага 3"},
    {"TableRowsNegative", [](QByteArray& b) { SetInt(b, T3 + 4, -1); }, "таблица шага 3"},
    {"LastTableRowsAbove50", [](QByteArray& b) { SetInt(b, 16 + 9 + 9 * Record + 4, 1000); }, "таблица шага 10"},
};

class MalformedWorkFile : public WorkFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(MalformedWorkFile, IsRefusedAndTheWorkStaysAsItWas)
{
    const BadFileCase& c = GetParam();
    TWorkInt good;
    // The name has to keep its 9 bytes, as the offsets in BadFiles count on them.
    FillWork(good, 6, QStringLiteral("Вариант 3"));
    const QString path = Path(QStringLiteral("плохой.раб"));
    good.SaveToPath(path);
    QByteArray bytes = ReadBytes(path);
    c.spoil(bytes);
    WriteBytes(path, bytes);

    TWorkInt w;
    // The work to be protected differs from the file in seed, name, step, Saved and record, so a
    // load that wrote a field before refusing the file would change the snapshot.
    FillWork(w, 7, QStringLiteral("мой вариант"));
    w.Current = 3;
    w.CurrentTable = w.Tables[3];
    w.Saved = false;
    w.SelfCheck = TSelfCheckRecord{true, QStringLiteral("Ким"), QStringLiteral("ХТ-21"), {{2, {1, true, false, true, {5.0}}}}};
    const QByteArray before = Snapshot(w);
    const QString message = LoadError(w, path);
    ASSERT_FALSE(message.isEmpty()) << "no error";
    // The message shows the path with the platform's own separators, so the test converts it the
    // same way.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.expectedWords))) << message.toStdString();
    EXPECT_EQ(Snapshot(w), before);
}

// The case names become part of the test names, so they have to be unique and made of plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedWorkFile, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A header claiming a 2 GB name in a file that really is that long (sparse):
// refused from the header, without reading the name into memory.
TEST_F(WorkFile, HugeFileWithAMatchingNameLengthIsRefusedUnread)
{
    const QString path = Path(QStringLiteral("огромный.раб"));
    TWorkInt good;
    FillWork(good, 12, QString());
    good.SaveToPath(path);
    // Sixteen bytes of a good file, so the name length set next is the one wrong field in the
    // header.
    QByteArray head = ReadBytes(path).left(16);
    SetInt(head, 12, 0x7FFFFFF0);
    {
        // The block around this file closes it before LoadError opens the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(head), 16);
        // The size agrees with the claimed name length, so a comparison with the file size alone
        // would find nothing wrong. The cast is needed: 16 + 0x7FFFFFF0 is 2147483648, one more
        // than a 32-bit int holds.
        ASSERT_TRUE(f.resize(16 + qint64(0x7FFFFFF0) + 10 * Record));
    }
    TWorkInt w;
    FillWork(w, 13, QStringLiteral("мой"));
    const QByteArray before = Snapshot(w);
    const QString message = LoadError(w, path);
    EXPECT_TRUE(message.contains(QStringLiteral("больше допустимой"))) << message.toStdString();
    EXPECT_EQ(Snapshot(w), before);
}

// The longest name a work may carry goes through save and load unchanged.
TEST_F(WorkFile, NameOfTheLargestAllowedLengthRoundTrips)
{
    const QString path = Path(QStringLiteral("длинный.раб"));
    TWorkInt w;
    // 1024 letters give 1024 bytes, the limit itself; the case NameLongerThanAnyFileName tests the
    // other side with 1025.
    FillWork(w, 14, QString(1024, QChar(0x0416)));   // "Ж" is one byte in Windows-1251
    w.SaveToPath(path);
    TWorkInt back;
    back.LoadFromPath(path);
    EXPECT_EQ(back.VariantName, w.VariantName);
}

// ---- The self-check record after the tables ------------------------------

// CRC-32 as zip has it, written here from its definition: the block's check
// sum must be the standard one a teacher's own script can compute.
quint32 StandardCrc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // Goes through quint8 because a char of 0x80 or more can be negative and would spread its
        // sign over the upper 24 bits of crc.
        crc ^= static_cast<quint8>(ch);
        // The low bit is shifted out first. 0u - (crc & 1u) is all ones when that bit is set and
        // zero otherwise, so the polynomial is mixed in just for a 1 bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A record with something in every field: names a spreadsheet or a shell
// would take for markup, a step right at once, one whose answer was shown,
// one still being entered.
TSelfCheckRecord SampleRecord()
{
    TSelfCheckRecord r;
    r.Student = QStringLiteral("Д'Артаньян \"Шарль\"; =1+1 «ёж»");
    r.Group = QStringLiteral("=ХТ-21;\tвечерняя");
    QList<double> means;
    for (int i = 0; i < 22; ++i)
        means << 7.25 + i * 0.5;
    // The damaged cases count on these steps: step 2 comes first with 22 values, and step 5
    // follows it, so renumbering the first one to 6 breaks the order. Changing them means going
    // through DamagedBlocks again.
    r.Steps.insert(2, {1, true, false, true, means});
    r.Steps.insert(5, {3, false, true, true, {-0.0, 1e-300, std::numeric_limits<double>::infinity()}});
    r.Steps.insert(10, {2, false, false, false, {1.909, 1}});
    return r;
}

// Where the block starts in a file: after the header, the name and the tables.
qint64 BlockAt(const QByteArray& file) { return 16 + Int(file, 12) + 10 * Record; }

// Recomputes the block's check sum after a test changed the block on purpose.
void Reseal(QByteArray& file)
{
    // The payload length is read from the block itself, so a case that spoils that field cannot be
    // resealed: the sum would be taken over the wrong bytes.
    const qint64 at = BlockAt(file);
    const qint32 payload = Int(file, at + 12);
    // The sum covers the 16 bytes of tag, version and length as well as the payload, and lies
    // right behind them.
    qToLittleEndian<quint32>(StandardCrc32(file.mid(at, 16 + payload)), file.data() + at + 16 + payload);
}

// The payload offset of the first step of SampleRecord's block.
qint64 FirstStepAt(const QByteArray& file)
{
    // The payload holds the record's marks, the student's length and bytes, the group's length and
    // bytes, the number of steps, then the steps. The last 4 added below skips that number, which
    // is why cases find it at FirstStepAt - 4. The result counts from the start of the file and
    // depends on both lengths, so it has to be taken before they are spoiled.
    const qint64 student = BlockAt(file) + 16 + 4;
    const qint64 group = student + 4 + Int(file, student);
    return group + 4 + Int(file, group) + 4;
}

TEST(SelfCheckRecord, ReadsBackWhatItWrote)
{
    struct Case { const char* name; TSelfCheckRecord record; };
    TSelfCheckRecord off;
    off.Enabled = false;
    TSelfCheckRecord marked;
    marked.Student = QChar(0xFEFF) + QStringLiteral("Ким");   // pasted with a byte-order mark
    // The zero in the middle shows that a name is read by its length and not up to a terminator.
    marked.Group = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    TSelfCheckRecord longest;
    // Both names fill the limit exactly, counted in UTF-8 bytes: half as many letters of two bytes
    // here, a quarter as many characters of four bytes in the group.
    longest.Student = QString(TSelfCheckRecord::MaxTextBytes / 2, QChar(0x0416)); // "Ж", two bytes in UTF-8
    longest.Group = QStringLiteral("😀").repeated(TSelfCheckRecord::MaxTextBytes / 4);
    TSelfCheckRecord every;
    // The first two flags vary from step to step, so a mix-up between them would show: step 2 gets
    // true and false, step 3 false and true.
    for (int step = TSelfCheckRecord::FirstStep; step <= TSelfCheckRecord::LastStep; ++step)
        every.Steps.insert(step, {step, step % 2 == 0, step % 3 == 0, true,
                                  QList<double>(TSelfCheckRecord::MaxEntered, step / 7.0)});
    const Case cases[] = {
        {"nothing yet", TSelfCheckRecord{}},
        {"switched off", off},
        {"odd names and three steps", SampleRecord()},
        {"a byte-order mark and a zero in the names", marked},
        {"longest names", longest},
        {"every step with every value", every},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = c.record.ToBytes();
        QString why;
        const std::optional<TSelfCheckRecord> back = TSelfCheckRecord::FromBytes(bytes, &why);
        // An assertion that stops the test, since the next checks dereference the result.
        ASSERT_TRUE(back.has_value()) << c.name << ": " << why.toStdString();
        EXPECT_EQ(*back, c.record) << c.name;
        // Equal doubles may still differ in their bits (-0.0): the bytes tell.
        EXPECT_EQ(back->ToBytes(), bytes) << c.name;
        EXPECT_LE(bytes.size(), TSelfCheckRecord::MaxBlockBytes) << c.name;
    }
    // The largest record the limits allow is the largest block there is.
    TSelfCheckRecord largest = every;
    largest.Student = longest.Student;
    largest.Group = longest.Student;
    // Compared for equality and not as an upper bound, so the constant has to be changed together
    // with a text limit, a value limit or the layout.
    EXPECT_EQ(largest.ToBytes().size(), TSelfCheckRecord::MaxBlockBytes);
}

// Beyond the limits the block is cut, never left unreadable: a name at a
// character boundary, the values of a step to the limit, steps without a form.
TEST(SelfCheckRecord, WhatGoesBeyondTheLimitsIsCutAndStillReads)
{
    TSelfCheckRecord big;
    // One byte over the limit: 1 for the "a" and 2 for each letter. A cut at the limit would split
    // the last letter, so that letter goes whole and MaxTextBytes / 2 - 1 of them remain.
    big.Student = QLatin1Char('a') + QString(TSelfCheckRecord::MaxTextBytes / 2, QChar(0x0416));
    // Steps 1 and 11 are outside the range. ToBytes has to leave them out, because FromBytes
    // refuses a whole block over one such number.
    big.Steps.insert(1, {1, true, false, true, {}});
    big.Steps.insert(4, {2, true, false, true, QList<double>(TSelfCheckRecord::MaxEntered + 6, 0.5)});
    big.Steps.insert(11, {1, true, false, true, {}});
    QString why;
    const std::optional<TSelfCheckRecord> back = TSelfCheckRecord::FromBytes(big.ToBytes(), &why);
    ASSERT_TRUE(back.has_value()) << why.toStdString();
    EXPECT_EQ(back->Student, QLatin1Char('a') + QString(TSelfCheckRecord::MaxTextBytes / 2 - 1, QChar(0x0416)));
    EXPECT_EQ(back->Steps.keys(), QList<int>{4});
    EXPECT_EQ(back->Steps.value(4).Entered, QList<double>(TSelfCheckRecord::MaxEntered, 0.5));
}

TEST_F(WorkFile, WorksWithoutARecordKeepTheirBytes)
{
    // Files the program wrote before the record existed open without one
    // and save back to the very same bytes.
    for (const char* seed : {"fresh-before-first-step", "solved-variant-01"}) {
        const QByteArray old = ReadBytes(SourceDir() + QStringLiteral("/tests/fuzz/corpus/work_file/") + QLatin1String(seed));
        // Stops at a corpus file that could not be read; as an empty work file it would fail
        // further on with a less telling message.
        ASSERT_FALSE(old.isEmpty()) << seed;
        const QString path = Path(QStringLiteral("старая.раб"));
        WriteBytes(path, old);
        TWorkInt w;
        // Left over from an earlier work, as it were: a file without a block has to clear the
        // record, or the next save would append it to this file.
        w.SelfCheck = SampleRecord();
        w.SelfCheckProblem = QStringLiteral("прежняя");
        ASSERT_EQ(LoadError(w, path), QString()) << seed;
        EXPECT_FALSE(w.SelfCheck.has_value()) << seed;
        EXPECT_TRUE(w.SelfCheckProblem.isEmpty()) << seed;
        w.SaveToPath(Path(QStringLiteral("снова.раб")));
        EXPECT_EQ(ReadBytes(Path(QStringLiteral("снова.раб"))), old) << seed;
    }
}

TEST_F(WorkFile, ARecordFollowsTheTablesAndReadsBack)
{
    TWorkInt w;
    FillWork(w, 20, QStringLiteral("Вариант 3"));
    w.SaveToPath(Path(QStringLiteral("без.раб")));
    const QByteArray without = ReadBytes(Path(QStringLiteral("без.раб")));
    // The same work is saved again with nothing but the record added, so the two files may differ
    // only by the block.
    w.SelfCheck = SampleRecord();
    w.SaveToPath(Path(QStringLiteral("с.раб")));
    const QByteArray with = ReadBytes(Path(QStringLiteral("с.раб")));

    // The ten tables stay where the format puts them: a reader of the tables
    // alone reads the same work.
    ASSERT_GT(with.size(), without.size());
    EXPECT_EQ(with.left(without.size()), without);
    // Then the block: tag, version 1, payload length, payload, CRC-32.
    const QByteArray block = with.mid(without.size());
    EXPECT_EQ(block.left(8), QByteArray("KALMSELF"));
    EXPECT_EQ(Int(block, 8), 1);
    // 20 bytes surround the payload: 8 of tag, 4 of version, 4 of length and 4 of check sum.
    EXPECT_EQ(Int(block, 12), block.size() - 20);
    EXPECT_EQ(qFromLittleEndian<quint32>(block.constData() + block.size() - 4), StandardCrc32(block.chopped(4)));
    EXPECT_EQ(StandardCrc32("123456789"), 0xCBF43926u) << "the standard check value";

    // A damaged record read before leaves nothing behind.
    TWorkInt back;
    back.SelfCheckProblem = QStringLiteral("прежняя");
    back.SelfCheckDamage = QStringLiteral("прежняя");
    ASSERT_EQ(LoadError(back, Path(QStringLiteral("с.раб"))), QString());
    ASSERT_TRUE(back.SelfCheck.has_value());
    EXPECT_EQ(*back.SelfCheck, SampleRecord());
    // The step still being entered is not counted, which leaves 2 of the three; step 2 was right
    // at once, and step 5 had its answer shown.
    EXPECT_EQ(back.SelfCheck->Summary(), QStringLiteral("самопроверка: 1 из 2 с первой попытки, ответов показано 1"));
    EXPECT_TRUE(back.SelfCheckProblem.isEmpty());
    EXPECT_TRUE(back.SelfCheckDamage.isEmpty());
    back.SaveToPath(Path(QStringLiteral("снова.раб")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("снова.раб"))), with);
}

// A block written by hand from the layout in README (Python's struct and
// zlib.crc32), after a work the tool solved: the program reads what the
// layout promises.
TEST_F(WorkFile, ARecordWrittenFromTheLayoutReads)
{
    const QString path = Path(QStringLiteral("руками.раб"));
    WriteBytes(path, ReadBytes(SourceDir() + QStringLiteral("/tests/fuzz/corpus/work_file/solved-with-self-check")));
    TWorkInt w;
    ASSERT_EQ(LoadError(w, path), QString());
    EXPECT_TRUE(w.SelfCheckProblem.isEmpty()) << w.SelfCheckProblem.toStdString();
    ASSERT_TRUE(w.SelfCheck.has_value());
    EXPECT_TRUE(w.SelfCheck->Enabled);
    EXPECT_EQ(w.SelfCheck->Student, QStringLiteral("Иванов И. И."));
    EXPECT_EQ(w.SelfCheck->Group, QStringLiteral("ХТ-21"));
    // The extra parentheses keep the comma inside the template braces from splitting the macro's
    // arguments.
    EXPECT_EQ(w.SelfCheck->Steps.keys(), (QList<int>{2, 4, 10}));
    EXPECT_EQ(w.SelfCheck->Steps.value(4), (TSelfCheckStep{3, false, true, true, {7.933, 0.492, -0.014}}));
    EXPECT_EQ(w.SelfCheck->Summary(), QStringLiteral("самопроверка: 1 из 2 с первой попытки, ответов показано 1"));
    EXPECT_EQ(w.VariantName, QStringLiteral("Вариант 01"));
}

struct DamagedBlockCase {
    const char* name;
    std::function<void(QByteArray&)> spoil;   // on a file whose block is SampleRecord's
    // Part of the text expected in SelfCheckDamage; it tells which check found the fault.
    const char* reason;
};

// Without Reseal a changed payload would stop at the check sum and its fields would not be looked
// at. ValuesBeyondTheBlock claims 64 values, 512 bytes, where 248 are left: 176 of step 2, 40 of
// step 5 and 32 of step 10. TooManySteps claims 10, though steps 2 to 10 are nine.
// FewerStepsThanWritten claims 2 of three, so step 10 is left over. LongerThanAnyRecord has no tag
// either, yet the message must speak of the length, so the size is judged before the tag.
const DamagedBlockCase DamagedBlocks[] = {
    {"OneStrayByte", [](QByteArray& b) { b.truncate(BlockAt(b)); b.append('\0'); }, "короче своего заголовка"},
    {"CutInTheTag", [](QByteArray& b) { b.truncate(BlockAt(b) + 5); }, "короче своего заголовка"},
    {"CutInThePayload", [](QByteArray& b) { b.chop(30); }, "обрывается"},
    {"LastByteMissing", [](QByteArray& b) { b.chop(1); }, "обрывается"},
    {"FlippedBitInTheName", [](QByteArray& b) { b[BlockAt(b) + 16 + 9] = char(b[BlockAt(b) + 16 + 9] ^ 0x04); }, "контрольная сумма"},
    {"FlippedBitInAValue", [](QByteArray& b) { b[b.size() - 10] = char(b[b.size() - 10] ^ 0x01); }, "контрольная сумма"},
    {"FlippedBitInTheSum", [](QByteArray& b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 0x80); }, "контрольная сумма"},
    {"WrongTag", [](QByteArray& b) { b[BlockAt(b)] = 'X'; }, "нет метки"},
    {"TextInsteadOfABlock", [](QByteArray& b) { b.truncate(BlockAt(b)); b += "Самопроверка: всё верно!"; }, "нет метки"},
    {"UnknownVersion", [](QByteArray& b) { SetInt(b, BlockAt(b) + 8, 2); }, "неизвестная версия записи 2"},
    {"NegativeLength", [](QByteArray& b) { SetInt(b, BlockAt(b) + 12, -1); }, "длина записи -1 байт"},
    {"AbsurdLength", [](QByteArray& b) { SetInt(b, BlockAt(b) + 12, 0x7FFFFFFF); }, "длина записи 2147483647 байт"},
    {"JunkAfterTheBlock", [](QByteArray& b) { b += "x"; }, "лишние байты (1)"},
    {"TheBlockTwice", [](QByteArray& b) { b += b.mid(BlockAt(b)); }, "лишние байты"},
    {"LongerThanAnyRecord",
     [](QByteArray& b) { b.truncate(BlockAt(b)); b += QByteArray(TSelfCheckRecord::MaxBlockBytes + 1, 'x'); }, "длиннее"},
    // Sealed with a right check sum: the fields themselves are checked.
    {"StepNumberOutOfRange", [](QByteArray& b) { SetInt(b, FirstStepAt(b), 11); Reseal(b); }, "номер шага 11"},
    {"StepBeforeTheFirst", [](QByteArray& b) { SetInt(b, FirstStepAt(b), 1); Reseal(b); }, "номер шага 1"},
    {"StepsOutOfOrder", [](QByteArray& b) { SetInt(b, FirstStepAt(b), 6); Reseal(b); }, "не по порядку"},
    {"NegativeAttempts", [](QByteArray& b) { SetInt(b, FirstStepAt(b) + 4, -3); Reseal(b); }, "число попыток шага 2"},
    {"UnknownStepMarks", [](QByteArray& b) { SetInt(b, FirstStepAt(b) + 8, 8); Reseal(b); }, "неизвестные отметки шага 2"},
    {"TooManyValues", [](QByteArray& b) { SetInt(b, FirstStepAt(b) + 12, 65); Reseal(b); }, "число значений шага 2 (65)"},
    {"ValuesBeyondTheBlock", [](QByteArray& b) { SetInt(b, FirstStepAt(b) + 12, 64); Reseal(b); }, "выходят за пределы записи"},
    {"NameBeyondTheBlock", [](QByteArray& b) { SetInt(b, BlockAt(b) + 20, 1000); Reseal(b); }, "выходит за пределы записи"},
    {"NameLongerThanAllowed", [](QByteArray& b) { SetInt(b, BlockAt(b) + 20, 5000); Reseal(b); }, "«Студент» 5000 байт"},
    {"NameNotUtf8", [](QByteArray& b) { b[BlockAt(b) + 24] = char(0xFF); Reseal(b); }, "не является текстом UTF-8"},
    {"TooManySteps", [](QByteArray& b) { SetInt(b, FirstStepAt(b) - 4, 10); Reseal(b); }, "число шагов 10"},
    {"FewerStepsThanWritten", [](QByteArray& b) { SetInt(b, FirstStepAt(b) - 4, 2); Reseal(b); }, "лишние данные"},
    {"UnknownRecordMarks", [](QByteArray& b) { SetInt(b, BlockAt(b) + 16, 3); Reseal(b); }, "неизвестные отметки записи"},
};

class DamagedSelfCheckBlock : public WorkFile, public ::testing::WithParamInterface<DamagedBlockCase> {};

// The work opens with its tables and without the record, and says why; saved
// again, it is the work without a record.
TEST_P(DamagedSelfCheckBlock, OpensTheWorkWithoutItsRecordAndSaysSo)
{
    const DamagedBlockCase& c = GetParam();
    TWorkInt good;
    FillWork(good, 21, QStringLiteral("Вариант 3"));
    // The table a load will choose for this step, so that the snapshot below can match the loaded
    // work.
    good.CurrentTable = good.Tables[good.Current];
    good.SaveToPath(Path(QStringLiteral("без.раб")));
    const QByteArray without = ReadBytes(Path(QStringLiteral("без.раб")));
    // Taken after the save, which sets Saved, and before the record is added: the state the
    // damaged file has to open in.
    const QByteArray tables = Snapshot(good);
    good.SelfCheck = SampleRecord();
    const QString path = Path(QStringLiteral("испорчена.раб"));
    good.SaveToPath(path);
    QByteArray bytes = ReadBytes(path);
    c.spoil(bytes);
    ASSERT_EQ(bytes.left(without.size()), without) << "the case spoils the block only";
    WriteBytes(path, bytes);

    TWorkInt w;
    FillWork(w, 22, QStringLiteral("другая"));
    // A record is already there, so finding none afterwards proves that the load removed it.
    w.SelfCheck = SampleRecord();
    w.Saved = false;
    ASSERT_EQ(LoadError(w, path), QString());
    EXPECT_FALSE(w.SelfCheck.has_value());
    EXPECT_TRUE(w.SelfCheckProblem.startsWith(QStringLiteral("Запись самопроверки в файле повреждена (")))
        << w.SelfCheckProblem.toStdString();
    EXPECT_TRUE(w.SelfCheckProblem.endsWith(QStringLiteral("), поэтому работа открыта без неё.")))
        << w.SelfCheckProblem.toStdString();
    EXPECT_TRUE(w.SelfCheckDamage.contains(QString::fromUtf8(c.reason))) << w.SelfCheckDamage.toStdString();
    // SelfCheckDamage holds the bare reason, and SelfCheckProblem the full sentence around it.
    EXPECT_TRUE(w.SelfCheckProblem.contains(w.SelfCheckDamage));
    // The snapshot of the good work was taken without a problem text, so it has to go before the
    // two are compared.
    w.SelfCheckProblem.clear();
    EXPECT_EQ(Snapshot(w), tables) << "the tables and the steps as saved";

    w.SaveToPath(Path(QStringLiteral("снова.раб")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("снова.раб"))), without);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSelfCheckBlock, ::testing::ValuesIn(DamagedBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Devices and failed writes -------------------------------------------

TEST_F(WorkFile, DevicesThatCannotBeUsedRaiseTheirTexts)
{
    struct Case { const char* name; std::function<void(TWorkInt&)> act; const char* text; };
    // The directory is missing too, so the one path serves for a failed open and a failed save.
    const QString missing = Path(QStringLiteral("нет/такого.раб"));
    // The text depends on the kind of failure and not on the direction: a device that is null or
    // closed gives the first one, a path that cannot be opened the second, for loading and saving
    // alike.
    const Case cases[] = {
        {"load from no device", [](TWorkInt& w) { w.LoadFromFile(nullptr); }, "Невозможно прочесть данные из файла."},
        {"save to no device", [](TWorkInt& w) { w.SaveToFile(nullptr); }, "Невозможно прочесть данные из файла."},
        {"load from a closed file", [&](TWorkInt& w) { QFile f(missing); w.LoadFromFile(&f); }, "Невозможно прочесть данные из файла."},
        {"open a missing file", [&](TWorkInt& w) { w.LoadFromPath(missing); },
         "Невозможно создать файл: возможно, диск переполнен или нет доступа на запись."},
        {"save into a missing directory", [&](TWorkInt& w) { w.SaveToPath(missing); },
         "Невозможно создать файл: возможно, диск переполнен или нет доступа на запись."},
    };
    for (const Case& c : cases) {
        TWorkInt w;
        FillWork(w, 8, QStringLiteral("в"));
        // False beforehand, so a failed save that still marked the work as saved would change the
        // snapshot.
        w.Saved = false;
        const QByteArray before = Snapshot(w);
        QString message;
        try {
            c.act(w);
        } catch (const EKalmira& e) {
            message = e.Message;
        }
        EXPECT_EQ(message, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(Snapshot(w), before) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

#ifdef Q_OS_LINUX
TEST_F(WorkFile, SaveToAFullDeviceReportsTheError)
{
    // On Linux this device opens for writing but fails writes with ENOSPC, which stands for a full
    // disk without filling one.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    TWorkInt w;
    FillWork(w, 9, QStringLiteral("в"));
    // True beforehand, so the last check shows that a failed SaveToFile clears the flag.
    w.Saved = true;
    QString message;
    try {
        w.SaveToFile(&full);
    } catch (const EKalmira& e) {
        message = e.Message;
    }
    EXPECT_TRUE(message.contains(QStringLiteral("/dev/full"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("диск переполнен"))) << message.toStdString();
    EXPECT_FALSE(w.Saved);
}

// A file size limit makes the temporary file's writes fail part-way, as a
// full disk would.
TEST_F(WorkFile, FailedSaveLeavesTheOldFileIntact)
{
    const QString path = Path(QStringLiteral("итоги.раб"));
    TWorkInt old;
    FillWork(old, 10, QStringLiteral("старый"));
    old.SaveToPath(path);
    const QByteArray oldBytes = ReadBytes(path);

    TWorkInt w;
    FillWork(w, 11, QStringLiteral("новый"));
    w.Saved = false;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write fails with EFBIG and the save can report it, so this has to come before the limit
    // is set.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The work needs 16 + 5 + 208160 = 208181 bytes, so 50000 lets a part through and ends within
    // the third table. The hard limit stays as it is, since a process without privileges could not
    // raise it again.
    small.rlim_cur = 50000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        w.SaveToPath(path);
    } catch (const EKalmira& e) {
        message = e.Message;
    }
    // Limit and handler belong to the whole process, so both are put back before the checks,
    // whether or not the save raised an error.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_FALSE(w.Saved);
    EXPECT_EQ(ReadBytes(path), oldBytes);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("итоги.раб")})
        << "no temporary file is left behind";
}
#endif

} // namespace
