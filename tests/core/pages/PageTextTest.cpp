// Value texts under the comma locale pinned by the test main.
#include "core/pages/PageText.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct ValueCase {
    const char* what;
    PageValue value;
    const char* text;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, WritesTheGeneralText)
{
    const ValueCase& c = GetParam();
    // The expected text is UTF-8 in a plain char array and has to be decoded before the
    // comparison.
    EXPECT_EQ(c.value.ToText(), QString::fromUtf8(c.text)) << c.what;
}

const ValueCase ValueCases[] = {
    {"negative integer", PageValue(-7), "-7"},
    {"zero integer", PageValue(0), "0"},
    {"large integer", PageValue(qint64(9007199254740993LL)), "9007199254740993"},
    {"smallest integer", PageValue(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
    {"half", PageValue(0.5), "0,5"},
    {"whole float", PageValue(2.0), "2"},
    {"hundred", PageValue(100.0), "100"},
    {"zero float", PageValue(0.0), "0"},
    {"negative zero", PageValue(-0.0), "0"},
    {"negative fraction", PageValue(-0.25), "-0,25"},
    {"mixed", PageValue(-1234.5678), "-1234,5678"},
    {"one third", PageValue(1.0 / 3), "0,333333333333333"},
    {"two thirds rounds up", PageValue(2.0 / 3), "0,666666666666667"},
    {"binary noise hidden", PageValue(0.1 + 0.2), "0,3"},
    {"millionth is scientific", PageValue(0.000001), "1E-6"},
    {"smallest fixed", PageValue(0.00001), "0,00001"},
    {"fixed with digits", PageValue(0.000015), "0,000015"},
    {"small but fixed", PageValue(0.0000123), "0,0000123"},
    {"below fixed range", PageValue(0.0000099), "9,9E-6"},
    {"negative scientific", PageValue(-0.0000025), "-2,5E-6"},
    {"tiny", PageValue(1e-300), "1E-300"},
    {"huge", PageValue(1.5e300), "1,5E300"},
    {"fifteen integer digits", PageValue(123456789012345.0), "123456789012345"},
    {"fifteen nines", PageValue(999999999999999.0), "999999999999999"},
    {"1E14", PageValue(1e14), "100000000000000"},
    {"sixteen integer digits", PageValue(1234567890123456.0), "1,23456789012346E15"},
    {"1E15", PageValue(1e15), "1E15"},
    {"rounding carries into sixteen digits", PageValue(999999999999999.9), "1E15"},
    {"eighteen digits", PageValue(123456789012345678.0), "1,23456789012346E17"},
    {"text unchanged", PageValue(QStringLiteral("Вариант 1.5")), "Вариант 1.5"},
    {"empty", PageValue(), ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, ValueTextTest, ::testing::ValuesIn(ValueCases));

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.value << " to " << c.decimals << " decimals"; }

class FixedTextTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTest, WritesPrintfDigitsWithTheLocaleSeparator)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value << " %." << c.decimals << "f";
}

// No exponent appears however large the value is: 1e20 is written in full. The sign survives
// rounding, so -0.0001 to two decimals gives "-0,00", unlike the plain "0" that ToText gives for
// negative zero.
const FixedCase FixedCases[] = {
    {2.345, 2, "2,35"},   // the double lies just above the half
    {-1.5, 2, "-1,50"},
    {2.675, 2, "2,67"},   // just below the half
    {1.005, 2, "1,00"},
    {0.125, 2, "0,12"},   // exact half: to even, as printf
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {0.5, 0, "0"},
    {7.0, 4, "7,0000"},
    {1.23456789, 5, "1,23457"},
    {1.23456789, 3, "1,235"},
    {1234567.891, 3, "1234567,891"}, // no thousands separator
    {-0.0001, 2, "-0,00"},
    {1e20, 0, "100000000000000000000"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FixedTextTest, ::testing::ValuesIn(FixedCases));

TEST(DecimalSeparatorTest, IsTheCommaUnderEveryLocale)
{
    // The C locale has a decimal point, so text built with the default locale's separator would
    // come out as "0.5". Both texts are made while it is in force, and the Russian locale is put
    // back before the checks so that later tests do not run under C.
    QLocale::setDefault(QLocale::c());
    const QString general = FloatText(0.5);
    const QString fixed = FixedText(-1.25, 2);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(general, QStringLiteral("0,5"));
    EXPECT_EQ(fixed, QStringLiteral("-1,25"));
}

// A character outside the code page becomes one reference with its decimal code point: ü is 0xFC =
// 252. The emoji takes two UTF-16 units but still gives a single reference, 0x1F600 = 128512.
TEST(PageBytesTest, WritesWindows1251AndReferencesForTheRest)
{
    // The literal is split before "5" because a hex escape takes in every hex digit that follows,
    // and B95 fits no byte.
    EXPECT_EQ(PageValue(QStringLiteral("Ёж №5 €")).ToPageBytes(), QByteArray("\xA8\xE6 \xB9" "5 \x88"));
    // Neither ü nor the emoji exist in the code page: kept as character references.
    EXPECT_EQ(ToPageBytes(QStringLiteral("ü😀")), QByteArray("&#252;&#128512;"));
    EXPECT_EQ(PageValue(0.5).ToPageBytes(), QByteArray("0,5"));
}

} // namespace
