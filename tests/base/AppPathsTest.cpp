#include "base/AppPaths.h"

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

} // namespace
