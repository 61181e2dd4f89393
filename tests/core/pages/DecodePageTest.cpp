// Page bytes as the viewer gets them: the encoding, and "<" that opens no tag.
#include "core/pages/PageText.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* what;
    QByteArray bytes;
    QString text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

class DecodePage : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePage, GivesTheTextTheBrowserShows)
{
    EXPECT_EQ(DecodePageBytes(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodePage,
    ::testing::Values(
        DecodeCase{"cp1251", "\xCA\xE0\xEB\xFC\xEC\xE8\xF0\xE0", QStringLiteral("Кальмира")},
        DecodeCase{"utf8 bom", "\xEF\xBB\xBF\xD0\x96<b>", QStringLiteral("Ж<b>")},
        DecodeCase{"utf8 charset", "<meta charset=\"UTF-8\">\xD0\x96", QStringLiteral("<meta charset=\"UTF-8\">Ж")},
        DecodeCase{"verdict", "<p>0,14 < 2,15</p>", QStringLiteral("<p>0,14 &lt; 2,15</p>")},
        DecodeCase{"tags kept", "<!-- x --><?x?></p><a href=1>", QStringLiteral("<!-- x --><?x?></p><a href=1>")},
        DecodeCase{"stray at ends", "<<a><", QStringLiteral("&lt;<a>&lt;")},
        DecodeCase{"only strays", "< <= <1", QStringLiteral("&lt; &lt;= &lt;1")},
        DecodeCase{"empty", "", QString()},
        DecodeCase{"truncated utf8", "\xEF\xBB\xBF\xD0", QString(QChar::ReplacementCharacter)}));

// A page of nothing but stray "<": the old in-place replacement copied the
// rest of the page for each one and took minutes on a megabyte.
TEST(DecodePageLarge, AMegabyteOfStrayLessThanSignsIsEscapedWhole)
{
    const int n = 512 * 1024;
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += "< ";
    const QString text = DecodePageBytes(bytes);
    ASSERT_EQ(text.size(), qsizetype(n) * 5);
    EXPECT_EQ(text.count(QStringLiteral("&lt; ")), n);
}

} // namespace
