#include "core/work/Work_Int_Unit.h"
#include "core/base/Cp1251.h"
#include "core/base/FileErrors.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "core/work/WorkScreen.h"
#include "core/work/TaskTexts.h"
#include "core/work/WorkSession.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDevice>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr qint64 HeaderSize = 16;
constexpr qint64 TablesSize = 10 * TStepTable::RecordSize;
constexpr qint32 MaxVariantNameBytes = 1024;

const QString CannotOpenText = QStringLiteral("Невозможно создать файл: возможно, диск переполнен или нет доступа на запись.");
const QString InvalidHandleText = QStringLiteral("Невозможно прочесть данные из файла.");

QString DeviceName(QIODevice* f)
{
    if (auto* fd = qobject_cast<QFileDevice*>(f); fd && !fd->fileName().isEmpty())
        return QDir::toNativeSeparators(fd->fileName());
    return QStringLiteral("(без имени)");
}

QString DeviceError(QIODevice* f)
{
    if (auto* fd = qobject_cast<QFileDevice*>(f))
        return FileErrorText(*fd);
    return FileErrorText(QFileDevice::WriteError, f->errorString());
}

[[noreturn]] void BadWorkFile(QIODevice* f, const QString& why)
{
    throw EKalmira(QStringLiteral("Файл «%1» не является файлом работы или повреждён: %2.").arg(DeviceName(f), why));
}

// Reads up to n bytes in pieces, so a length field that claims gigabytes
// cannot make us allocate them.
QByteArray ReadUpTo(QIODevice* f, qint64 n)
{
    QByteArray out;
    while (out.size() < n) {
        const QByteArray part = f->read(std::min<qint64>(n - out.size(), 1 << 16));
        if (part.isEmpty())
            break;
        out += part;
    }
    return out;
}

// A step count from the settings file; only ten tables exist.
int LimitStepCount(int n)
{
    return std::clamp(n, 0, TWorkInt::MaxSteps);
}

} // namespace

QString NoStepsMessage(const TIniFile* settings)
{
    const QString file = settings ? QDir::toNativeSeparators(settings->FileName()) : QString();
    return QStringLiteral("В файле настроек «%1» не задано число шагов работы "
                          "(раздел «Количество шагов», ключ «Количество Шагов»: от 1 до %2).\n"
                          "Работу начать нельзя.")
        .arg(file, QString::number(TWorkInt::MaxSteps));
}

int TWorkInt::ConfiguredStepCount(TIniFile* settings)
{
    return LimitStepCount(ReadStepCount(settings));
}

TWorkInt::TWorkInt(TWorkSession* session) : FSession(session)
{
    // The eleven tables (230 KB) in one block fresh from the system, which
    // is zero already: writing the zeros would fault in some fifty pages
    // while the program starts, long before a step uses a table.
    FTableMemory = std::calloc(11, sizeof(TStepTable));
    if (!FTableMemory)
        throw std::bad_alloc();
    auto* tables = static_cast<TStepTable*>(FTableMemory);
    FExtraTable = new (&tables[0]) TStepTable(TStepTable::TZeroStorage{});
    CurrentTable = FExtraTable;
    for (int i = 1; i <= 10; ++i)
        Tables[i] = new (&tables[i]) TStepTable(TStepTable::TZeroStorage{});
    // Reset writes the step count back to the settings file and may raise;
    // the destructor does not run for a constructor that raised.
    try {
        Reset();
    } catch (...) {
        FreeTables();
        throw;
    }
}

TWorkInt::~TWorkInt()
{
    FreeTables();
}

void TWorkInt::FreeTables()
{
    for (int i = 1; i <= 10; ++i)
        Tables[i]->~TStepTable();
    FExtraTable->~TStepTable();
    std::free(FTableMemory);
}

TIniFile* TWorkInt::Settings() const
{
    return FSession ? &FSession->Settings() : nullptr;
}

