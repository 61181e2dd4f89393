/*
 * Checks that a copy of unsaved work survives the end of a program and can be found, restored or
 * removed by the next one. A copy, its note and its lock sit in one folder and share a base name,
 * differing in their ending. Most tests fill a work from a seed, let one store keep it and go out
 * of scope without discarding, then open a second store on the same folder and look at what it
 * finds. That folder and the lock files are the only state the stores share, so the order in which
 * stores are created, discarded and destroyed is what a test sets up. Fixture tests each get their
 * own temporary directory.
 */
#include "NavWork.h"
#include "core/base/KalError.h"
#include "core/work/Recovery.h"
#include "core/work/Work_Int_Unit.h"
#include "core/tables/StepTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <memory>
#include <random>

namespace {

// A work on the given step of ten with something in every table.
void FillWork(TWorkInt& w, unsigned seed, const QString& variant, int step = 8)
{
    // The same seed gives the same tables in every run, so a failure can be repeated. Tests that
    // must tell two works apart pass different seeds.
    std::mt19937_64 rnd(seed);
    w.TaskCount = 10;
    w.Reached = step;
    w.Current = step;
    w.VariantName = variant;
    // The tables are numbered from 1, so index 0 is not touched here or in Snapshot.
    for (int i = 1; i <= 10; ++i) {
        TStepTable& t = *w.Tables[i];
        // Column and row counts run from 0 to 50, so a table with a count of zero can occur too.
        t.ColCount = static_cast<qint32>(rnd() % 51);
        t.RowCount = static_cast<qint32>(rnd() % 51);
        // Every cell is filled, whatever the counts say. Dividing by 7 gives values such as 1/7
        // with no finite binary or decimal form, so a copy that rounded its numbers would show up
        // as a difference.
        for (auto& col : t.Cells)
            for (double& v : col)
                v = static_cast<double>(rnd() % 100000) / 7.0;
    }
}

// Everything of the work a recovery copy carries.
QByteArray Snapshot(const TWorkInt& w)
{
    // Saved and SelfCheck are not part of the result; tests that care about them compare them
    // separately. The commas keep neighbouring numbers apart, so 1 and 08 cannot read like 10 and
    // 8.
    QByteArray b = QByteArray::number(w.TaskCount) + ',' + QByteArray::number(w.Reached) + ','
                   + QByteArray::number(w.Current) + ',' + w.VariantName.toUtf8() + ',';
    for (int i = 1; i <= 10; ++i)
        b += w.Tables[i]->ToBytes();
    return b;
}

// The work file of the work as saving it gives (marks the work saved).
QByteArray SavedBytes(TWorkInt& w)
{
    // Written to memory, so the expected bytes come from the same SaveToFile as a real work file.
    // Because the call changes Saved, a test has to check that flag before it calls this.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    w.SaveToFile(&buffer);
    return buffer.data();
}

// Swaps the four characters of the ending: "x.раб" becomes "x.lock". The path must end in ".раб",
// as the last four characters are cut without looking at them.
QString LockPathOf(const QString& workPath)
{
    return workPath.chopped(QStringLiteral(".раб").size()) + QStringLiteral(".lock");
}

QString NotePathOf(const QString& workPath)
{
    return workPath.chopped(QStringLiteral(".раб").size()) + QStringLiteral(".ini");
}

// Runs f and returns the text of the EKalmira it throws, or an empty string if it throws none. An
// expected text that is itself empty would therefore also match a call that succeeded. Other
// exception types pass through and fail the test.
QString Message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EKalmira& e) {
        return e.Message;
    }
    return QString();
}

// The aliases further down are this same class under other names; they only sort the tests into
// separately named suites.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a path that
        // has no directory behind it.
        ASSERT_TRUE(Tmp.isValid());
        // Below a data directory that does not exist yet: made on demand.
        Folder = Tmp.path() + QStringLiteral("/данные/Восстановление");
    }

    // Hidden files are listed as well, so a leftover that a plain listing would miss still makes a
    // comparison with the empty list fail. A folder that does not exist gives an empty list.
    QStringList Files() const { return QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A program that kept the work and ended without discarding its copy:
    // the copy and note stay, the lock went with the program.
    QString LeftBehind(TWorkInt& w, const QString& origin = QString())
    {
        // The store is local on purpose: its destructor at the end of the function releases the
        // lock, while the path has already been copied into the return value.
        TRecoveryStore program(Folder);
        program.Keep(w, origin);
        return program.WorkPath();
    }

    // Deletes the directory and everything in it when the fixture is destroyed.
    QTemporaryDir Tmp;
    QString Folder;
};

