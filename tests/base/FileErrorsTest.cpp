// File failures end messages in Russian, never in Qt's English.
#include "base/FileErrors.h"
#include "common/CoreTestUtil.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Pairs an error code and the text Qt gives for it with the wording FileErrorText must return.
struct ErrorCase {
    QFileDevice::FileError error;
    const char* qtText;
    const char* russian;
};

class FileErrorTexts : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileErrorTexts, AreRussian)
{
    const ErrorCase& c = GetParam();
    // Both strings are converted as UTF-8 because the table holds Cyrillic. The streamed Qt text
    // tells which row failed.
    EXPECT_EQ(FileErrorText(c.error, QString::fromUtf8(c.qtText)), QString::fromUtf8(c.russian)) << c.qtText;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrorTexts,
    ::testing::Values(
        ErrorCase{QFileDevice::OpenError, "Permission denied", "нет доступа"},
        ErrorCase{QFileDevice::WriteError, "Read-only file system", "файловая система доступна только для чтения"},
        ErrorCase{QFileDevice::OpenError, "Existing file /a/b.раб is not writable", "нет доступа на запись"},
        ErrorCase{QFileDevice::WriteError, "No space left on device", "на диске нет места"},
        ErrorCase{QFileDevice::OpenError, "No such file or directory", "нет такого файла или каталога"},
        // Already Russian (a system in Russian): kept, without the full stop.
        ErrorCase{QFileDevice::OpenError, "Отказано в доступе.", "Отказано в доступе"},
        // Unknown English text: named by the kind of failure.
        ErrorCase{QFileDevice::WriteError, "Something odd happened", "ошибка записи"},
        ErrorCase{QFileDevice::UnspecifiedError, "Unknown error", "неизвестная ошибка файла"}));

TEST(FileErrorText, RealFailuresOfOpenAndWrite)
{
    QFile missing(QStringLiteral("/нет/такого/файла"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileErrorText(missing), QStringLiteral("нет такого файла или каталога"));

    QFile full(QStringLiteral("/dev/full"));
    // /dev/full opens normally and refuses each write as a full disk would. Unbuffered matters:
    // with a buffer, write would accept the three bytes and the error would come only at a later
    // flush.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_EQ(full.write("abc", 3), -1);
    EXPECT_EQ(FileErrorText(full), QStringLiteral("на диске нет места"));

    QTemporaryDir dir;
    WriteBytes(dir.path() + QStringLiteral("/файл"), "x");
    // The parent of this path is the regular file written just above, so no temporary file can be
    // created beneath it and open must fail.
    QSaveFile under(dir.path() + QStringLiteral("/файл/работа.раб"));
    ASSERT_FALSE(under.open(QIODevice::WriteOnly));
    const QString text = FileErrorText(under);
    // The exact wording is left open here. One lowercase Latin letter is enough to fail, whether
    // it comes from an English message or from a quoted path.
    for (const QChar ch : text)
        EXPECT_FALSE(ch.unicode() >= 'a' && ch.unicode() <= 'z') << text.toStdString();
}

} // namespace
