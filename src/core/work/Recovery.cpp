#include "core/work/Recovery.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

namespace {

const QString WorkExt = QStringLiteral(".раб");
const QString NoteExt = QStringLiteral(".ini");
const QString LockExt = QStringLiteral(".lock");
const QString DamagedExt = QStringLiteral(".повреждена");

// A lock file whose owner cannot be read was cut off while being written;
// its owner, if alive, writes it within moments.
constexpr int UnreadableLockAge = 60 * 1000;
// A note is a few lines; anything larger is not one of ours.
constexpr qint64 MaxNoteSize = 64 * 1024;

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The sibling of a copy with another extension: <id>.раб -> <id>.lock.
QString Sibling(const QString& workPath, const QString& ext)
{
    QString base = workPath;
    if (base.endsWith(WorkExt))
        base.chop(WorkExt.size());
    return base + ext;
}

// Takes the lock of a copy when its program is no longer running. The owner's
// process decides, never the lock's age: a student may keep a work open for
// hours. After a reboot or with the PID gone, Qt finds the lock stale.
bool TakeLock(QLockFile& lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    if (lock.getLockInfo(&pid, nullptr, nullptr))
        return false;
    lock.setStaleLockTime(UnreadableLockAge);
    return lock.tryLock(0);
}

[[noreturn]] void TakenElsewhere(const QString& workPath)
{
    throw EKalmira(QStringLiteral("Копия для восстановления «%1» занята другой запущенной программой.")
                       .arg(Shown(workPath)));
}

[[noreturn]] void CannotKeep(const QString& path, const QString& why)
{
    throw EKalmira(QStringLiteral("Не удалось записать копию для восстановления «%1»: %2.").arg(Shown(path), why));
}

// Whole or not at all: a crash mid-write leaves the previous file.
void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        CannotKeep(path, FileErrorText(f));
}

// The note is key=value lines; a value keeps its backslashes and line
// breaks escaped, so that any path fits on its line.
QString Escaped(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString Unescaped(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += next;
    }
    return out;
}

QByteArray NoteText(const TWorkInt& work, const QString& origin)
{
    const QString text = QStringLiteral("Origin=") + Escaped(origin)
                         + QStringLiteral("\nTime=") + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)
                         + QStringLiteral("\nVariant=") + Escaped(work.VariantName)
                         + QStringLiteral("\nStep=") + QString::number(work.Current)
                         + QStringLiteral("\nSteps=") + QString::number(work.TaskCount) + QLatin1Char('\n');
    return text.toUtf8();
}

// What the note says; false when there is no readable note.
bool ReadNote(const QString& path, TRecoveryEntry& e)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxNoteSize)
        return false;
    bool any = false;
    const QString text = QString::fromUtf8(f.readAll());
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QStringView key = line.left(eq);
        const QString value = Unescaped(line.mid(eq + 1));
        if (key == QLatin1String("Origin"))
            e.Origin = value;
        else if (key == QLatin1String("Time"))
            e.Time = QDateTime::fromString(value, Qt::ISODateWithMs).toLocalTime();
        else if (key == QLatin1String("Variant"))
            e.VariantName = value;
        else if (key == QLatin1String("Step"))
            e.Step = value.toInt();
        else if (key == QLatin1String("Steps"))
            e.StepCount = value.toInt();
        else
            continue;
        any = true;
    }
    return any;
}

// The summary from the copy itself, which is what a restore gives, read
// with the work file's own checks; false when it is no whole work file.
bool ReadHeader(const QString& path, TRecoveryEntry& e)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    TWorkInt work;
    try {
        work.LoadFromFile(&f);
    } catch (const EKalmira&) {
        return false;
    }
    e.VariantName = work.VariantName;
    e.Step = work.Current;
    e.StepCount = work.TaskCount;
    return true;
}

TRecoveryEntry ReadEntry(const QString& workPath)
{
    TRecoveryEntry e;
    e.WorkPath = workPath;
    e.NotePath = Sibling(workPath, NoteExt);
    ReadNote(e.NotePath, e);
    // The note is written after the copy: a crash between the two leaves the
    // note a step behind, so the copy's own header wins.
    TRecoveryEntry head;
    if (ReadHeader(workPath, head)) {
        e.VariantName = head.VariantName;
        e.Step = head.Step;
        e.StepCount = head.StepCount;
    }
    if (!e.Time.isValid())
        e.Time = QFileInfo(workPath).lastModified();
    return e;
}

// A free name for a file set aside: never over an earlier damaged copy.
void SetAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    QString target = path + DamagedExt;
    for (int n = 2; QFileInfo::exists(target) && n < 100; ++n)
        target = path + DamagedExt + QLatin1Char('-') + QString::number(n);
    QFile::rename(path, target);
}

} // namespace

TRecoveryStore::TRecoveryStore(QString dir)
    : FDir(std::move(dir)), FId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TRecoveryStore::~TRecoveryStore() = default;

QString TRecoveryStore::WorkPath() const
{
    return FDir + QLatin1Char('/') + FId + WorkExt;
}