// ---- Keeping a copy ---------------------------------------------------------

using RecoveryKeep = RecoveryTest;

TEST_F(RecoveryKeep, TheCopyIsTheWorkFileAndTheWorkStaysAsSavedAsItWas)
{
    // Both values are needed: a Keep that always cleared or always set the flag would pass one
    // round and fail the other.
    for (const bool saved : {false, true}) {
        TWorkInt w;
        FillWork(w, 1, QStringLiteral("Вариант 07"));
        w.Saved = saved;
        TRecoveryStore store(Folder);
        // Looking for copies must cope with a folder that is not there and must not create it,
        // which the next line checks.
        EXPECT_TRUE(store.Found().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Folder)) << "made before anything is kept";
        store.Keep(w, QStringLiteral("/home/студент/итоги.раб"));
        // This has to come before SavedBytes below, which marks the work saved and would hide a
        // change made by Keep.
        EXPECT_EQ(w.Saved, saved) << "keeping a copy is no saving";

        TWorkInt back;
        back.LoadFromPath(store.WorkPath());
        EXPECT_EQ(Snapshot(back), Snapshot(w));
        EXPECT_EQ(ReadBytes(store.WorkPath()), SavedBytes(w)) << "saved " << saved;
        store.Discard();
        // Removes the data directory so that the second round starts without a folder again;
        // otherwise the check that nothing is made early would fail.
        QDir(Tmp.path() + QStringLiteral("/данные")).removeRecursively();
    }
}

TEST_F(RecoveryKeep, AgainReplacesTheOneCopy)
{
    TRecoveryStore store(Folder);
    TWorkInt w;
    FillWork(w, 2, QStringLiteral("Вариант 1"), 3);
    store.Keep(w, QString());
    // Other contents and another step, so the comparison at the end shows that the second Keep won
    // and the first copy is not what remained.
    FillWork(w, 3, QStringLiteral("Вариант 1"), 8);
    store.Keep(w, QString());

    // The filter matches anywhere in the name, so a leftover such as "x.раб.tmp" would be counted
    // too and make this 2.
    EXPECT_EQ(Files().filter(QStringLiteral(".раб")).size(), 1) << Files().join(' ').toStdString();
    EXPECT_EQ(Files().filter(QStringLiteral(".ini")).size(), 1) << Files().join(' ').toStdString();
    TWorkInt back;
    back.LoadFromPath(store.WorkPath());
    EXPECT_EQ(Snapshot(back), Snapshot(w));
}

TEST_F(RecoveryKeep, DiscardLeavesNothingOfTheProgram)
{
    {
        TRecoveryStore store(Folder);
        TWorkInt w;
        FillWork(w, 4, QStringLiteral("Вариант 2"));
        store.Keep(w, QString());
        store.Discard();
        // Checked while the store still exists, so the lock must be gone through Discard itself
        // and not through the destructor.
        EXPECT_EQ(Files(), QStringList());
    }
    EXPECT_TRUE(TRecoveryStore(Folder).Found().isEmpty());
}

TEST_F(RecoveryKeep, TwoProgramsKeepTwoCopies)
{
    TWorkInt wa, wb;
    FillWork(wa, 5, QStringLiteral("Вариант A"), 4);
    FillWork(wb, 6, QStringLiteral("Вариант B"), 9);
    // Two stores in one process stand for two programs: each has its own file names even though
    // folder and process are the same.
    TRecoveryStore a(Folder), b(Folder);
    a.Keep(wa, QString());
    b.Keep(wb, QString());
    ASSERT_NE(a.WorkPath(), b.WorkPath());
    a.Discard();

    EXPECT_FALSE(QFileInfo::exists(a.WorkPath()));
    TWorkInt back;
    back.LoadFromPath(b.WorkPath());
    EXPECT_EQ(Snapshot(back), Snapshot(wb)) << "the other program's copy is its own";
}