QString TWorkInt::MessagesDir() const
{
    return FSession ? FSession->MessagesDir() : QStringLiteral("Сообщения");
}

TWorkScreen* TWorkInt::Screen() const
{
    return FSession ? FSession->Screen() : nullptr;
}

void TWorkInt::Reset()
{
    Current = -1;
    Reached = -1;
    TaskCount = LimitStepCount(ReadStepCount(Settings()));
    Saved = true;
    FAwaitingVariant = false;
    FileName.clear();
    ShownEntryStep = -1;
    SelfCheckProblem.clear();
    SelfCheckDamage.clear();
    SelfCheck.reset();
    if (TSelfCheckSettings::Read(Settings()).Enabled)
        SelfCheck.emplace();
}

void TWorkInt::LoadSettings(TIniFile* settings)
{
    if (!settings)
        return;
    TaskCount = LimitStepCount(settings->ReadInteger(QStringLiteral("Задания"), QStringLiteral("Количество заданий"), 0));
}

void TWorkInt::SetStep(int N)
{
    if (N > TaskCount || N < 0)
        return;
    Current = N;
    if (N > Reached)
        Reached = N - 1;
    if (Current > 0 && Current <= MaxSteps)
        CurrentTable = Tables[Current];
    SelectStep(N);
}

void TWorkInt::MarkReached()
{
    if (Current < Reached)
        return;
    Reached = Current;
    SelectStep(Current);
}

void TWorkInt::OpenStep(int N)
{
    if (N < 1 || N > Reached)
        return;
    SetStep(N);
    ShowResults(Current);
}

namespace {

// The navigation state the decision is made from.
struct TNavState {
    int Current, Reached, TaskCount, ShownMessage;
    bool Messages;

    // SetStep(n) without its side effects.
    void Step(int n)
    {
        if (n > TaskCount || n < 0)
            return;
        Current = n;
        if (n > Reached)
            Reached = n - 1;
    }
    // GoNext moves on unless a message page of this step is on screen or the
    // step is not done yet.
    bool Advances() const { return ShownMessage != Current && Current <= Reached && Current < TaskCount; }

    // What ShowStep does in this state.
    TStepAction Action() const
    {
        TNavState s = *this;
        if (s.Current < 0)
            s.Step(1);
        if (s.Current < 1 && s.TaskCount < 1)
            return {TStepAction::Nothing, s.Current}; // ShowStep raises: no steps configured
        if (s.Messages) {
            if (s.ShownMessage <= 0 && s.Current > s.Reached)
                return {TStepAction::Message, s.Current};
            s.ShownMessage = -1; // the message page goes
        }
        if (s.Current == 1 && s.ShownMessage != 1)
            return {s.Current > s.Reached ? TStepAction::ChooseVariant : TStepAction::Page, 1};
        // A completed step is only shown again, never recomputed.
        if (s.Current <= s.Reached && s.Current > 1)
            return {TStepAction::Page, s.Current};
        if (s.ShownMessage > 0 || s.Current == 1)
            return {TStepAction::Nothing, s.Current};
        if (s.Current >= 2 && s.Current <= TWorkInt::MaxSteps)
            return {TStepAction::Compute, s.Current};
        return {TStepAction::Page, s.Current};
    }
};

} // namespace

TStepAction TWorkInt::ShowAction() const
{
    TStepAction a = TNavState{Current, Reached, TaskCount, ShownExplanation(), ShowMessagesEnabled}.Action();
    if (a.What == TStepAction::Compute && NeedsEntry(a.Step))
        a.What = TStepAction::Check;
    return a;
}

TStepAction TWorkInt::NextAction() const
{
    TNavState s{Current, Reached, TaskCount, ShownExplanation(), ShowMessagesEnabled};
    if (s.Advances())
        s.Step(Current + 1);
    TStepAction a = s.Action();
    if (a.What == TStepAction::Compute && NeedsEntry(a.Step))
        a.What = TStepAction::Check;
    return a;
}

bool TWorkInt::StepHasEntry(int) const
{
    return false;
}

