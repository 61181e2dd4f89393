#pragma once
#include <QString>

// Decimal separator of the current locale (QLocale()); the one place the
// program asks for it.
QChar DecimalSeparator();
// General format: up to 15 significant digits, no trailing zeros, scientific
// notation outside the fixed range.
QString FloatText(double v);
// Fixed-point text with the given number of decimals ("%.2f" is decimals 2).
QString FixedText(double v, int decimals);
