#pragma once
#include <QString>
#include <QStringList>

// The settings file: INI text in Windows-1251. Every read looks at the file
// as it is on disk; every write goes to disk at once (through a temporary file
// renamed over the old one). A missing file reads as an empty one.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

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

private:
    QStringList ReadLines() const;
    void WriteLines(const QStringList& lines);

    QString FFileName;
};
