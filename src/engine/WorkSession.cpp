#include "engine/WorkSession.h"
#include "base/IniFile.h"
#include "engine/Work_Int_Unit.h"
#include "tables/TableStore.h"

TWorkSession::TWorkSession(const QString& dataDir, const QString& settingsPath, const TMakeWork& makeWork,
                           QObject* parent)
    : QObject(parent), FDataDir(dataDir), FSettings(std::make_unique<TIniFile>(settingsPath))
{
    FWork = makeWork ? makeWork(*this) : std::make_unique<TWorkInt>(this);
}

TWorkSession::~TWorkSession()
{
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