bool TWorkInt::NeedsEntry(int N) const
{
    if (!SelfCheckOn() || !StepHasEntry(N))
        return false;
    const auto it = SelfCheck->Steps.constFind(N);
    return it == SelfCheck->Steps.constEnd() || !it->Done;
}

TSelfCheckStep& TWorkInt::EntryRecord(int N)
{
    if (!SelfCheck)
        SelfCheck.emplace();
    return SelfCheck->Steps[N];
}

void TWorkInt::NoteEntryChecked(int N, const QList<double>& values, bool allRight)
{
    TSelfCheckStep& r = EntryRecord(N);
    if (r.Done)
        return;   // a step once done keeps how it went
    ++r.Attempts;
    if (r.Attempts == 1)
        r.FirstRight = allRight;
    r.Entered = values;
    r.Done = allRight;
    EntryRecorded();
}

void TWorkInt::NoteAnswerShown(int N)
{
    TSelfCheckStep& r = EntryRecord(N);
    if (r.Done)
        return;   // right already: looking at the answer changes nothing
    r.AnswerShown = true;
    r.Done = true;
    EntryRecorded();
}

// A check counted is kept at once: a crash loses none, and «Далее» follows it.
void TWorkInt::EntryRecorded()
{
    Saved = false;
    if (FSession)
        FSession->KeepRecoveryCopy();
    if (TWorkScreen* screen = Screen())
        screen->UpdateStepButtons();
}

void TWorkInt::SetSelfCheckEnabled(bool on)
{
    if (on == SelfCheckOn())
        return;
    if (on) {
        if (!SelfCheck)
            SelfCheck.emplace();
        SelfCheck->Enabled = true;
    } else if (SelfCheck->Student.isEmpty() && SelfCheck->Group.isEmpty() && SelfCheck->Steps.isEmpty()) {
        SelfCheck.reset();
    } else {
        SelfCheck->Enabled = false;
    }
    Saved = false;
    // The form on screen has nothing left to ask: the step goes on.
    if (!on && ShownEntryStep > 0 && ShownEntryStep == Current)
        ShowStep();
    else if (TWorkScreen* screen = Screen())
        screen->UpdateStepButtons();
}

int TWorkInt::LastOpenableStep() const
{
    int extra = 1;
    if (ShowMessagesEnabled)
        extra = (Current != ShownExplanation() && Current >= Reached) ? 1 : 0;
    return Reached + extra;
}

void TWorkInt::GoNext()
{
    if (TNavState{Current, Reached, TaskCount, ShownExplanation(), ShowMessagesEnabled}.Advances())
        SetStep(Current + 1);
    ShowStep();
}

void TWorkInt::GoBack()
{
    // From an entry form back to the step's explanation, which the form follows.
    if (ShownEntryStep > 0 && ShownEntryStep == Current && ShowMessagesEnabled) {
        ShownEntryStep = -1;
        EnterTask(Current);
        return;
    }
    if (Current > 1 && Current <= TaskCount) {
        SetStep(Current - 1);
        ShowStep();
    }
}

bool TWorkInt::CanGoNext()
{
    if (ShownMessageStep > 0)
        return true;
    // An entry form goes on once it is done.
    if (ShownEntryStep > 0 && ShownEntryStep == Current && Current > Reached)
        return !NeedsEntry(Current);
    return Current < TaskCount && Current <= Reached;
}

bool TWorkInt::CanGoBack()
{
    return Current > 1;
}

bool TWorkInt::NeedsSave()
{
    // Only the variant has been shown on step 1: nothing worth offering.
    return !Saved && Current > 1;
}

void TWorkInt::VariantChosen(const TStepTable& table, const QString& name)
{
    if (!FAwaitingVariant || Current != 1 || !CurrentTable)
        return;
    FAwaitingVariant = false;
    *CurrentTable = table;
    VariantName = name;
    if (TWorkScreen* screen = Screen())
        screen->SetMainCaption(MainCaption());
    MarkReached();
    ShowResults(1);
    if (FSession)
        FSession->KeepRecoveryCopy();
}

