/*
 * Checks how TIniFile turns stored text into integers, booleans and strings, and what its writes
 * leave on disk. The tests put a file of known bytes in a temporary directory, or leave it absent,
 * then go through a TIniFile and compare the values returned or the raw bytes. Two table-driven
 * suites cover number and boolean parsing; the remaining tests cover creating a file, failing with
 * EKalmira, and keeping the encoding and the other lines.
 */
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "common/CoreTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A null stored text leaves the key out of the file, while "" writes the key with nothing after
// the equals sign; both are expected to give the default.
struct IntCase {
    const char* stored;   // text after "Слева=" in the file, nullptr: no key
    int def;
    int expected;
};

class IniIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniIntegers, ReadsTheStoredTextOrTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/k.ini");
    const IntCase c = GetParam();
    QString text = QStringLiteral("[Главное окно]\r\n");
    if (c.stored)
        text += QStringLiteral("Слева=") + QString::fromUtf8(c.stored) + QStringLiteral("\r\n");
    WriteBytes(path, ToCp1251(text));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Главное окно"), QStringLiteral("Слева"), c.def), c.expected)
        << (c.stored ? c.stored : "(missing)");
}

// The whole text has to be a number that fits: "12abc" gives the default rather than 12. Hex may
// start with 0x, 0X or $ and is taken as a signed 32-bit pattern, so 0xFFFFFFFF reads as -1, while
// 0x100000000 needs a 33rd bit and falls back to 7. A minus before the prefix negates, so
// -0x80000000 is INT_MIN.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntegers,
                         ::testing::Values(IntCase{"196", 7, 196}, IntCase{"-12", 7, -12},
                                           IntCase{"0x40", 7, 64}, IntCase{"0X1F", 7, 31},
                                           IntCase{"abc", 7, 7}, IntCase{"", 7, 7},
                                           IntCase{"12abc", 7, 7}, IntCase{nullptr, 42, 42},
                                           // One sign only: a second one after the hex prefix
                                           // once overflowed on negation.
                                           IntCase{"-0x-8000000000000000", 7, 7},
                                           IntCase{"-$-8000000000000000", 7, 7},
                                           IntCase{"0x-5", 7, 7}, IntCase{"$+5", 7, 7}, IntCase{"--5", 7, 7},
                                           IntCase{"-9223372036854775808", 7, 7},
                                           IntCase{"-0x80000000", 7, INT_MIN}, IntCase{"$FF", 7, 255},
                                           IntCase{"0xFFFFFFFF", 7, -1}, IntCase{"0x100000000", 7, 7}));

struct BoolCase {
    const char* stored;
    bool def;
    bool expected;
};

class IniBools : public ::testing::TestWithParam<BoolCase> {};

TEST_P(IniBools, NonZeroIsTrueAndNonNumbersGiveTheDefault)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/k.ini");
    const BoolCase c = GetParam();
    WriteBytes(path, ToCp1251(QStringLiteral("[Главное окно]\r\nЗапоминать размеры=")
                              + QString::fromUtf8(c.stored) + QStringLiteral("\r\n")));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadBool(QStringLiteral("Главное окно"), QStringLiteral("Запоминать размеры"), c.def),
              c.expected)
        << c.stored;
}

// The non-number appears with both defaults, to show that the result follows the default and is
// not a fixed value.
INSTANTIATE_TEST_SUITE_P(Cases, IniBools,
                         ::testing::Values(BoolCase{"1", false, true}, BoolCase{"0", true, false},
                                           BoolCase{"2", false, true}, BoolCase{"да", true, true},
                                           BoolCase{"да", false, false}));

// Raw bytes are compared, so the layout is fixed too: no spaces around the equals sign, CRLF line
// ends, and the second key joining the section the first one created.
TEST(IniFile, BooleansAreWrittenAsOneAndZero)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/k.ini");
    TIniFile ini(path);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("a"), true);
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), false);
    EXPECT_EQ(ReadBytes(path), QByteArray("[S]\r\na=1\r\nb=0\r\n"));
}

TEST(IniFile, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/none.ini");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 5), 5);
    // Reading must not create the file as a side effect; it appears only with the write below.
    EXPECT_FALSE(QFile::exists(path));
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 9);
    EXPECT_EQ(ReadBytes(path), QByteArray("[S]\r\nk=9\r\n"));
}

TEST(IniFile, UnwritableFileRaisesAnErrorNamingIt)
{
    QTemporaryDir dir;
    // The parent directory is never created, so the write cannot make the file. The constructor
    // stands outside the try block, so it must not throw for such a path.
    const QString path = dir.path() + QStringLiteral("/нет каталога/kalmira.ini");
    TIniFile ini(path);
    try {
        ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(path))) << e.Message.toStdString();
    }
}

// A huge file (here sparse) is neither read into memory nor taken as empty:
// reads and writes report it, and the file stays as it was.
TEST(IniFile, OversizedFileIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/kalmira.ini");
    WriteBytes(path, "[S]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::resize(path, 2LL * 1024 * 1024 * 1024));
    TIniFile ini(path);
    // The second pass makes sure the first refusal was not remembered as an empty file, which
    // would return the default 0 without an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0);
            FAIL() << "a 2 GB settings file was read";
        } catch (const EKalmira& e) {
            EXPECT_TRUE(e.Message.contains(QStringLiteral("слишком велик (2048 МБ)"))) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(path))) << e.Message.toStdString();
        }
    }
    // Had the oversized file been treated as empty, this write would replace it with one short
    // section; the size and the first 10 bytes show that it did not.
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("S"), QStringLiteral("k"), 2), EKalmira);
    EXPECT_EQ(QFileInfo(path).size(), 2LL * 1024 * 1024 * 1024);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(10), QByteArray("[S]\r\nk=1\r\n"));
    // Replaced by a proper file, it is read again.
    f.close();
    WriteBytes(path, "[S]\r\nk=3\r\n");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("k"), 0), 3);
}

TEST(IniFile, TextOnDiskIsWindows1251AndOtherLinesStay)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/k.ini");
    WriteBytes(path, ToCp1251(QStringLiteral("; заметка\r\n[Название Задачи]\r\nЗадача №1=Выбор варианта\r\n")));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Название Задачи"), QStringLiteral("Задача №1"), QString()),
              QStringLiteral("Выбор варианта"));
    // A new key in an existing section goes after that section's last key; a new section goes at
    // the end of the file, after a blank line.
    ini.WriteString(QStringLiteral("Название Задачи"), QStringLiteral("Задача №2"), QStringLiteral("Таблица"));
    ini.WriteInteger(QStringLiteral("Количество шагов"), QStringLiteral("Количество Шагов"), 10);
    const QByteArray expected = ToCp1251(QStringLiteral(
        "; заметка\r\n[Название Задачи]\r\nЗадача №1=Выбор варианта\r\nЗадача №2=Таблица\r\n"
        "\r\n[Количество шагов]\r\nКоличество Шагов=10\r\n"));
    EXPECT_EQ(ReadBytes(path), expected);
    // "№" is one byte (0xB9) in Windows-1251.
    EXPECT_TRUE(ReadBytes(path).contains(QByteArray("\xc7\xe0\xe4\xe0\xf7\xe0 \xb9" "2")));
}

} // namespace
