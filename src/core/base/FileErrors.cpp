/*
 * Turns a failed file operation into a short Russian reason that a caller can set into its own
 * message. The device overload first asks whether the file name itself is the trouble, then hands
 * the error code and text to the other overload. That one tries the wording of the text before the
 * code, since the wording usually says more.
 */
#include "core/base/FileErrors.h"

namespace {

// The English part is compared with a lowered text, so an entry containing a capital letter would
// never match.
struct TKnownText {
    const char* english; // part of Qt's or the C library's text, lower case
    const char* russian;
};

// Most specific first: "is not writable" also ends texts about directories.
const TKnownText KnownTexts[] = {
    {"read-only file system", "файловая система доступна только для чтения"},
    {"no space left", "на диске нет места"},
    {"disk quota exceeded", "превышена дисковая квота"},
    {"file too large", "файл слишком велик"},
    {"permission denied", "нет доступа"},
    {"operation not permitted", "нет доступа"},
    {"is not writable", "нет доступа на запись"},
    {"no such file or directory", "нет такого файла или каталога"},
    {"not a directory", "часть пути — не каталог"},
    {"is a directory", "это каталог, а не файл"},
    {"file name too long", "слишком длинное имя файла"},
    {"too many open files", "открыто слишком много файлов"},
    {"input/output error", "ошибка ввода-вывода"},
    {"text file busy", "файл занят"},
    {"device or resource busy", "устройство или файл заняты"},
    {"no such device", "нет такого устройства"},
    // Windows' own texts (and Wine's) where the system is not in Russian.
    {"cannot find the file", "нет такого файла или каталога"},
    {"cannot find the path", "нет такого файла или каталога"},
    {"file not found", "нет такого файла или каталога"},
    {"path not found", "нет такого файла или каталога"},
    {"access is denied", "нет доступа"},
    {"access denied", "нет доступа"},
    {"not enough space on the disk", "на диске нет места"},
    {"disk full", "на диске нет места"},
    {"being used by another process", "файл занят другой программой"},
    {"sharing violation", "файл занят другой программой"},
    {"write protected", "диск защищён от записи"},
};

// One character of the Unicode Cyrillic block, U+0400 to U+04FF, is enough.
bool HasCyrillic(const QString& s)
{
    for (const QChar ch : s)
        if (ch.unicode() >= 0x0400 && ch.unicode() <= 0x04FF)
            return true;
    return false;
}

} // namespace

QString FileErrorText(QFileDevice::FileError error, const QString& qtText)
{
    const QString lower = qtText.toLower();
    // The first entry found anywhere in the text wins, so the order of the table matters. An
    // OpenError with "No such file or directory" thus names the missing file instead of the vaguer
    // "файл не открывается" below.
    for (const TKnownText& k : KnownTexts)
        if (lower.contains(QLatin1String(k.english)))
            return QString::fromUtf8(k.russian);
    // A system set to Russian already says it in Russian.
    if (HasCyrillic(qtText)) {
        // Callers such as TIniFile::WriteLines put their own full stop after the reason, so
        // "Отказано в доступе." loses its dot here; otherwise the message would end in two.
        QString t = qtText.trimmed();
        while (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }
    // Reached only by texts that match no known part and hold no Cyrillic. The code alone then
    // picks the reason, and codes without a case of their own, NoError among them, get the general
    // one.
    switch (error) {
    case QFileDevice::ReadError: return QStringLiteral("ошибка чтения");
    case QFileDevice::WriteError: return QStringLiteral("ошибка записи");
    case QFileDevice::ResourceError: return QStringLiteral("не хватает места на диске или других ресурсов");
    case QFileDevice::OpenError: return QStringLiteral("файл не открывается");
    case QFileDevice::PermissionsError: return QStringLiteral("нет доступа");
    case QFileDevice::RenameError: return QStringLiteral("не удалось заменить файл");
    case QFileDevice::RemoveError: return QStringLiteral("не удалось удалить файл");
    case QFileDevice::CopyError: return QStringLiteral("не удалось скопировать файл");
    case QFileDevice::TimeOutError: return QStringLiteral("время ожидания истекло");
    case QFileDevice::ResizeError: return QStringLiteral("не удалось изменить размер файла");
    case QFileDevice::PositionError: return QStringLiteral("ошибка позиционирования в файле");
    case QFileDevice::AbortError: return QStringLiteral("операция прервана");
    default: return QStringLiteral("неизвестная ошибка файла");
    }
}

QString FileErrorText(const QFileDevice& f)
{
    // Only a failed opening can be blamed on the name. The check comes first because the system's
    // own text would merely say that there is no such file, which does not tell the user to rename
    // it.
    if (f.error() == QFileDevice::OpenError) {
        const QString name = UndecodableNameText(f.fileName());
        if (!name.isEmpty())
            return name;
    }
    return FileErrorText(f.error(), f.errorString());
}

QString UndecodableNameText(const QString& path)
{
    // An empty result means the name is not to blame, and the device overload relies on that to go
    // on to the ordinary texts.
    if (!path.contains(QChar(QChar::ReplacementCharacter)))
        return QString();
    return QStringLiteral("имя «%1» записано не в кодировке UTF-8, и по нему файл не открыть; переименуйте файл "
                          "(например, в файловом менеджере) так, чтобы имя читалось, и выберите его снова")
        .arg(path);
}