void TWorkInt::RunStep(int)
{
}

QString TWorkInt::MainCaption() const
{
    const QString title = QStringLiteral("Кальмира");
    return VariantName.isEmpty() ? title : title + QStringLiteral(" : ") + VariantName;
}

void TWorkInt::ShowStep()
{
    if (Current < 0)
        SetStep(1);
    // No steps configured: nothing to show, and no task keys for step -1.
    if (Current < 1 && TaskCount < 1)
        throw EKalmira(NoStepsMessage(Settings()));
    if (TWorkScreen* screen = Screen())
        screen->SetMainCaption(MainCaption());
    Saved = false;
    const TStepAction action = ShowAction();
    if (action.What == TStepAction::Message) {
        EnterTask(Current);
        return;
    }
    if (ShowMessagesEnabled)
        HideStepMessage();
    switch (action.What) {
    case TStepAction::ChooseVariant:
        // The page follows the choice (VariantChosen); with nothing to
        // choose, step 1's page comes now and the step stays not done.
        FAwaitingVariant = true;
        if (!Screen() || !Screen()->AskVariant()) {
            FAwaitingVariant = false;
            ShowResults(1);
        }
        break;
    case TStepAction::Check:
        ShownEntryStep = action.Step;
        try {
            if (Screen() && Screen()->AskEntry(action.Step)) {
                Screen()->UpdateStepButtons();
                break;
            }
        } catch (...) {
            ShownEntryStep = -1;
            throw;
        }
        ShownEntryStep = -1;
        ComputeStep(action.Step);
        break;
    case TStepAction::Compute:
        ComputeStep(action.Step);
        break;
    case TStepAction::Page:
        ShowResults(action.Step);
        break;
    default:
        break;
    }
}

void TWorkInt::ComputeStep(int N)
{
    if (N <= 9)
        RunStep(N);
    MarkReached();
    ShowResults(N);
    if (FSession)
        FSession->KeepRecoveryCopy();
}

void TWorkInt::ShowResults(int N)
{
    ShownMessageStep = -1;
    ShownEntryStep = -1;
    const QString caption = GetTaskName(Settings(), N);
    const QString hint = GetTaskHint(Settings(), N);
    if (TWorkScreen* screen = Screen()) {
        screen->ShowCaption(caption);
        screen->ShowHelpText(hint);
    }
}

QByteArray TWorkInt::FileBytes() const
{
    const QByteArray name = EncodeCp1251(VariantName);
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    // One allocation for the whole file, not a copy for each table appended.
    bytes.reserve(HeaderSize + name.size() + 10 * TStepTable::RecordSize);
    char* p = bytes.data();
    qToLittleEndian<qint32>(TaskCount, p);
    qToLittleEndian<qint32>(Reached, p + 4);
    qToLittleEndian<qint32>(Current, p + 8);
    qToLittleEndian<qint32>(static_cast<qint32>(name.size()), p + 12);
    bytes += name;
    for (int i = 1; i <= 10; ++i)
        bytes += Tables[i]->ToBytes();
    // After the tables, so a reader of the tables alone still reads the file.
    if (SelfCheck)
        bytes += SelfCheck->ToBytes();
    return bytes;
}

void TWorkInt::SaveToFile(QIODevice* f)
{
    if (!f || !f->isOpen() || !f->isWritable())
        throw EKalmira(InvalidHandleText);
    const QByteArray bytes = FileBytes();
    bool ok = f->write(bytes) == bytes.size();
    if (ok)
        if (auto* fd = qobject_cast<QFileDevice*>(f))
            ok = fd->flush();
    if (!ok) {
        Saved = false;
        throw EKalmira(QStringLiteral("Не удалось записать файл работы «%1»: %2. Возможно, диск переполнен или нет доступа на запись.")
                           .arg(DeviceName(f), DeviceError(f)));
    }
    Saved = true;
}