// A copy that cannot be written says so, and the work still counts as unsaved
// (saving it into memory first marks it saved).
TEST_F(RecoveryKeep, AFailedWriteRaisesAndLeavesTheWorkUnsaved)
{
    const QString data = Tmp.path() + QStringLiteral("/данные");
    struct Case {
        const char* name;
        // Puts the obstacle in place after the store is constructed and before Keep, since the
        // second case needs the store's path.
        std::function<void(TRecoveryStore&)> block;
        const char* words;
    };
    // The first case puts a plain file where the data directory should be, so the folder below it
    // cannot be made. The second makes a directory at the copy's own path, so the folder is fine
    // and the writing of the file fails.
    const Case cases[] = {
        {"FolderUnderAFile", [&](TRecoveryStore&) { WriteBytes(data, "x"); },
         "Не удалось создать папку для копий восстановления"},
        {"CopyPathIsAFolder", [](TRecoveryStore& s) { QDir().mkpath(s.WorkPath()); },
         "Не удалось записать копию для восстановления"},
    };
    for (const Case& c : cases) {
        // The obstacle of the last round may be a file or a directory. The first call removes the
        // one, the second the other, and the call that does not apply changes nothing.
        QFile::remove(data);
        QDir(data).removeRecursively();
        TRecoveryStore store(Folder);
        c.block(store);
        TWorkInt w;
        FillWork(w, 7, QStringLiteral("Вариант 3"));
        w.Saved = false;
        const QString message = Message([&] { store.Keep(w, QString()); });
        // Only the beginning is compared, which leaves room for details after it.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.words))) << c.name << ": " << message.toStdString();
        EXPECT_FALSE(w.Saved) << c.name;
    }
}

// ---- Which copies are offered -----------------------------------------------

using RecoveryFound = RecoveryTest;

TEST_F(RecoveryFound, TheNoteGivesOriginTimeAndSummary)
{
    // Paths that could upset a note written as lines of key=value: none at all, an equals sign, a
    // backslash followed by the letter n, which must not turn into a line break, and real line
    // breaks.
    const QString origins[] = {
        QString(),
        QStringLiteral("/home/студент/Сохранения/итоги.раб"),
        QStringLiteral("/mnt/a=b/C:\\работы\\n.раб"),
        QStringLiteral("/tmp/две\nстроки\r.раб"),
    };
    for (const QString& origin : origins) {
        QDir(Folder).removeRecursively();
        TWorkInt w;
        FillWork(w, 8, QStringLiteral("Вариант 07"), 8);
        // The time must lie between two clock readings that have milliseconds. A note keeping
        // whole seconds would fail: a copy made at 12:00:00.250 would come back as 12:00:00,
        // earlier than this reading.
        const QDateTime before = QDateTime::currentDateTime();
        const QString path = LeftBehind(w, origin);
        const QDateTime after = QDateTime::currentDateTime();

        const QList<TRecoveryEntry> found = TRecoveryStore(Folder).Found();
        ASSERT_EQ(found.size(), 1);
        const TRecoveryEntry& e = found[0];
        EXPECT_EQ(e.WorkPath, path);
        EXPECT_EQ(e.Origin, origin);
        EXPECT_EQ(e.VariantName, QStringLiteral("Вариант 07"));
        EXPECT_EQ(e.Step, 8);
        EXPECT_EQ(e.StepCount, 10);
        EXPECT_TRUE(e.Time >= before && e.Time <= after) << e.Time.toString(Qt::ISODateWithMs).toStdString();
        // Passing the entry's own time as the present keeps both on one day, so the text has the
        // hour and minute without a date, even when the test runs around midnight.
        EXPECT_EQ(TRecoveryStore::Question(e, e.Time),
                  QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 8 из 10, %1. Восстановить?")
                      .arg(e.Time.toString(QStringLiteral("HH:mm"))));
    }
}

