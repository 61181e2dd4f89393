// File failures end messages in Russian, never in Qt's English.
#include "core/base/FileErrors.h"
#include "common/CoreTestUtil.h"

#include <QFile>
#include <QSaveFile>

namespace {

// One row of the table: the error code and system text going in, and the message expected out.
// Both texts are held as UTF-8, since rows mix Latin and Cyrillic.
struct ErrorCase {
    QFileDevice::FileError error;
    const char* qtText;
    const char* russian;
};

class FileErrorTexts : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileErrorTexts, AreRussian)
{
    const ErrorCase& c = GetParam();
    EXPECT_EQ(FileErrorText(c.error, QString::fromUtf8(c.qtText)), QString::fromUtf8(c.russian)) << c.qtText;
}

// The text takes precedence over the code: WriteError gives the read-only message, the full-disk
// message or, for unknown English only, the general "ошибка записи". The "Existing file" row
// carries a path in the middle, so comparing whole strings would not be enough to recognise it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrorTexts,
    ::testing::Values(
        ErrorCase{QFileDevice::OpenError, "Permission denied", "нет доступа"},
        ErrorCase{QFileDevice::WriteError, "Read-only file system", "файловая система доступна только для чтения"},
        ErrorCase{QFileDevice::OpenError, "Existing file /a/b.раб is not writable", "нет доступа на запись"},
        ErrorCase{QFileDevice::WriteError, "No space left on device", "на диске нет места"},
        ErrorCase{QFileDevice::OpenError, "No such file or directory", "нет такого файла или каталога"},
        // Windows' texts, and Wine's.
        ErrorCase{QFileDevice::OpenError, "The system cannot find the path specified.", "нет такого файла или каталога"},
        ErrorCase{QFileDevice::OpenError, "File not found.", "нет такого файла или каталога"},
        ErrorCase{QFileDevice::OpenError, "Access is denied.", "нет доступа"},
        ErrorCase{QFileDevice::WriteError, "There is not enough space on the disk.", "на диске нет места"},
        ErrorCase{QFileDevice::OpenError,
                  "The process cannot access the file because it is being used by another process.",
                  "файл занят другой программой"},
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

    // A full disk, where the system has one to hand (Linux's /dev/full).
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered makes write() reach the device at once and return -1; with buffering the bytes
    // would be accepted and the failure would surface only on flush. On Linux a failed open also
    // lands in the else branch; elsewhere it is passed over.
    if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && full.write("abc", 3) == -1)
        EXPECT_EQ(FileErrorText(full), QStringLiteral("на диске нет места"));
#ifdef Q_OS_LINUX
    else
        ADD_FAILURE() << "/dev/full took the bytes";
#endif

    QTemporaryDir dir;
    WriteBytes(dir.path() + QStringLiteral("/файл"), "x");
    // A regular file stands where a directory is needed, so the open fails whatever the user's
    // permissions.
    QSaveFile under(dir.path() + QStringLiteral("/файл/работа.раб"));
    ASSERT_FALSE(under.open(QIODevice::WriteOnly));
    const QString text = FileErrorText(under);
    // The exact wording is left open here; a single lowercase Latin letter is enough to show that
    // English text came through.
    for (const QChar ch : text)
        EXPECT_FALSE(ch.unicode() >= 'a' && ch.unicode() <= 'z') << text.toStdString();
}

} // namespace
