/*
 * Converts between Windows-1251 bytes and UTF-16 text. Both directions share one table for bytes
 * 0x80 to 0xBF and plain arithmetic for the letters from 0xC0 up, while ASCII passes through
 * unchanged. Decoding cannot fail; encoding may substitute or drop characters.
 */
#include "core/base/Cp1251.h"

namespace {

// Bytes 0x80..0xFF.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// 0xC0..0xFF are А..я in order.
constexpr char16_t HighChar(int b)
{
    // b must be at least 0x80. The table lists values only up to 0xBF, the rest being zero, so
    // higher bytes must take the arithmetic: 0xE0 gives 0x0430.
    return b >= 0xC0 ? char16_t(0x0410 + (b - 0xC0)) : kHigh[b - 0x80];
}

bool DefaultIgnorable(char32_t c)
{
    struct TRange {
        char32_t First, Last;
    };
    static constexpr TRange kRanges[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const TRange& r : kRanges)
        if (c >= r.First && c <= r.Last)
            return true;
    return false;
}

} // namespace

int Cp1251Byte(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (c >= 0x0410 && c <= 0x044F)
        return int(0xC0 + (c - 0x0410));
    // Stops before the table's unlisted zero entries.
    for (int b = 0x80; b < 0xC0; ++b)
        if (kHigh[b - 0x80] == c)
            return b;
    return -1;
}

QString DecodeCp1251(QByteArrayView bytes)
{
    // Can stay uninitialised because each byte yields exactly one UTF-16 unit, filling the string.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and pass for
        // ASCII.
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b < 0x80 ? char16_t(b) : HighChar(b));
    }
    return out;
}

QByteArray EncodeCp1251(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        // Joining the pair makes a character such as U+1F600 one 0x1A instead of two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        // Looked up before the ignorable test, so the soft hyphen U+00AD, which is in both tables,
        // is kept as byte 0xAD.
        const int b = Cp1251Byte(c);
        if (b >= 0)
            out.append(char(b));
        else if (!DefaultIgnorable(c))
            out.append('\x1A');
    }
    return out;
}
