/*
 * Passes task texts, step changes and message pages between the global settings, work and screen
 * objects. Any of these three may be null, and the calls that need it are then skipped. EnterTask
 * takes the page name from the settings and hands it to ShowStepMessage, which raises EKalmira
 * when the page can't be shown. ShownMessageStep is the shared state: showing a page sets it, and
 * hiding the page puts it back to -1.
 */
#include "engine/InterUnit.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "base/WorkScreen.h"
#include "engine/Work_Int_Unit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Reads a task text with its default and writes it straight back, so a fresh
// settings file fills itself with the defaults.
QString TaskText(const QString& section, int N, const QString& def)
{
    // There is no task below 1: nothing is written for it.
    if (!Settings || N < 1)
        return def;
    // The key is the same for each kind of text, such as "Задача №3" for N = 3; the section alone
    // tells a name from a hint.
    const QString key = QStringLiteral("Задача №") + QString::number(N);
    const QString value = Settings->ReadString(section, key, def);
    Settings->WriteString(section, key, value);
    return value;
}

// The message page's path inside the messages directory, or an empty string
// when the name would lead outside it.
QString MessagePath(const QString& dir, const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));   // names written on Windows
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/')))
        return {};
    // Inner ".." parts are folded before the test: "a/../b.htm" becomes "b.htm" and passes, while
    // "a/../../b.htm" becomes "../b.htm" and is refused.
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return {};
    return dir + QLatin1Char('/') + clean;
}

} // namespace

QString GetTaskName(int N)
{
    return TaskText(QStringLiteral("Название Задачи"), N, QStringLiteral("Нет названия"));
}

QString GetTaskMessageFile(int N)
{
    return TaskText(QStringLiteral("Сообщение Задачи"), N, QStringLiteral("Default.htm"));
}

QString GetTaskHint(int N)
{
    return TaskText(QStringLiteral("Подсказака Задачи"), N, QStringLiteral("Нет подсказки"));
}

QString GetTaskPopupHint(int N)
{
    return TaskText(QStringLiteral("Всплывающая Подсказака Задачи"), N, QStringLiteral("Нет подсказки"));
}

int ReadStepCount()
{
    if (!Settings)
        return 0;
    const QString section = QStringLiteral("Количество шагов");
    const QString key = QStringLiteral("Количество Шагов");
    const int n = Settings->ReadInteger(section, key, 0);
    Settings->WriteInteger(section, key, n);
    return n;
}

void SelectStep(int N)
{
    if (Screen)
        Screen->MarkTasks(N);
    // Selecting the step that is already current only refreshes the panel and buttons; it is not
    // opened again.
    if (Work && N != Work->Current)
        Work->OpenStep(N);
    if (Screen)
        Screen->UpdateStepButtons();
}

void OpenTask(int N)
{
    if (Work)
        Work->OpenStep(N);
}

void EnterTask(int N)
{
    const QString caption = GetTaskName(N);
    if (Screen)
        Screen->ShowCaption(caption);
    // A step behind the reached one gets its caption only: with Reached at 4, going back to 2
    // shows no message page.
    if (ShowMessagesEnabled && Work && Work->Current >= Work->Reached)
        ShowStepMessage(GetTaskMessageFile(N));
}

void ShowStepMessage(const QString& fileName)
{
    if (Screen)
        Screen->SetMainCaption(QStringLiteral("Кальмира : ") + (Work ? Work->VariantName : QString()));
    const QString dir = MessagesDir();
    const QString safePath = MessagePath(dir, fileName);
    // A refused name still gets a path here, but only for the error text below.
    const QString path = safePath.isEmpty() ? dir + QLatin1Char('/') + fileName : safePath;
    if (!QFileInfo(dir).isDir())
        throw EKalmira(QStringLiteral("Не найден каталог сообщений.") + QLatin1Char('\n')
                       + QStringLiteral("Проверте правильность названия каталога"));
    if (safePath.isEmpty() || !QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral(" Нет файла сообщения") + QLatin1Char('\n') + path);
    if (Screen)
        Screen->ShowPage(path);
    // Set after both checks, so a raised error leaves the previous value; the buttons are then
    // updated with the new one in place.
    ShownMessageStep = Work ? Work->Current : -1;
    if (Screen)
        Screen->UpdateStepButtons();
}

void HideStepMessage()
{
    ShownMessageStep = -1;
    if (Screen) {
        Screen->HidePage();
        Screen->HideCaption();
        Screen->HideHelpText();
    }
}
