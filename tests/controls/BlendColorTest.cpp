/*
 * Checks the arithmetic of BlendColor, which moves each colour channel from the first colour
 * toward the second by K parts of N. A table pins single results, including rounding, wrapping and
 * the top byte, and a separate loop follows one channel over a whole range. Colours are plain
 * 32-bit numbers with red in the lowest byte.
 */
#include "controls/Colors.h"

#include <gtest/gtest.h>

namespace {

struct TBlendCase {
    const char* Name;
    quint32 C1, C2, K, N, Expected;
};

// RGB(255, 255, 0) is thus 0x0000FFFF, and the top byte stays zero.
constexpr quint32 RGB(quint32 r, quint32 g, quint32 b) { return r | (g << 8) | (b << 16); }

// The quotient is cut toward zero: 255 * 1 / 11 gives 23, so blue falls from 255 to 232. K above N
// is not clamped: 255 * 12 / 11 gives 278, and 255 - 278 = -23 keeps its low byte, 233. With the
// largest K the product exceeds 32 bits and must not be cut before the division.
const TBlendCase BlendCases[] = {
    {"white_to_yellow_1_of_11", RGB(255, 255, 255), RGB(255, 255, 0), 1, 11, RGB(255, 255, 232)},
    {"white_to_black_12_of_11_wraps", RGB(255, 255, 255), RGB(0, 0, 0), 12, 11, RGB(233, 233, 233)},
    {"k_zero_gives_first", RGB(12, 200, 7), RGB(255, 0, 99), 0, 9, RGB(12, 200, 7)},
    {"k_equal_n_gives_second", RGB(12, 200, 7), RGB(255, 0, 99), 9, 9, RGB(255, 0, 99)},
    {"k_equal_n_drops_top_byte", 0xAB0C0C0C, 0xCD102030, 7, 7, 0x00102030},
    {"n_zero_gives_first_as_is", 0xFF000010, RGB(1, 2, 3), 5, 0, 0xFF000010},
    {"same_colour_any_k", RGB(17, 34, 51), RGB(17, 34, 51), 123, 7, RGB(17, 34, 51)},
    {"same_colour_large_n", RGB(250, 1, 128), RGB(250, 1, 128), 3, 1000000, RGB(250, 1, 128)},
    {"negative_quotient_truncates_toward_zero", RGB(0, 0, 0), RGB(10, 10, 10), 1, 3, RGB(3, 3, 3)},
    {"positive_quotient_truncates_toward_zero", RGB(10, 10, 10), RGB(0, 0, 0), 1, 3, RGB(7, 7, 7)},
    {"window_frame_system_colour_is_rgb_6_0_0", 0xFF000006, RGB(0, 0, 0), 0, 5, RGB(6, 0, 0)},
    {"window_frame_blends_as_6_0_0", 0xFF000006, RGB(106, 100, 100), 5, 10, RGB(56, 50, 50)},
    {"button_shadow_toward_white", RGB(255, 255, 255), 0xFF000010, 1, 1, RGB(16, 0, 0)},
    {"large_k_no_overflow", RGB(255, 0, 0), RGB(0, 0, 0), 0xFFFFFFFFu, 0xFFFFFFFFu, RGB(0, 0, 0)},
    {"large_k_small_n_wraps", RGB(255, 255, 255), RGB(254, 254, 254), 0x80000000u, 1, RGB(255, 255, 255)},
};

class BlendColorCases : public ::testing::TestWithParam<TBlendCase> {};

TEST_P(BlendColorCases, GivesExactChannels)
{
    const TBlendCase& c = GetParam();
    EXPECT_EQ(BlendColor(c.C1, c.C2, c.K, c.N), c.Expected)
        << std::hex << "got 0x" << BlendColor(c.C1, c.C2, c.K, c.N) << " expected 0x" << c.Expected;
}

INSTANTIATE_TEST_SUITE_P(Table, BlendColorCases, ::testing::ValuesIn(BlendCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(BlendColor, RunsFromFirstToSecondOverTheRange)
{
    const quint32 c1 = RGB(255, 255, 255), c2 = RGB(255, 255, 0);
    // Blue channel of white toward yellow over 11 steps.
    const int expectedBlue[] = {255, 232, 209, 186, 163, 140, 116, 93, 70, 47, 24, 0};
    // Both ends are included. At k = 6 the step is 255 * 6 / 11 = 139, leaving 116.
    for (quint32 k = 0; k <= 11; ++k) {
        const quint32 c = BlendColor(c1, c2, k, 11);
        // Red and green fill the low 16 bits and are equal in both colours, so they must stay at
        // 255 throughout.
        EXPECT_EQ(c & 0xFFFF, 0xFFFFu) << "k=" << k;
        EXPECT_EQ(int((c >> 16) & 0xFF), expectedBlue[k]) << "k=" << k;
    }
}

} // namespace
