/*
 * Holds one run's settings, work and recovery copies together. KeepRecoveryCopy takes a snapshot
 * on the caller's thread and hands it to a one-thread pool, which writes it; a failed write leaves
 * its message in a string under a mutex, and the next call raises it on the caller's thread.
 */
#include "core/work/WorkSession.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "core/work/Recovery.h"
#include "core/work/Work_Int_Unit.h"
#include "core/tables/TableStore.h"

TWorkSession::TWorkSession(const QString& dataDir, const QString& settingsPath, const TMakeWork& makeWork,
                           QObject* parent)
    : QObject(parent)
    , FDataDir(dataDir)
    , FSettings(std::make_unique<TIniFile>(settingsPath))
    , FRecovery(std::make_unique<TRecoveryStore>(DataPath(QStringLiteral("Восстановление"))))
{
    FRecoveryWriter.setMaxThreadCount(1);
    // The work is made after the settings and the recovery store: TWorkInt's constructor already
    // reads the step count through this session, while Work() has nothing to return yet.
    FWork = makeWork ? makeWork(*this) : std::make_unique<TWorkInt>(this);
}

TWorkSession::~TWorkSession()
{
    // A queued write uses FRecovery, the mutex and the error string, so it must end before any of
    // them is destroyed.
    FRecoveryWriter.waitForDone();
    FWork.reset();
}

QString TWorkSession::DataPath(const QString& name) const
{
    return FDataDir + QLatin1Char('/') + name;
}

QString TWorkSession::MessagesDir() const
{
    return DataPath(QStringLiteral("Сообщения"));
}

void TWorkSession::OpenStore(TTableStore& store, const QString& section) const
{
    store.Open(FSettings.get(), FDataDir, section);
}

void TWorkSession::KeepRecoveryCopy()
{
    if (FRecoveryFailed)
        return;
    QString failed;
    {
        QMutexLocker lock(&FRecoveryErrorLock);
        failed.swap(FRecoveryError);
    }
    if (!failed.isEmpty()) {
        // Set before the throw, so later calls return at the first line and the message is raised
        // once.
        FRecoveryFailed = true;
        throw EKalmira(failed + QStringLiteral("\nРабота продолжается, но при сбое компьютера несохранённые шаги "
                                               "будут потеряны: сохраняйте работу («Файл» → «Сохранить»)."));
    }
    if (FWork->Saved)
        return;
    const TRecoverySnapshot copy = TRecoveryStore::Snapshot(*FWork, FWork->FileName);
    FRecoveryWriter.start([this, copy] {
        try {
            FRecovery->Keep(copy);
        } catch (const EKalmira& e) {
            QMutexLocker lock(&FRecoveryErrorLock);
            FRecoveryError = e.Message;
        } catch (...) {
            // Nothing may leave a pool thread; the next step tries again.
        }
    });
}

void TWorkSession::WaitForRecoveryCopy()
{
    FRecoveryWriter.waitForDone();
}

void TWorkSession::DropRecoveryCopy()
{
    // A copy still being written would come back after its removal.
    FRecoveryWriter.waitForDone();
    FRecovery->Discard();
}