void TWorkInt::LoadFromFile(QIODevice* f)
{
    if (!f || !f->isOpen() || !f->isReadable())
        throw EKalmira(InvalidHandleText);

    // Everything is read and checked first; the work changes only at the end.
    const QByteArray head = ReadUpTo(f, HeaderSize);
    if (head.size() < HeaderSize)
        BadWorkFile(f, QStringLiteral("файл короче заголовка работы"));
    const qint32 taskCount = qFromLittleEndian<qint32>(head.constData());
    const qint32 reached = qFromLittleEndian<qint32>(head.constData() + 4);
    const qint32 current = qFromLittleEndian<qint32>(head.constData() + 8);
    const qint32 nameLen = qFromLittleEndian<qint32>(head.constData() + 12);
    // A work without steps could not go on.
    if (taskCount < 1 || taskCount > MaxSteps)
        BadWorkFile(f, QStringLiteral("число шагов %1 вне пределов 1..%2").arg(taskCount).arg(MaxSteps));
    if (reached < -1 || reached > taskCount)
        BadWorkFile(f, QStringLiteral("пройденный шаг %1 вне пределов -1..%2").arg(reached).arg(taskCount));
    // -1 is a work saved before its first step; there is no step 0.
    if (current < -1 || current == 0 || current > taskCount)
        BadWorkFile(f, QStringLiteral("текущий шаг %1 вне пределов 1..%2").arg(current).arg(taskCount));
    // Navigation never gets beyond the step after the last completed one:
    // the steps in between would be computed from empty tables.
    if (current > 1 && current > reached + 1)
        BadWorkFile(f, QStringLiteral("текущий шаг %1 идёт после непройденных шагов (пройден шаг %2)")
                           .arg(current).arg(reached));
    if (nameLen < 0)
        BadWorkFile(f, QStringLiteral("отрицательная длина названия варианта (%1)").arg(nameLen));
    // A variant is named after its file, so its name is never longer than a
    // file name; a larger length would only make us read the whole file.
    if (nameLen > MaxVariantNameBytes)
        BadWorkFile(f, QStringLiteral("длина названия варианта %1 байт больше допустимой (%2)")
                           .arg(nameLen).arg(MaxVariantNameBytes));
    const qint64 rest = qint64(nameLen) + TablesSize;
    if (!f->isSequential() && f->size() - f->pos() < rest) {
        if (f->size() - f->pos() < qint64(nameLen))
            BadWorkFile(f, QStringLiteral("длина названия варианта (%1) выходит за пределы файла").arg(nameLen));
        BadWorkFile(f, QStringLiteral("файл короче, чем требуют его данные"));
    }
    const QByteArray body = ReadUpTo(f, rest);
    if (body.size() < qint64(nameLen))
        BadWorkFile(f, QStringLiteral("длина названия варианта (%1) выходит за пределы файла").arg(nameLen));
    if (body.size() < rest)
        BadWorkFile(f, QStringLiteral("файл короче, чем требуют его данные"));
    // What follows the tables is the self-check record; one byte more than
    // the largest record is already damage, so no more is read.
    const QByteArray tail = ReadUpTo(f, TSelfCheckRecord::MaxBlockBytes + 1);
    std::optional<TSelfCheckRecord> selfCheck;
    QString selfCheckDamage;
    if (!tail.isEmpty()) {
        if (tail.size() > TSelfCheckRecord::MaxBlockBytes)
            selfCheckDamage = QStringLiteral("запись длиннее %1 байт").arg(TSelfCheckRecord::MaxBlockBytes);
        else
            selfCheck = TSelfCheckRecord::FromBytes(tail, &selfCheckDamage);
        if (selfCheck)
            selfCheckDamage.clear();
        else if (selfCheckDamage.isEmpty())
            selfCheckDamage = QStringLiteral("запись не читается");
    }

    std::vector<TStepTable> scratch(10);
    for (int i = 0; i < 10; ++i) {
        scratch[i].FromBytes(body.mid(nameLen + i * TStepTable::RecordSize, TStepTable::RecordSize));
        const TStepTable& t = scratch[i];
        if (t.ColCount < 0 || t.ColCount > TStepTable::Size - 1 || t.RowCount < 0 || t.RowCount > TStepTable::Size - 1)
            BadWorkFile(f, QStringLiteral("таблица шага %1 имеет размеры %2 × %3 вне пределов 0..%4")
                               .arg(i + 1).arg(t.ColCount).arg(t.RowCount).arg(TStepTable::Size - 1));
    }
    const QString name = DecodeCp1251(body.left(nameLen));

    Saved = true;
    FAwaitingVariant = false;
    TaskCount = taskCount;
    Reached = reached;
    Current = current;
    VariantName = name;
    for (int i = 1; i <= 10; ++i)
        *Tables[i] = scratch[i - 1];
    if (Current >= 1 && Current <= 10)
        CurrentTable = Tables[Current];
    ShownEntryStep = -1;
    SelfCheck = std::move(selfCheck);
    SelfCheckDamage = selfCheckDamage;
    SelfCheckProblem = selfCheckDamage.isEmpty()
                           ? QString()
                           : QStringLiteral("Запись самопроверки в файле повреждена (%1), поэтому работа открыта без неё.")
                                 .arg(selfCheckDamage);
}

