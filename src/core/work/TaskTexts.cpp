#include "core/work/TaskTexts.h"
#include "core/base/IniFile.h"

#include <QDir>

namespace {

// Reads a task text with its default and writes it straight back, so a fresh
// settings file fills itself with the defaults.
// A settings file written before a section was renamed keeps its texts under
// the old name: they are read from there when the new section lacks them,
// and written under the new name.
QString TaskText(TIniFile* settings, const QString& section, int N, const QString& def,
                 const QString& oldSection = QString())
{
    // There is no task below 1: nothing is written for it.
    if (!settings || N < 1)
        return def;
    const QString key = QStringLiteral("Задача №") + QString::number(N);
    const QString fallback = oldSection.isEmpty() ? def : settings->ReadString(oldSection, key, def);
    const QString value = settings->ReadString(section, key, fallback);
    settings->WriteString(section, key, value);
    return value;
}

} // namespace

QString MessagePath(const QString& dir, const QString& fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));   // names written on Windows
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/')))
        return {};
    const QString clean = QDir::cleanPath(name);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return {};
    return dir + QLatin1Char('/') + clean;
}

QString GetTaskName(TIniFile* settings, int N)
{
    return TaskText(settings, QStringLiteral("Название Задачи"), N, QStringLiteral("Нет названия"));
}

QString GetTaskMessageFile(TIniFile* settings, int N)
{
    return TaskText(settings, QStringLiteral("Сообщение Задачи"), N, QStringLiteral("Default.htm"));
}

QString GetTaskHint(TIniFile* settings, int N)
{
    return TaskText(settings, QStringLiteral("Подсказка Задачи"), N, QStringLiteral("Нет подсказки"),
                    QStringLiteral("Подсказака Задачи"));
}

QString GetTaskPopupHint(TIniFile* settings, int N)
{
    return TaskText(settings, QStringLiteral("Всплывающая Подсказка Задачи"), N, QStringLiteral("Нет подсказки"),
                    QStringLiteral("Всплывающая Подсказака Задачи"));
}

int ReadStepCount(TIniFile* settings)
{
    if (!settings)
        return 0;
    const QString section = QStringLiteral("Количество шагов");
    const QString key = QStringLiteral("Количество Шагов");
    const int n = settings->ReadInteger(section, key, 0);
    settings->WriteInteger(section, key, n);
    return n;
}