QString TRecoveryStore::NotePath() const
{
    return Sibling(WorkPath(), NoteExt);
}

TRecoverySnapshot TRecoveryStore::Snapshot(const TWorkInt& work, const QString& origin)
{
    return {work.FileBytes(), NoteText(work, origin)};
}

void TRecoveryStore::Keep(const TWorkInt& work, const QString& origin)
{
    Keep(Snapshot(work, origin));
}

void TRecoveryStore::Keep(const TRecoverySnapshot& copy)
{
    if (!QDir().mkpath(FDir))
        throw EKalmira(QStringLiteral("Не удалось создать папку для копий восстановления «%1».").arg(Shown(FDir)));
    // The lock comes first: another program must never take a copy whose
    // program is still running.
    if (!FLock || !FLock->isLocked()) {
        FLock = std::make_unique<QLockFile>(Sibling(WorkPath(), LockExt));
        FLock->setStaleLockTime(0);
        if (!FLock->tryLock(0))
            CannotKeep(WorkPath(), FLock->error() == QLockFile::PermissionError
                                       ? QStringLiteral("нет доступа на запись в папку")
                                       : QStringLiteral("не удалось создать файл блокировки"));
    }
    WriteWhole(WorkPath(), copy.Work);
    WriteWhole(NotePath(), copy.Note);
}

void TRecoveryStore::Discard()
{
    if (!FLock)
        return;
    // Best effort at the end of the program: a copy that stays is only
    // offered once more.
    QFile::remove(WorkPath());
    QFile::remove(NotePath());
    FLock.reset();
}

QList<TRecoveryEntry> TRecoveryStore::Found() const
{
    QList<TRecoveryEntry> found;
    const QDir dir(FDir);
    if (!dir.exists())
        return found;
    const QFileInfoList files = dir.entryInfoList({QLatin1Char('*') + WorkExt}, QDir::Files);
    for (const QFileInfo& fi : files) {
        // Only our own names: a student's work file put here is not a copy.
        const QString id = fi.fileName().chopped(WorkExt.size());
        if (id == FId || QUuid::fromString(id).isNull())
            continue;
        // Taken and let go at once: a running program's copy stays its own.
        QLockFile lock(Sibling(fi.filePath(), LockExt));
        if (!TakeLock(lock))
            continue;
        found << ReadEntry(fi.filePath());
    }
    std::stable_sort(found.begin(), found.end(), [](const TRecoveryEntry& a, const TRecoveryEntry& b) {
        if (a.Time != b.Time)
            return a.Time > b.Time;
        return a.WorkPath < b.WorkPath;
    });
    return found;
}

void TRecoveryStore::Restore(const TRecoveryEntry& entry, TWorkInt& work)
{
    QLockFile lock(Sibling(entry.WorkPath, LockExt));
    if (!TakeLock(lock))
        TakenElsewhere(entry.WorkPath);
    QFile f(entry.WorkPath);
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удалось открыть копию для восстановления «%1»: %2.")
                           .arg(Shown(entry.WorkPath), FileErrorText(f)));
    try {
        work.LoadFromFile(&f);
    } catch (const EKalmira&) {
        f.close();
        SetAside(entry.WorkPath);
        SetAside(Sibling(entry.WorkPath, NoteExt));
        throw;
    }
    f.close();
    // The work is in no saved file; saving proposes the one it came from.
    work.Saved = false;
    work.FileName = entry.Origin;
    Keep(work, entry.Origin);
    QFile::remove(entry.WorkPath);
    QFile::remove(Sibling(entry.WorkPath, NoteExt));
}

void TRecoveryStore::Remove(const TRecoveryEntry& entry)
{
    QLockFile lock(Sibling(entry.WorkPath, LockExt));
    if (!TakeLock(lock))
        TakenElsewhere(entry.WorkPath);
    QFile f(entry.WorkPath);
    if (f.exists() && !f.remove())
        throw EKalmira(QStringLiteral("Не удалось удалить копию для восстановления «%1»: %2.")
                           .arg(Shown(entry.WorkPath), FileErrorText(f)));
    QFile::remove(Sibling(entry.WorkPath, NoteExt));
}

QString TRecoveryStore::Question(const TRecoveryEntry& entry, const QDateTime& now)
{
    QStringList parts;
    if (!entry.VariantName.isEmpty())
        parts << QStringLiteral("«%1»").arg(entry.VariantName);
    if (entry.Step >= 1 && entry.StepCount >= 1)
        parts << QStringLiteral("шаг %1 из %2").arg(entry.Step).arg(entry.StepCount);
    if (entry.Time.isValid()) {
        // A work left in the evening is found the next morning: the time
        // alone would point at the wrong day.
        const QDateTime t = entry.Time.toLocalTime();
        parts << t.toString(t.date() == now.toLocalTime().date() ? QStringLiteral("HH:mm")
                                                                    : QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    QString text = QStringLiteral("Найдена несохранённая работа");
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    return text + QStringLiteral(". Восстановить?");
}
