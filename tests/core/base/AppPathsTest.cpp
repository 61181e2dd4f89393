#include "core/base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names a work or report file is proposed under: what a file system refuses
// never reaches the dialog, and an ordinary variant name stays as it is.
TEST(FileNameFor, KeepsOrdinaryNamesAndReplacesWhatFileSystemsRefuse)
{
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Вариант 07", "Вариант 07"},
        {"", ""},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"  ..Вариант 1..  ", "Вариант 1"},
        {"..", ""},
        {"x\ty\nz", "x_y_z"},
        {"../../etc/passwd", "_.._etc_passwd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppPaths::FileNameFor(QString::fromUtf8(c.given)), QString::fromUtf8(c.expected)) << c.given;
}

// The shipped data set is found beside a Unix prefix's bin/ and inside a
// Windows install folder, in folders with spaces and Cyrillic letters, and
// installed, the user gets a copy of it (never the portable mode).
TEST(ShippedDataDir, FoundInEitherInstalledLayout)
{
    const struct {
        const char* exeDir;
        const char* dataDir; // "" when none is shipped
    } cases[] = {
        {"usr/bin", "usr/share/kalmira"},
        {"Program Files/Кальмира", "Program Files/Кальмира/share/kalmira"},
        {"bare", ""},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString exeDir = root.filePath(QString::fromUtf8(c.exeDir));
        ASSERT_TRUE(QDir().mkpath(exeDir));
        const QString data = *c.dataDir ? root.filePath(QString::fromUtf8(c.dataDir)) : QString();
        if (!data.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Сообщения")));
            QFile ini(data + QStringLiteral("/kalmira.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            QFile page(data + QStringLiteral("/Сообщения/Шаг 1.htm"));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(AppPaths::ShippedDataDir(exeDir), data) << c.exeDir;
        if (data.isEmpty())
            continue;
        const QString user = root.filePath(QStringLiteral("Пользователь Один/kalmira"));
        const AppPaths::TLocation loc = AppPaths::Locate(exeDir + QStringLiteral("/kalmira.ini"), exeDir, user);
        EXPECT_FALSE(loc.Portable) << c.exeDir;
        EXPECT_EQ(loc.Dir, user) << c.exeDir;
        EXPECT_TRUE(QFile::exists(user + QStringLiteral("/Сообщения/Шаг 1.htm"))) << c.exeDir;
    }
}

} // namespace
