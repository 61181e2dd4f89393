#pragma once
#include "core/tables/TableFile.h"

#include <QString>
#include <QStringList>

class TStepTable;
class TIniFile;

// A table store: a directory of table files with one extension, named by a
// section of the settings file ("Варианты", "Таблицы"). The editor, the
// variant choice, the experiment's reference tables and the teacher's tool
// all go through it, so they list, name and read tables alike.
class TTableStore {
public:
    // The section's directory (AppDir-relative "Dir") and extension ("Ext");
    // the settings are only read. Without settings both keys are empty.
    void Open(const TIniFile* settings, const QString& baseDir, const QString& section);
    // Reads a section's text with its default (def without settings).
    static QString SettingText(const TIniFile* settings, const QString& section, const QString& key,
                               const QString& def);

    // A stored name stays a plain file name inside the store's directory.
    static bool SafeName(const QString& name);

    // The file of a table; raises EKalmira for a name that is empty or would
    // leave the store's directory.
    QString PathOf(const QString& name) const;
    bool Exists(const QString& name) const;
    // Creates the store's directory when it is missing; false when it cannot.
    bool MakeDir() const;

    // The store's table names in the one order every list shows them: every
    // entry whose name ends in the extension exactly, sorted by name without
    // regard to case.
    QStringList Names() const;

    // Reads and checks a whole table file; raises EKalmira naming the table
    // when it is missing or malformed, leaving block untouched.
    void Load(const QString& name, TTableBlock& block) const;
    // Writes a table file through a temporary file; raises EKalmira on failure.
    void Save(const QString& name, const TTableBlock& block) const;
    // False when a name is unsafe, the new name is taken or the rename fails.
    bool Rename(const QString& oldName, const QString& newName) const;
    // False when the name is unsafe or the file could not be removed.
    bool Remove(const QString& name) const;

    QString Section;
    QString Dir;   // with a trailing "/"
    QString Ext;   // "." + the section's Ext
};

// A stored table as a step table: counts and the used region, zeros elsewhere.
void CopyBlockToTable(const TTableBlock& block, TStepTable& table);
