#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251, the code page of the settings file, the pages and the work
// files. A table of its own: Qt has the code page only through ICU, whose
// converter costs a data-file load the first time, and not at all where Qt
// is built without ICU. Both directions match Qt's ICU converter byte for
// byte: 0x98 stands for U+0098; a character the code page lacks becomes
// 0x1A, except the invisible ones Unicode lets a converter drop
// (Default_Ignorable_Code_Point), which are left out.
QString DecodeCp1251(QByteArrayView bytes);
QByteArray EncodeCp1251(QStringView text);
// The byte for a character, or -1 when the code page has none.
int Cp1251Byte(char32_t c);