// How the lock of a program that is gone may look, and how a running one's does.
struct LockCase {
    const char* name;
    // Writes the lock file at path; own is the lock file this process writes.
    std::function<void(const QString& path, const QList<QByteArray>& own)> make;
    // Whether Found must list the copy with this lock beside it. An empty lock file dated an hour
    // back gives true, one dated now gives false.
    bool offered;
};

// Undoes the split in the lock test: "a" and "b" become "a\nb\n", with a line end after the last
// line too.
QByteArray Lines(const QList<QByteArray>& lines)
{
    QByteArray b;
    for (const QByteArray& l : lines)
        b += l + '\n';
    return b;
}

void WriteDated(const QString& path, const QByteArray& bytes, const QDateTime& time)
{
    WriteBytes(path, bytes);
    // The file is opened again because the time can only be set on an open file, and after writing
    // because writing would move it. ReadWrite keeps the contents, whereas WriteOnly alone would
    // empty the file. A failed assertion leaves this function only, not the calling test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// Qt's lock file holds the PID, the program, the host, the machine and the
// boot; a lock is stale when its process is gone or the machine rebooted.
// Killing a program is simulated by its lock file with a dead PID.
const LockCase LockCases[] = {
    {"Gone", [](const QString&, const QList<QByteArray>&) {}, true},
    // Linux PIDs stay below 2^22 (PID_MAX_LIMIT): this process never exists.
    {"ProcessDied",
     [](const QString& path, QList<QByteArray> own) {
         // 4194305 is 2^22 + 1, just past that limit. The other lines stay as this process wrote
         // them, so the dead PID alone has to make the lock stale.
         own[0] = "4194305";
         WriteBytes(path, Lines(own));
     },
     true},
    // A power cut: the PID may belong to a live process after the reboot.
    {"BeforeAReboot",
     [](const QString& path, QList<QByteArray> own) {
         // The PID line still names this living test process, so only the changed boot line can
         // mark the lock as stale.
         ASSERT_GE(own.size(), 5);
         own[4] = "00000000-0000-0000-0000-000000000000";
         WriteBytes(path, Lines(own));
     },
     true},
    {"ProgramRunning", [](const QString& path, const QList<QByteArray>& own) { WriteBytes(path, Lines(own)); },
     false},
    // A work kept open all afternoon: the lock's age says nothing.
    {"ProgramRunningForHours",
     [](const QString& path, const QList<QByteArray>& own) {
         // By default QLockFile takes a lock older than 30 seconds for stale even if its owner
         // lives. Five hours is far beyond that, so the case fails if the store relies on the
         // default.
         WriteDated(path, Lines(own), QDateTime::currentDateTime().addSecs(-5 * 3600));
     },
     false},
    // Cut off while being written: a live owner writes it at once, so only
    // an old one is given up.
    {"UnreadableOld", [](const QString& path, const QList<QByteArray>&) { WriteDated(path, {}, QDateTime::currentDateTime().addSecs(-3600)); }, true},
    {"UnreadableNew", [](const QString& path, const QList<QByteArray>&) { WriteDated(path, {}, QDateTime::currentDateTime()); }, false},
};

// Lets GoogleTest show the case by name; without it a failure would print the raw bytes of the
// struct.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class RecoveryLock : public RecoveryTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(RecoveryLock, DecidesWhetherTheCopyIsOffered)
{
    const LockCase& c = GetParam();
    TWorkInt w;
    FillWork(w, 9, QStringLiteral("Вариант 07"));
    const QString path = LeftBehind(w);
    QList<QByteArray> own;
    {
        // A real lock taken by this process supplies lines in the format of the Qt in use, with
        // the right host and boot. It lies outside Folder, so no store sees it, and it is read
        // while held because the file goes away when the probe is destroyed.
        QLockFile probe(Tmp.path() + QStringLiteral("/probe.lock"));
        ASSERT_TRUE(probe.tryLock(0));
        own = ReadBytes(Tmp.path() + QStringLiteral("/probe.lock")).split('\n');
        // The file ends in a line break, so split yields an empty last element: "1\nx\n" gives
        // "1", "x" and "". Dropping it lets Lines rebuild the same bytes.
        own.removeLast();
    }
    // Must follow LeftBehind, whose store took its own lock away when it ended. The bytes read
    // next are the state that looking has to preserve.
    c.make(LockPathOf(path), own);
    const QByteArray lockBefore = ReadBytes(LockPathOf(path));
    const QByteArray copyBefore = ReadBytes(path);

    const QList<TRecoveryEntry> found = TRecoveryStore(Folder).Found();
    if (c.offered) {
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].WorkPath, path);
    } else {
        EXPECT_TRUE(found.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(LockPathOf(path))) << "the running program's lock is left alone";
        EXPECT_EQ(ReadBytes(LockPathOf(path)), lockBefore);
    }
    EXPECT_EQ(ReadBytes(path), copyBefore) << "looking changes no copy";
    EXPECT_TRUE(QFileInfo::exists(NotePathOf(path)));
}

