/*
 * Converts between stored colour numbers and Qt colours, and mixes stored colours by channel.
 * System colours resolve to a fixed table here, not to the desktop's theme, and SystemPalette
 * builds its frame colours from that same table.
 */
#include "controls/Colors.h"

quint32 BlendColor(quint32 c1, quint32 c2, quint32 k, quint32 n)
{
    // With k = 0 the result is c1, with k = n it is c2. Channels 200 and 100 with k = 1, n = 4
    // give 200 - 25 = 175. System colours are not resolved here; only their index byte would be
    // mixed.
    if (n == 0)
        return c1;
    quint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const qint64 x1 = (c1 >> shift) & 0xFF;
        const qint64 x2 = (c2 >> shift) & 0xFF;
        // 64-bit product; C++ division truncates toward zero; the channel wraps.
        const qint64 q = (x1 - x2) * static_cast<qint64>(k) / static_cast<qint64>(n);
        result |= static_cast<quint32>((x1 - q) & 0xFF) << shift;
    }
    return result;
}

QColor ToQColor(quint32 c)
{
    if ((c & 0xFF000000u) == clSystem) {
        switch (c & 0xFF) {
        case 5: return QColor(255, 255, 255);    // window
        case 6: return QColor(0, 0, 0);          // window frame
        case 8: return QColor(0, 0, 0);          // window text
        case 15: return QColor(240, 240, 240);   // button face
        case 16: return QColor(160, 160, 160);   // button shadow
        case 18: return QColor(0, 0, 0);         // button text
        case 20: return QColor(255, 255, 255);   // button highlight
        case 21: return QColor(105, 105, 105);   // 3D dark shadow
        case 22: return QColor(227, 227, 227);   // 3D light
        default: return QColor(0, 0, 0);
        }
    }
    // The low byte is red: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

quint32 FromQColor(const QColor& c)
{
    // Alpha is dropped, and a resolved system colour comes back as its plain value, not its index.
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8)
        | (static_cast<quint32>(c.blue()) << 16);
}

QPalette SystemPalette()
{
    QPalette pal;
    // All three groups get the same values, so a frame keeps its look when the window is inactive
    // or the button disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Light, ToQColor(clBtnHighlight));
        pal.setColor(group, QPalette::Midlight, ToQColor(cl3DLight));
        pal.setColor(group, QPalette::Dark, ToQColor(clBtnShadow));
        pal.setColor(group, QPalette::Shadow, ToQColor(cl3DDkShadow));
        pal.setColor(group, QPalette::Button, ToQColor(clBtnFace));
        pal.setColor(group, QPalette::Mid, ToQColor(clBtnShadow));
    }
    return pal;
}
