#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QLockFile;
class TWorkInt;

// A recovery copy left by a program that is no longer running, with what the
// question at start-up tells about it.
struct TRecoveryEntry {
    QString WorkPath;   // the copy, in the work file format
    QString NotePath;   // the note beside it (may be missing)
    QString Origin;     // the file the work was opened from or saved to; "" if none
    QDateTime Time;     // when the copy was written, local time
    QString VariantName;
    int Step = 0;       // 0 with StepCount 0: unknown
    int StepCount = 0;
};

// What a copy holds, taken from the work at one moment: its file and its note.
struct TRecoverySnapshot {
    QByteArray Work;
    QByteArray Note;
};

// The recovery copies in one folder. Each running program keeps at most one
// copy of its work there, <id>.раб with the note <id>.ini, and holds the lock
// <id>.lock while it runs; a copy whose program has died is offered to the
// next program started. One store per running program.
class TRecoveryStore {
public:
    explicit TRecoveryStore(QString dir);
    // Leaves this program's copy for the next start (only Discard removes it).
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    const QString& Dir() const { return FDir; }
    // This program's copy and note, whether written yet or not.
    QString WorkPath() const;
    QString NotePath() const;

    // Writes or replaces this program's copy of the work and its note; the
    // folder is made when missing. The work's Saved flag stays as it is: a
    // recovery copy is no saved file. Raises EKalmira when it cannot write.
    void Keep(const TWorkInt& work, const QString& origin);
    // The same in two halves: the contents taken now, written later (on
    // another thread, one write at a time).
    static TRecoverySnapshot Snapshot(const TWorkInt& work, const QString& origin);
    void Keep(const TRecoverySnapshot& copy);
    // The normal end: this program's copy, note and lock go.
    void Discard();

    // The copies of programs that are no longer running, newest first.
    QList<TRecoveryEntry> Found() const;

    // Loads the copy into the work with the work file's own checks and leaves
    // it unsaved; the copy then becomes this program's own copy, with the same
    // origin, and the found files go. A copy that does not load is renamed to
    // "<name>.повреждена" (kept, never offered again) and the work file's
    // error propagates; the work stays as it was. Raises EKalmira as well when
    // another running program has taken the copy meanwhile.
    void Restore(const TRecoveryEntry& entry, TWorkInt& work);
    // «Удалить»: the copy and its note go. Raises EKalmira when they cannot.
    void Remove(const TRecoveryEntry& entry);

    // The question at start-up: «Найдена несохранённая работа: «Вариант 07»,
    // шаг 8 из 10, 14:32. Восстановить?»; a copy from another day than now
    // gives its date before the time.
    static QString Question(const TRecoveryEntry& entry, const QDateTime& now = QDateTime::currentDateTime());

private:
    QString FDir;
    QString FId;
    std::unique_ptr<QLockFile> FLock;   // held from the first Keep to Discard
};
