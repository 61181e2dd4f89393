#include "core/base/IniFile.h"
#include "core/base/Cp1251.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

bool IsSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Key of a "key=value" line, or a null string.
QString KeyOf(const QString& line, QString* value = nullptr)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return {};
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return {};
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                              || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return line.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

const QStringList& TIniFile::Lines() const
{
    // The file is a few kilobytes: reading it is cheap, parsing it is not.
    // It is parsed again only when its bytes changed under us.
    QFile f(FFileName);
    const bool exists = f.open(QIODevice::ReadOnly);
    // A settings file holds a few kilobytes of texts. A huge file is not
    // read into memory; nor is it taken as empty, which the next write
    // would turn into a file of one key. Reads and writes report it until
    // it is replaced.
    if (exists && f.size() > MaxFileSize) {
        FLoaded = false;
        throw EKalmira(QStringLiteral("Файл настроек «%1» слишком велик (%2 МБ); настройки программы занимают "
                                      "несколько килобайт. Восстановите файл из дистрибутива программы.")
                           .arg(QDir::toNativeSeparators(FFileName), QString::number(f.size() / (1024 * 1024))));
    }
    const QByteArray bytes = exists ? f.readAll() : QByteArray();
    if (FLoaded && bytes == FBytes)
        return FLines;
    FBytes = bytes;
    FLoaded = true;
    ++FParses;
    QString text = DecodeCp1251(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
    return FLines;
}

void TIniFile::WriteLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += EncodeCp1251(l);
        bytes += "\r\n";
    }
    // Whole or not at all: a settings file cut short by a full disk or a
    // power cut would lose the teacher's task texts.
    QSaveFile f(FFileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EKalmira(QStringLiteral("Не удалось записать файл настроек «%1»: %2.")
                           .arg(QDir::toNativeSeparators(FFileName), FileErrorText(f)));
    ++FWrites;
    FLines = lines;
    FBytes = bytes;
    FLoaded = true;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const QStringList& lines = Lines();
    bool inSection = false;
    for (const QString& line : lines) {
        QString name;
        if (IsSectionLine(line, &name)) {
            inSection = SameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        QString value;
        const QString k = KeyOf(line, &value);
        if (!k.isNull() && SameName(k, key))
            return value;
    }
    return def;
}

bool TIniFile::ParseInt(const QString& text, int& value)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        base = 16;
    } else if (t.startsWith(QLatin1Char('$'))) {
        t = t.mid(1);
        base = 16;
    }
    // Digits only: the one sign was taken above, and a second one ("0x-8...")
    // would let the negation below overflow.
    if (t.isEmpty())
        return false;
    for (const QChar ch : t)
        if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            && !(base == 16 && ((ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
                                || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F')))))
            return false;
    bool ok = false;
    qlonglong v = t.toLongLong(&ok, base);
    if (!ok || v < 0)
        return false;
    if (neg)
        v = -v;
    // Hexadecimal texts may name a full 32-bit pattern (colours).
    if (v < INT_MIN || v > 0xFFFFFFFFLL)
        return false;
    value = static_cast<int>(static_cast<quint32>(v & 0xFFFFFFFF));
    if (v <= INT_MAX && v >= INT_MIN)
        value = static_cast<int>(v);
    return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    int v = 0;
    return ParseInt(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QStringList lines = Lines();
    int sectionStart = -1;   // index of the section line
    int insertAt = -1;       // after the last non-empty line of the section
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (IsSectionLine(lines[i], &name)) {
            if (inSection)
                break;
            if (SameName(name, section)) {
                inSection = true;
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        const QString k = KeyOf(lines[i]);
        if (!k.isNull() && SameName(k, key)) {
            // Read-and-write-back of an unchanged value: nothing to write.
            if (lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed() == value)
                return;
            lines[i] = k + QLatin1Char('=') + value;
            WriteLines(lines);
            return;
        }
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        lines.insert(insertAt, entry);
    }
    WriteLines(lines);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
