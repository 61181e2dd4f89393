#pragma once
#include <QString>
#include <QStringList>

// The settings file: INI text in Windows-1251. The text is parsed once and
// kept in memory; it is parsed again only when the file on disk has changed
// under us. Every write that changes something goes to disk at once, whole
// (QSaveFile); one that changes nothing writes nothing. A missing file reads
// as an empty one.
class TIniFile {
public:
    explicit TIniFile(QString fileName);
    // Larger files are refused with EKalmira by every read and write.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal, or hexadecimal after 0x/0X; anything else gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer, non-zero meaning true; a non-number gives def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Raise EKalmira naming the file when it cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Parses an integer the way ReadInteger does; false when it is not one.
    static bool ParseInt(const QString& text, int& value);

    // How many times the text was parsed and the file rewritten.
    int ParseCount() const { return FParses; }
    int WriteCount() const { return FWrites; }

private:
    const QStringList& Lines() const;
    void WriteLines(const QStringList& lines);

    QString FFileName;
    mutable QStringList FLines;
    mutable QByteArray FBytes; // the file as last parsed or written
    mutable bool FLoaded = false;
    mutable int FParses = 0;
    int FWrites = 0;
};
