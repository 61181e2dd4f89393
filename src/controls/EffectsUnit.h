#pragma once
#include <QColor>
#include <QtGlobal>

// Colours are 0x00BBGGRR; system colours are 0xFF000000 + index
// (window frame 6, button face 15, button shadow 16, button highlight 20).
constexpr quint32 clSystem = 0xFF000000u;
constexpr quint32 clWindowFrame = clSystem + 6;
constexpr quint32 clBtnFace = clSystem + 15;
constexpr quint32 clBtnShadow = clSystem + 16;
constexpr quint32 clBtnHighlight = clSystem + 20;

// Integer interpolation between two colours (low three bytes only).
quint32 BlendColor(quint32 c1, quint32 c2, quint32 k, quint32 n);
// Painting colour of a stored colour value; system colours are resolved.
QColor ToQColor(quint32 c);
// Stored colour value of a painting colour.
quint32 FromQColor(const QColor& c);
