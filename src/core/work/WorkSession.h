#pragma once
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QString>
#include <functional>
#include <memory>

class TIniFile;
class TRecoveryStore;
class TTableStore;
class TWorkInt;
class TWorkScreen;

// One run of the program: its data directory and settings file, the student's
// work and the screen it shows itself on. The windows are handed it; a
// headless run (a test, the tool) makes one without a screen.
class TWorkSession : public QObject {
    Q_OBJECT
public:
    // Makes the work of a session; the program's is the experiment's.
    using TMakeWork = std::function<std::unique_ptr<TWorkInt>(TWorkSession&)>;

    // Opens the settings file (created on the first write) and makes the work,
    // whose construction reads the step count and writes it back. Raises
    // EKalmira when the settings file cannot be read.
    TWorkSession(const QString& dataDir, const QString& settingsPath, const TMakeWork& makeWork,
                 QObject* parent = nullptr);
    ~TWorkSession() override;

    // The data directory, no trailing separator.
    const QString& DataDir() const { return FDataDir; }
    // A file or folder of the data directory, name joined by "/".
    QString DataPath(const QString& name) const;
    // Message pages, templates and "Temp.htm".
    QString MessagesDir() const;
    // Where works and reports are saved: the data directory's «Сохранения»
    // unless the program is installed, when it is the user's documents.
    QString WorksDir() const { return FWorksDir.isEmpty() ? DataPath(QStringLiteral("Сохранения")) : FWorksDir; }
    void SetWorksDir(const QString& dir) { FWorksDir = dir; }
    TIniFile& Settings() const { return *FSettings; }
    TWorkInt& Work() const { return *FWork; }
    // A table store of the data directory ("Варианты", "Таблицы").
    void OpenStore(TTableStore& store, const QString& section) const;

    TWorkScreen* Screen() const { return FScreen; }
    void SetScreen(TWorkScreen* screen) { FScreen = screen; }

    // The recovery copies of the data directory («Восстановление»): this
    // run's, and those runs that ended abnormally left behind.
    TRecoveryStore& Recovery() const { return *FRecovery; }
    // Keeps this run's copy of the work (after a completed step or the chosen
    // variant), when the work differs from its file. The work is taken now
    // and written on a thread of its own: a press never waits for the disk.
    // A copy that could not be written is said once, at the next call
    // (EKalmira), and not tried again in this run.
    void KeepRecoveryCopy();
    // Returns once the copies handed to the writer are on disk.
    void WaitForRecoveryCopy();
    // The work ended normally (saved, dropped after the question, replaced,
    // the program closed): its copy goes.
    void DropRecoveryCopy();

private:
    QString FDataDir;
    QString FWorksDir;   // "" : the data directory's «Сохранения»
    std::unique_ptr<TIniFile> FSettings;
    TWorkScreen* FScreen = nullptr;
    std::unique_ptr<TRecoveryStore> FRecovery;
    bool FRecoveryFailed = false;
    QThreadPool FRecoveryWriter;   // one thread: copies are written in order
    QMutex FRecoveryErrorLock;
    QString FRecoveryError;        // a write that failed, not said yet
    std::unique_ptr<TWorkInt> FWork; // last: it may use the settings while it goes
};
