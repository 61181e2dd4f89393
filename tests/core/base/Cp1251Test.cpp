// The code page's own table against Qt's ICU converter, which the program
// used before, and against the code page as published.
#include "core/base/Cp1251.h"
#include "common/CoreTestUtil.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// Qt for Windows is built without ICU and has no converter of this code
// page; the published table below still checks ours there.
#define SKIP_WITHOUT_QT_CONVERTER()                                                            \
    if (!QStringDecoder("windows-1251").isValid())                                             \
    GTEST_SKIP() << "this Qt has no windows-1251 converter (built without ICU)"

TEST(Cp1251, EveryByteDecodesAsQtsConverterDoes)
{
    SKIP_WITHOUT_QT_CONVERTER();
    QStringDecoder qt("windows-1251");
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        EXPECT_EQ(DecodeCp1251(QByteArrayView(&byte, 1)), qt.decode(QByteArrayView(&byte, 1))) << b;
    }
}

TEST(Cp1251, EveryCharacterEncodesAsQtsConverterDoes)
{
    SKIP_WITHOUT_QT_CONVERTER();
    int differ = 0;
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString s = QString::fromUcs4(&c, 1);
        if (EncodeCp1251(s) != ToCp1251(s) && ++differ <= 5)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c);
    }
    EXPECT_EQ(differ, 0);
    // Lone surrogates, and a text mixing all kinds.
    const QString mixed = QStringLiteral("Ёж ё № €—«»\u0098 中\u200B😀") + QChar(0xD800) + QLatin1Char('x') + QChar(0xDC00);
    EXPECT_EQ(EncodeCp1251(mixed), ToCp1251(mixed));
}

TEST(Cp1251, KnownBytes)
{
    // From the published table.
    EXPECT_EQ(EncodeCp1251(u"Ёё№€АяЎў"), QByteArray("\xA8\xB8\xB9\x88\xC0\xFF\xA1\xA2"));
    EXPECT_EQ(DecodeCp1251("\xC0\xE1\xE2 \x96 \xB9"), QStringLiteral("Абв – №"));
    // Lacking characters: a substitute byte each; invisible ones left out.
    EXPECT_EQ(EncodeCp1251(u"a中😀\u200Db"), QByteArray("a\x1A\x1A" "b"));
    EXPECT_EQ(Cp1251Byte(U'Я'), 0xDF);
    EXPECT_EQ(Cp1251Byte(U'中'), -1);
}

} // namespace