INSTANTIATE_TEST_SUITE_P(RecoveryCases, RecoveryLock, ::testing::ValuesIn(LockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program, running at the same time, holds its lock: its copy is
// neither offered nor taken, until it ends without discarding it.
TEST_F(RecoveryFound, ARunningProgramsCopyIsItsOwn)
{
    TWorkInt w;
    FillWork(w, 10, QStringLiteral("Вариант 5"));
    // Held by pointer so that the test can end this program at a chosen moment further down.
    auto running = std::make_unique<TRecoveryStore>(Folder);
    running->Keep(w, QString());
    const QString path = running->WorkPath();
    const QByteArray copy = ReadBytes(path);

    TRecoveryStore here(Folder);
    EXPECT_TRUE(here.Found().isEmpty());
    // Built by hand because Found does not give this entry. It shows that Restore and Remove check
    // the lock themselves, as a program may have started between the looking and the choice.
    TRecoveryEntry e;
    e.WorkPath = path;
    e.NotePath = NotePathOf(path);
    TWorkInt mine;
    FillWork(mine, 11, QStringLiteral("мой"));
    const QByteArray mineBefore = Snapshot(mine);
    EXPECT_TRUE(Message([&] { here.Restore(e, mine); }).contains(QStringLiteral("занята другой запущенной программой")));
    EXPECT_EQ(Snapshot(mine), mineBefore);
    EXPECT_TRUE(Message([&] { here.Remove(e); }).contains(QStringLiteral("занята другой запущенной программой")));
    EXPECT_EQ(ReadBytes(path), copy);
    EXPECT_TRUE(QFileInfo::exists(NotePathOf(path)));
    EXPECT_TRUE(QFileInfo::exists(LockPathOf(path)));

    // The store goes without Discard, so only the lock disappears. The store that was refused
    // before now finds the copy without being created anew.
    running.reset();
    const QList<TRecoveryEntry> found = here.Found();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].WorkPath, path);
}

TEST_F(RecoveryFound, NewestFirst)
{
    TWorkInt w;
    const QDateTime base = QDateTime(QDate(2024, 5, 3), QTime(9, 0));
    struct Copy {
        int minutes;       // after base
        bool note;
        QString path;
    } copies[] = {{30, true, {}}, {90, false, {}}, {10, true, {}}, {60, true, {}}};
    for (int i = 0; i < 4; ++i) {
        FillWork(w, 20 + i, QStringLiteral("Вариант %1").arg(i));
        Copy& c = copies[i];
        c.path = LeftBehind(w);
        const QDateTime t = base.addSecs(c.minutes * 60);
        if (c.note) {
            QByteArray note = ReadBytes(NotePathOf(c.path));
            const qsizetype at = note.indexOf("Time=");
            ASSERT_GE(at, 0) << note.toStdString();
            // Replaces the line from "Time=" up to its line break. The time is written in UTC, yet
            // the comparison below uses local times; it holds because QDateTime compares moments,
            // not their spelling.
            note.replace(at, note.indexOf('\n', at) - at, "Time=" + t.toUTC().toString(Qt::ISODateWithMs).toUtf8());
            WriteBytes(NotePathOf(c.path), note);
        } else {
            // Without a note the copy's own time counts.
            QFile::remove(NotePathOf(c.path));
            WriteDated(c.path, ReadBytes(c.path), t);
        }
    }
    const QList<TRecoveryEntry> found = TRecoveryStore(Folder).Found();
    ASSERT_EQ(found.size(), 4);
    // Indexes into copies by falling time: 90, 60, 30 and 10 minutes after 9:00, which is 10:30,
    // 10:00, 9:30 and 9:10. The 90 belongs to the copy without a note, so times from both sources
    // are sorted together.
    const int order[] = {1, 3, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found[i].WorkPath, copies[order[i]].path) << i;
        EXPECT_EQ(found[i].Time, base.addSecs(copies[order[i]].minutes * 60)) << i;
    }
}

