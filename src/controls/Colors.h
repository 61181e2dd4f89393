#pragma once
#include <QColor>
#include <QPalette>
#include <QtGlobal>

// Colours are 0x00BBGGRR; system colours are 0xFF000000 + index
// (window frame 6, button face 15, button shadow 16, button highlight 20).
constexpr quint32 clSystem = 0xFF000000u;
constexpr quint32 clWindow = clSystem + 5;
constexpr quint32 clWindowFrame = clSystem + 6;
constexpr quint32 clWindowText = clSystem + 8;
constexpr quint32 clBtnFace = clSystem + 15;
constexpr quint32 clBtnShadow = clSystem + 16;
constexpr quint32 clBtnText = clSystem + 18;
constexpr quint32 clBtnHighlight = clSystem + 20;
constexpr quint32 cl3DDkShadow = clSystem + 21;
constexpr quint32 cl3DLight = clSystem + 22;

// A few named colours the forms use.
constexpr quint32 clBlack = 0x000000;
constexpr quint32 clWhite = 0xFFFFFF;
constexpr quint32 clSilver = 0xC0C0C0;
constexpr quint32 clGray = 0x808080;
constexpr quint32 clYellow = 0x00FFFF;
constexpr quint32 clLime = 0x00FF00;
constexpr quint32 clBlue = 0xFF0000;
constexpr quint32 clNavy = 0x800000;

// Integer interpolation between two colours (low three bytes only).
quint32 BlendColor(quint32 c1, quint32 c2, quint32 k, quint32 n);
// Painting colour of a stored colour value; system colours are resolved.
QColor ToQColor(quint32 c);
// Stored colour value of a painting colour.
quint32 FromQColor(const QColor& c);
// A palette with the fixed system colours, so 3D frames look the same everywhere.
QPalette SystemPalette();
