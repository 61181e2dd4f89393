/*
 * Maps table names to files in one directory and lists, reads, writes, renames and deletes them.
 * Open comes first, since it sets the directory and extension from which the paths are built. A
 * name passes SafeName before it becomes part of a path: PathOf, and with it Load and Save, throws
 * on a bad one, while Exists, Rename and Remove return false. No listing is kept, so Names looks
 * at the directory again on each call.
 */
#include "core/tables/TableStore.h"

#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

QString TTableStore::SettingText(const TIniFile* settings, const QString& section, const QString& key,
                                 const QString& def)
{
    return settings ? settings->ReadString(section, key, def) : def;
}

void TTableStore::Open(const TIniFile* settings, const QString& baseDir, const QString& section)
{
    Section = section;
    // With baseDir "/app", Dir "T" and Ext "x" the store gets "/app/T/" and ".x", so the table "A"
    // is the file "/app/T/A.x".
    Ext = QLatin1Char('.') + SettingText(settings, section, QStringLiteral("Ext"), QString());
    Dir = baseDir + QLatin1Char('/') + SettingText(settings, section, QStringLiteral("Dir"), QString())
        + QLatin1Char('/');
}

bool TTableStore::SafeName(const QString& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

QString TTableStore::PathOf(const QString& name) const
{
    if (!SafeName(name))
        throw EKalmira(QStringLiteral("Недопустимое название"));
    return Dir + name + Ext;
}

bool TTableStore::Exists(const QString& name) const
{
    return SafeName(name) && QFileInfo::exists(Dir + name + Ext);
}

bool TTableStore::MakeDir() const
{
    // mkdir makes one level only: the parent directory must already exist.
    return QFileInfo(Dir).isDir() || QDir().mkdir(Dir);
}

QStringList TTableStore::Names() const
{
    const QDir dir(Dir);
    // QDir takes an empty path for the current directory, so without this test a store not yet
    // opened would list files from there.
    if (Dir.isEmpty() || !dir.exists())
        return {};
    // Only names that end in the extension exactly; sorted as a student would
    // expect, since the file system's own order is arbitrary.
    const QStringList entries = dir.entryList(
        {QStringLiteral("*") + Ext},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive,
        QDir::Name | QDir::IgnoreCase);
    QStringList names;
    names.reserve(entries.size());
    for (const QString& e : entries)
        names << e.chopped(Ext.size());
    return names;
}

void TTableStore::Load(const QString& name, TTableBlock& block) const
{
    const QString path = PathOf(name);
    // Names also lists a directory that ends in the extension; loading it stops here.
    if (!QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("В хранилище «%1» нет таблицы «%2» (ожидался файл «%3»).")
                           .arg(Section, name, QDir::toNativeSeparators(path)));
    ReadTableFile(path, block);
}

void TTableStore::Save(const QString& name, const TTableBlock& block) const
{
    WriteTableFile(PathOf(name), block);
}

bool TTableStore::Rename(const QString& oldName, const QString& newName) const
{
    if (!SafeName(oldName) || !SafeName(newName))
        return false;
    const QString newPath = Dir + newName + Ext;
    // exists follows links and is false for a broken one, so isSymLink is asked as well to count
    // that name as taken.
    if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink())
        return false;
    return QFile::rename(Dir + oldName + Ext, newPath);
}

bool TTableStore::Remove(const QString& name) const
{
    return SafeName(name) && QFile::remove(Dir + name + Ext);
}

void CopyBlockToTable(const TTableBlock& block, TStepTable& table)
{
    const int cols = std::clamp<int>(block.Cols, 0, TTableBlock::MaxCount);
    const int rows = std::clamp<int>(block.Rows, 0, TTableBlock::MaxCount);
    table.Clear();
    table.ColCount = cols;
    table.RowCount = rows;
    // Cells count from 1, so column 0 and row 0 of the block are not copied; the clamp to 25 keeps
    // the indices inside the 26 x 26 block.
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            table.Cells[c][r] = block.Values[c][r];
}
