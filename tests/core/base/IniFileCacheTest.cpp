// The settings file is parsed once, written only on a real change, and still
// follows the file when someone else rewrites it.
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "common/CoreTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

const QString kSec = QStringLiteral("Количество шагов");
const QString kKey = QStringLiteral("Количество Шагов");

ino_t Inode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class IniCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        Path = Dir.path() + QStringLiteral("/k.ini");
        WriteBytes(Path, ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов = 10\r\n"
                                                 "[Панель навигации]\r\nColor Normal=0x00FF00\r\n")));
    }
    QTemporaryDir Dir;
    QString Path;
};

TEST_F(IniCache, ManyReadsParseTheFileOnce)
{
    TIniFile ini(Path);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(ini.ReadInteger(kSec, kKey, 0), 10);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Панель навигации"), QStringLiteral("Color Normal"), {}),
                  QStringLiteral("0x00FF00"));
    }
    EXPECT_EQ(ini.ParseCount(), 1);
}

TEST_F(IniCache, WritingBackWhatIsThereLeavesTheFileAlone)
{
    const QByteArray before = ReadBytes(Path);
    const ino_t inode = Inode(Path);
    TIniFile ini(Path);
    // The read-and-write-back of start-up, twice over.
    for (int i = 0; i < 2; ++i) {
        ini.WriteInteger(kSec, kKey, ini.ReadInteger(kSec, kKey, 0));
        ini.WriteString(QStringLiteral("Панель навигации"), QStringLiteral("Color Normal"),
                        ini.ReadString(QStringLiteral("Панель навигации"), QStringLiteral("Color Normal"), {}));
    }
    EXPECT_EQ(ini.WriteCount(), 0);
    EXPECT_EQ(ReadBytes(Path), before);
    EXPECT_EQ(Inode(Path), inode);
}

TEST_F(IniCache, ARealChangeReachesTheDiskAtOnceAndKeepsThePermissions)
{
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                    | QFile::ReadOther);
    const QFile::Permissions perms = QFileInfo(Path).permissions();
    TIniFile ini(Path);
    ini.WriteInteger(kSec, kKey, 7);
    ini.WriteString(QStringLiteral("Новый раздел"), QStringLiteral("Ключ"), QStringLiteral("значение"));
    EXPECT_EQ(ini.WriteCount(), 2);
    // Another reader sees both changes before any sync.
    TIniFile other(Path);
    EXPECT_EQ(other.ReadInteger(kSec, kKey, 0), 7);
    EXPECT_EQ(other.ReadString(QStringLiteral("Новый раздел"), QStringLiteral("Ключ"), {}), QStringLiteral("значение"));
    EXPECT_TRUE(ReadBytes(Path).contains(ToCp1251(QStringLiteral("Количество Шагов=7\r\n"))));
    EXPECT_EQ(QFileInfo(Path).permissions(), perms);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("k.ini")});
}

TEST_F(IniCache, AFileRewrittenByAnotherProgramIsReadAgain)
{
    TIniFile ini(Path);
    ASSERT_EQ(ini.ReadInteger(kSec, kKey, 0), 10);
    // Same size, same second: only the contents and the change time differ.
    WriteBytes(Path, ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов = 11\r\n"
                                             "[Панель навигации]\r\nColor Normal=0x00FF00\r\n")));
    EXPECT_EQ(ini.ReadInteger(kSec, kKey, 0), 11);
    QFile::remove(Path);
    EXPECT_EQ(ini.ReadInteger(kSec, kKey, 3), 3);
    // A write after the removal starts a new file rather than restoring the old text.
    ini.WriteInteger(kSec, kKey, 4);
    EXPECT_EQ(ReadBytes(Path), ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=4\r\n")));
}

} // namespace
