/*
 * Builds the working objects of one session (settings file, recovery store and the work itself)
 * and resolves the names they use under the data folder. The work is made last, once the other
 * objects exist. Recovery copies are kept while the work has unsaved changes and dropped on
 * request.
 */
#include "engine/WorkSession.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "engine/Recovery.h"
#include "engine/Work_Int_Unit.h"
#include "tables/TableStore.h"

TWorkSession::TWorkSession(const QString& dataDir, const QString& settingsPath, const TMakeWork& makeWork,
                           QObject* parent)
    : QObject(parent)
    , FDataDir(dataDir)
    , FSettings(std::make_unique<TIniFile>(settingsPath))
    , FRecovery(std::make_unique<TRecoveryStore>(DataPath(QStringLiteral("Восстановление"))))
{
    FWork = makeWork ? makeWork(*this) : std::make_unique<TWorkInt>(this);
}

TWorkSession::~TWorkSession()
{
    // The work was made with a reference to this session, so it goes while the settings and the
    // recovery store still exist.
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
    // After one failed copy the flag turns later calls into no-ops, so the user is warned once,
    // not at each step.
    if (FRecoveryFailed || FWork->Saved)
        return;
    try {
        FRecovery->Keep(*FWork, FWork->FileName);
    } catch (const EKalmira& e) {
        FRecoveryFailed = true;
        throw EKalmira(e.Message + QStringLiteral("\nРабота продолжается, но при сбое компьютера несохранённые шаги "
                                                  "будут потеряны: сохраняйте работу («Файл» → «Сохранить»)."));
    }
}

void TWorkSession::DropRecoveryCopy()
{
    FRecovery->Discard();
}