TEST_F(RecoveryFound, IgnoresWhatIsNoCopy)
{
    TWorkInt w;
    FillWork(w, 12, QStringLiteral("Вариант 1"));
    const QString path = LeftBehind(w);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A student's own work file put here, notes and locks without a copy,
    // a folder with a copy's name, a damaged copy set aside.
    const QStringList strays = {
        QStringLiteral("итоги.раб"), QStringLiteral("заметки.txt"), id + QStringLiteral(".ini"),
        id + QStringLiteral(".lock"), id + QStringLiteral(".раб.повреждена"), QStringLiteral(".раб"),
    };
    // All strays get the bytes of a valid copy, so their contents give no reason to reject them
    // and the name has to decide.
    for (const QString& name : strays)
        WriteBytes(Folder + QLatin1Char('/') + name, ReadBytes(path));
    const QString dirCopy = Folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
                            + QStringLiteral(".раб");
    // Here the name fits and only the kind of entry tells it from a copy.
    QDir().mkpath(dirCopy);

    const QList<TRecoveryEntry> found = TRecoveryStore(Folder).Found();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].WorkPath, path);
    for (const QString& name : strays)
        EXPECT_TRUE(QFileInfo::exists(Folder + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(dirCopy).isDir());
}

// A note that is gone, unreadable or a step behind the copy (a crash between
// writing the two): the copy is still offered, with what its header says.
TEST_F(RecoveryFound, TheCopyItselfGivesTheSummary)
{
    struct Case {
        const char* name;
        std::function<void(const QString& note, const QByteArray& earlier)> spoil;
        QString origin;
    };
    const Case cases[] = {
        {"NoNote", [](const QString& note, const QByteArray&) { QFile::remove(note); }, QString()},
        {"Garbage", [](const QString& note, const QByteArray&) { WriteBytes(note, QByteArray(300, '\xff')); }, QString()},
        {"NoteBehind", [](const QString& note, const QByteArray& earlier) { WriteBytes(note, earlier); },
         QStringLiteral("/home/с/итоги.раб")},
    };
    for (const Case& c : cases) {
        QDir(Folder).removeRecursively();
        TWorkInt w;
        QString path;
        {
            TRecoveryStore program(Folder);
            FillWork(w, 13, QStringLiteral("Вариант 2"), 3);
            program.Keep(w, QStringLiteral("/home/с/итоги.раб"));
            // This note describes step 3 of «Вариант 2». Written back after the second Keep, it
            // contradicts the copy, which holds step 8 of «Вариант 07»; the copy has to win.
            const QByteArray earlier = ReadBytes(program.NotePath());
            FillWork(w, 14, QStringLiteral("Вариант 07"), 8);
            program.Keep(w, QStringLiteral("/home/с/итоги.раб"));
            path = program.WorkPath();
            c.spoil(program.NotePath(), earlier);
        }
        const QList<TRecoveryEntry> found = TRecoveryStore(Folder).Found();
        ASSERT_EQ(found.size(), 1) << c.name;
        EXPECT_EQ(found[0].VariantName, QStringLiteral("Вариант 07")) << c.name;
        EXPECT_EQ(found[0].Step, 8) << c.name;
        EXPECT_EQ(found[0].StepCount, 10) << c.name;
        // The origin is known from the note alone. It is empty when the note is lost or
        // unreadable, while an outdated note still supplies it.
        EXPECT_EQ(found[0].Origin, c.origin) << c.name;
        EXPECT_TRUE(found[0].Time.isValid()) << c.name;
    }
}

