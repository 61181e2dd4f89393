#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The pages' decimal separator: the Russian comma, whatever locale the
// machine runs in (a Windows class often runs an English one).
QChar DecimalSeparator();
// General format: up to 15 significant digits, no trailing zeros, scientific
// notation outside the fixed range.
QString FloatText(double v);
// Fixed-point text with the given number of decimals ("%.2f" is decimals 2).
QString FixedText(double v, int decimals);

// One value handed to a page fill: a text, an integer, a float64 or empty.
class PageValue {
public:
    enum Kind { Empty, Text, Integer, Float };
    PageValue() = default;
    PageValue(const QString& s) : FKind(Text), FText(s) {}
    PageValue(const char* s) : FKind(Text), FText(QString::fromUtf8(s)) {}
    PageValue(int v) : FKind(Integer), FInt(v) {}
    PageValue(qint64 v) : FKind(Integer), FInt(v) {}
    PageValue(double v) : FKind(Float), FFloat(v) {}
    Kind kind() const { return FKind; }
    // The value's text in the page.
    QString ToText() const;
    // The same text as page bytes (Windows-1251).
    QByteArray ToPageBytes() const;

private:
    Kind FKind = Empty;
    QString FText;
    qint64 FInt = 0;
    double FFloat = 0.0;
};
using PageValues = QList<PageValue>;

// Page text is Windows-1251; characters the code page lacks become HTML
// character references so that they still show in the browser.
QByteArray ToPageBytes(const QString& s);

// The in-memory halves of the page operations (no files, no widgets).
// Every line break (CR LF, lone CR, lone LF) becomes CR LF.
QByteArray NormalizeLineBreaks(const QByteArray& bytes);
// Replaces the markers "~!VAL" of a normalised template by the values in
// order; surplus values are dropped, surplus markers stay.
QByteArray FillTemplate(const QByteArray& page, const PageValues& values);
// The row skeleton that replaces a table marker, and the values that turn
// its markers into numbered rows of cell markers.
QByteArray TableSkeleton(int rows, bool header);
PageValues TableRowValues(int rows, int cols, bool header);

// Decodes a page's bytes for the viewer: UTF-8 when the page says so (BOM or
// charset), Windows-1251 otherwise; a "<" that starts no tag becomes "&lt;".
QString DecodePageBytes(const QByteArray& bytes);
