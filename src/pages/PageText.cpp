/*
 * Turns numbers into text with the default locale's decimal separator.
 */
#include "pages/PageText.h"

#include <QLocale>

QChar DecimalSeparator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

// Stand-in; the exact formats land with the page operations.
QString FloatText(double v)
{
    QString s = QString::number(v, 'g', 15);
    // QString::number writes a point whatever the locale, hence the swap.
    s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}

QString FixedText(double v, int decimals)
{
    QString s = QString::number(v, 'f', decimals);
    s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}