// ---- The question -----------------------------------------------------------

TEST(RecoveryQuestion, SaysWhatWasFound)
{
    // The 40 seconds show that the minute is cut and not rounded: the text says 14:32, not 14:33.
    const QDateTime at = QDateTime(QDate(2024, 5, 3), QTime(14, 32, 40));
    const QDateTime evening = QDateTime(QDate(2024, 5, 3), QTime(19, 5));
    // Each part of the text drops out by itself: the name when it is empty, the step when the
    // count is 0, the time when it is invalid. The date appears only when the present is on
    // another day than the copy.
    struct Case {
        QString variant;
        int step, count;
        QDateTime time, now;
        QString text;
    } cases[] = {
        {QStringLiteral("Вариант 07"), 8, 10, at, evening,
         QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 8 из 10, 14:32. Восстановить?")},
        // The time is the local one, whatever zone the entry's time is in.
        {QStringLiteral("Вариант 07"), 8, 10, at.toUTC(), evening,
         QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 8 из 10, 14:32. Восстановить?")},
        {QStringLiteral("Вариант 07"), 1, 10, at, evening.addDays(1),
         QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 1 из 10, 03.05.2024 14:32. Восстановить?")},
        {QString(), 8, 10, at, evening, QStringLiteral("Найдена несохранённая работа: шаг 8 из 10, 14:32. Восстановить?")},
        {QStringLiteral("В"), 0, 0, QDateTime(), evening, QStringLiteral("Найдена несохранённая работа: «В». Восстановить?")},
        {QString(), 0, 0, QDateTime(), evening, QStringLiteral("Найдена несохранённая работа. Восстановить?")},
    };
    for (const Case& c : cases) {
        TRecoveryEntry e;
        e.VariantName = c.variant;
        e.Step = c.step;
        e.StepCount = c.count;
        e.Time = c.time;
        EXPECT_EQ(TRecoveryStore::Question(e, c.now), c.text);
    }
}

// ---- Restoring and removing -------------------------------------------------

using RecoveryRestore = RecoveryTest;

TEST_F(RecoveryRestore, GivesTheWorkUnsavedAndAdoptsTheCopy)
{
    TWorkInt original;
    FillWork(original, 15, QStringLiteral("Вариант 07"));
    // Set here because FillWork leaves it alone and Snapshot does not cover it.
    original.SelfCheck = TSelfCheckRecord{true, QStringLiteral("Ли"), QStringLiteral("ХТ-21"), {{4, {2, false, true, true, {7.9}}}}};
    const QString origin = QStringLiteral("/home/студент/итоги.раб");
    const QString old = LeftBehind(original, origin);

    auto here = std::make_unique<TRecoveryStore>(Folder);
    const QList<TRecoveryEntry> found = here->Found();
    ASSERT_EQ(found.size(), 1);
    TWorkInt w;
    // The target starts with other contents and marked as saved, so the checks below can only hold
    // if Restore replaced the one and cleared the other.
    FillWork(w, 16, QStringLiteral("другая"), 2);
    w.Saved = true;
    here->Restore(found[0], w);

    EXPECT_EQ(Snapshot(w), Snapshot(original));
    EXPECT_EQ(w.SelfCheck, original.SelfCheck) << "the copy keeps the self-check record";
    EXPECT_FALSE(w.Saved) << "the restored work is in no saved file";
    EXPECT_TRUE(w.NeedsSave());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(NotePathOf(old)));
    EXPECT_FALSE(QFileInfo::exists(LockPathOf(old)));
    EXPECT_EQ(ReadBytes(here->WorkPath()), SavedBytes(original)) << "now this program's own copy";

    // While the adopting store lives, its lock hides the copy from others. Once it ends without
    // discarding, the copy is offered again under the new path, so work restored and then lost a
    // second time can still be recovered.
    TRecoveryStore later(Folder);
    EXPECT_TRUE(later.Found().isEmpty());
    const QString adopted = here->WorkPath();
    here.reset();
    const QList<TRecoveryEntry> again = later.Found();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].WorkPath, adopted);
    EXPECT_EQ(again[0].Origin, origin);
}