void TWorkInt::LoadFromPath(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        const QString name = UndecodableNameText(path);
        if (!name.isEmpty())
            throw EKalmira(QStringLiteral("Не удалось открыть работу: ") + name + QLatin1Char('.'));
        throw EKalmira(CannotOpenText);
    }
    LoadFromFile(&f);
    FileName = path;
}

void TWorkInt::SaveToPath(const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EKalmira(CannotOpenText);
    SaveToFile(&f);
    if (!f.commit()) {
        Saved = false;
        throw EKalmira(QStringLiteral("Не удалось записать файл работы «%1»: %2. Возможно, диск переполнен или нет доступа на запись.")
                           .arg(path, FileErrorText(f)));
    }
    FileName = path;
}

void TWorkInt::SelectStep(int N)
{
    if (TWorkScreen* screen = Screen())
        screen->MarkTasks(N);
    if (N != Current)
        OpenStep(N);
    if (TWorkScreen* screen = Screen())
        screen->UpdateStepButtons();
}

void TWorkInt::EnterTask(int N)
{
    const QString caption = GetTaskName(Settings(), N);
    if (TWorkScreen* screen = Screen())
        screen->ShowCaption(caption);
    if (ShowMessagesEnabled && Current >= Reached)
        ShowStepMessage(GetTaskMessageFile(Settings(), N));
}

void TWorkInt::ShowStepMessage(const QString& fileName)
{
    if (TWorkScreen* screen = Screen())
        screen->SetMainCaption(MainCaption());
    const QString dir = MessagesDir();
    const QString safePath = MessagePath(dir, fileName);
    const QString path = safePath.isEmpty() ? dir + QLatin1Char('/') + fileName : safePath;
    if (!QFileInfo(dir).isDir())
        throw EKalmira(QStringLiteral("Не найден каталог сообщений.") + QLatin1Char('\n')
                       + QStringLiteral("Проверьте правильность названия каталога."));
    if (safePath.isEmpty() || !QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("Нет файла сообщения:") + QLatin1Char('\n') + path);
    if (TWorkScreen* screen = Screen())
        screen->ShowPage(path);
    ShownMessageStep = Current;
    ShownEntryStep = -1;
    if (TWorkScreen* screen = Screen())
        screen->UpdateStepButtons();
}

void TWorkInt::HideStepMessage()
{
    ShownMessageStep = -1;
    if (TWorkScreen* screen = Screen()) {
        screen->HidePage();
        screen->HideCaption();
        screen->HideHelpText();
    }
}
