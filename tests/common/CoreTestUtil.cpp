/*
 * Moves bytes between tests and disk, converts Windows-1251 text, and lays out a temporary data
 * directory for each test. The fixture's SetUp fixes the directory and the settings path, which
 * the writing and copying helpers then use. Copying the shipped data replaces files of the same
 * name, so a test's own settings have to be written after it. SessionParts separately mirrors a
 * running session and is cleared by passing null.
 */
#include "common/CoreTestUtil.h"
#include "core/base/Cp1251.h"
#include "core/work/WorkSession.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed ASSERT leaves only this function: the failure is recorded, but the caller goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Qt's own converter (ICU's table) where Qt has one, so the program's table
// is checked against another; a Qt built without ICU (the Windows build)
// has none, and the program's table, checked against ICU's on Linux and
// against the published one everywhere, stands in.
QByteArray ToCp1251(const QString& s)
{
    QStringEncoder enc("windows-1251");
    return enc.isValid() ? enc.encode(s) : EncodeCp1251(s);
}

QString FromCp1251(const QByteArray& b)
{
    QStringDecoder dec("windows-1251");
    return dec.isValid() ? dec.decode(b) : DecodeCp1251(b);
}

QString SourceDir() { return qEnvironmentVariable("KAL_SOURCE_DIR"); }
QString BinDir() { return qEnvironmentVariable("KAL_BIN_DIR"); }

void DataDirFixture::SetUp()
{
    ASSERT_TRUE(Dir.isValid());
    AppDirPath = Dir.path();
    IniPath = AppDirPath + QStringLiteral("/kalmira.ini");
}

void DataDirFixture::WriteSettings(const QString& iniText)
{
    WriteBytes(IniPath, ToCp1251(iniText));
}

void DataDirFixture::CopyShippedData()
{
    const QString bin = BinDir();
    ASSERT_FALSE(bin.isEmpty()) << "KAL_BIN_DIR is not set";
    QDirIterator it(bin, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir base(bin);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        // A top-level kalmira.ini is therefore copied and lands at IniPath, while kalmira or
        // kalmira.exe is skipped.
        if (rel.startsWith(QLatin1String("kalmira")) && !rel.endsWith(QLatin1String(".ini")))
            continue; // the executables
        if (rel.startsWith(QLatin1String("test_")))
            continue;
        const QString target = AppDirPath + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy refuses to overwrite, so an earlier target has to go first.
        QFile::remove(target);
        QFile::copy(path, target);
        // The copy takes over the source's permissions, and a read-only original would leave a
        // file the test cannot rewrite.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QDir().mkpath(AppDirPath + QStringLiteral("/Сохранения"));
}

void SessionParts::TakeParts(TWorkSession* session)
{
    Work = session ? &session->Work() : nullptr;
    Settings = session ? &session->Settings() : nullptr;
    AppDir = session ? session->DataDir() : QString();
    Screen = session ? session->Screen() : nullptr;
}

QString SessionParts::MessagesDir() const
{
    return AppPath(QStringLiteral("Сообщения"));
}

QString SessionParts::AppPath(const QString& name) const
{
    return AppDir + QLatin1Char('/') + name;
}