struct DamageCase {
    const char* name;
    std::function<void(QByteArray&)> spoil;
};

// The first three cases change the length. The last keeps it and sets the first byte to 11, so a
// check of the size alone would let it through.
const DamageCase DamageCases[] = {
    {"Empty", [](QByteArray& b) { b.clear(); }},
    {"ShorterThanTheHeader", [](QByteArray& b) { b.truncate(10); }},
    {"OneByteShort", [](QByteArray& b) { b.chop(1); }},
    {"StepCountAboveTen", [](QByteArray& b) { b[0] = 11; }},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class RecoveryDamaged : public RecoveryTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RecoveryDamaged, IsSetAsideAndTheWorkFileErrorPropagates)
{
    TWorkInt original;
    FillWork(original, 17, QStringLiteral("Вариант 07"));
    const QString path = LeftBehind(original);
    QByteArray bytes = ReadBytes(path);
    GetParam().spoil(bytes);
    WriteBytes(path, bytes);
    // The note stays intact and is what the question below relies on: with an emptied copy, or a
    // header claiming 11 steps, the text must still say step 8 of 10.
    const QByteArray note = ReadBytes(NotePathOf(path));

    TRecoveryStore here(Folder);
    const QList<TRecoveryEntry> found = here.Found();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(TRecoveryStore::Question(found[0], found[0].Time),
              QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 8 из 10, %1. Восстановить?")
                  .arg(found[0].Time.toString(QStringLiteral("HH:mm"))));

    TWorkInt reference;
    // Loading the file directly gives the error text to compare with. It must happen before
    // Restore, which moves the file away.
    const QString expected = Message([&] { reference.LoadFromPath(path); });
    // Guards the comparison below: had the load succeeded, the expected text would be empty and a
    // Restore without an error would match it.
    ASSERT_TRUE(expected.contains(QStringLiteral("не является файлом работы или повреждён"))) << expected.toStdString();

    TWorkInt w;
    FillWork(w, 18, QStringLiteral("мой"), 3);
    w.Saved = false;
    const QByteArray before = Snapshot(w);
    EXPECT_EQ(Message([&] { here.Restore(found[0], w); }), expected);
    // A failed restore must leave the user's current work as it was, so the load may not write
    // into it piece by piece.
    EXPECT_EQ(Snapshot(w), before);
    EXPECT_FALSE(w.Saved);

    EXPECT_FALSE(QFileInfo::exists(path));
    // The damaged bytes are kept under a longer name instead of being deleted. As that name no
    // longer ends like a copy, the later searches do not offer it again.
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".повреждена")), bytes);
    EXPECT_FALSE(QFileInfo::exists(NotePathOf(path)));
    EXPECT_EQ(ReadBytes(NotePathOf(path) + QStringLiteral(".повреждена")), note);
    EXPECT_FALSE(QFileInfo::exists(here.WorkPath())) << "nothing adopted";
    EXPECT_TRUE(here.Found().isEmpty());
    EXPECT_TRUE(TRecoveryStore(Folder).Found().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(RecoveryCases, RecoveryDamaged, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// «Позже» leaves the copy for the next start; «Удалить» removes it.
TEST_F(RecoveryRestore, LaterKeepsTheCopyRemoveDeletesIt)
{
    TWorkInt w;
    FillWork(w, 19, QStringLiteral("Вариант 4"));
    const QString path = LeftBehind(w);
    // This short-lived store stands for a start at which the user chose to wait: it only looks,
    // and the copy must still be there for the next store.
    ASSERT_EQ(TRecoveryStore(Folder).Found().size(), 1);
    TRecoveryStore here(Folder);
    const QList<TRecoveryEntry> found = here.Found();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].WorkPath, path);

    here.Remove(found[0]);
    // The empty list also covers the lock, so Remove may not leave behind one that it took on the
    // copy.
    EXPECT_EQ(Files(), QStringList());
    EXPECT_TRUE(here.Found().isEmpty());
}

} // namespace
