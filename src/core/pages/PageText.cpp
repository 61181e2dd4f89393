/*
 * Formats values as page text, encodes them as page bytes, fills templates with them and decodes
 * finished pages for viewing. A PageValue holding a float goes through FloatText and then the free
 * ToPageBytes, and FillTemplate puts the bytes in place of a marker. A table is built in stages:
 * TableSkeleton gives rows with one marker each, a fill with TableRowValues turns those into cells
 * that hold markers of their own, and a further fill supplies the numbers. In the other direction
 * DecodePageBytes first picks the encoding and then escapes characters.
 */
#include "core/pages/PageText.h"
#include "core/base/Cp1251.h"

#include <QByteArrayView>

#include <charconv>
#include <cmath>
#include <cstring>

QChar DecimalSeparator() { return QLatin1Char(','); }

// Takes digits and exponent from a single scientific conversion and lays them out by hand, so
// rounding happens once, before the notation is chosen. 1234.5 gives digits 12345 and exponent 3,
// hence "1234,5".
QString FloatText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0"); // also for -0

    // 15 significant digits, correctly rounded; the exponent is that of the
    // rounded value, so 999999999999999.9 counts as 16 integer digits.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string_view sci(buf, res.ptr - buf);
    const size_t ePos = sci.find('e');
    int exp = 0;
    // from_chars accepts a minus sign but no plus, so the plus in "e+03" has to be skipped first.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);

    QByteArray digits;
    digits.reserve(15);
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] >= '0' && sci[i] <= '9')
            digits.append(sci[i]);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    const QChar sep = DecimalSeparator();
    QString out;
    if (v < 0)
        out += QLatin1Char('-');
    // Fixed notation ends where the integer part would need a 16th digit. At the low end 0.00001
    // is still "0,00001", while 0.000001 becomes "1E-6".
    if (exp >= 15 || exp < -5) {
        out += QLatin1Char(digits.at(0));
        if (digits.size() > 1) {
            out += sep;
            out += QLatin1String(digits.mid(1));
        }
        out += QLatin1Char('E');
        out += QString::number(exp);
    } else if (exp >= 0) {
        const int intLen = exp + 1;
        // Zeros trimmed above are put back up to the units place: 1500 has digits 15 and intLen 4,
        // so two are added.
        if (digits.size() <= intLen) {
            out += QLatin1String(digits);
            out += QString(intLen - digits.size(), QLatin1Char('0'));
        } else {
            out += QLatin1String(digits.left(intLen));
            out += sep;
            out += QLatin1String(digits.mid(intLen));
        }
    } else {
        out += QLatin1Char('0');
        out += sep;
        // For 0.05 exp is -2, which puts one zero between the comma and the 5.
        out += QString(-exp - 1, QLatin1Char('0'));
        out += QLatin1String(digits);
    }
    return out;
}

QString FixedText(double v, int decimals)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // With at most 20 decimals the longest result is a sign, 309 integer digits, the point and the
    // decimals, 331 characters in all. It fits buf, so res.ec is not examined.
    decimals = qBound(0, decimals, 20);
    // As printf("%.*f") in the C locale: exact value, ties to even.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    if (decimals > 0)
        s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}

QString PageValue::ToText() const
{
    switch (FKind) {
    case Text: return FText;
    case Integer: return QString::number(FInt);
    case Float: return FloatText(FFloat);
    default: return {};
    }
}

QByteArray PageValue::ToPageBytes() const
{
    switch (FKind) {
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument.
    case Text: return ::ToPageBytes(FText);
    case Integer: return QByteArray::number(FInt);
    case Float: return ::ToPageBytes(FloatText(FFloat));
    default: return {};
    }
}

// Markup in s is not escaped, and the table cells from TableRowValues rely on that to reach the
// page as tags.
QByteArray ToPageBytes(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        const int b = Cp1251Byte(c);
        if (b >= 0) {
            out.append(char(b));
            continue;
        }
        char32_t code = c;
        // A surrogate pair is one character and needs one reference: U+1F600 gives the number
        // 128512. The extra step of i passes over its second half.
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
            ++i;
        }
        out.append("&#").append(QByteArray::number(uint(code))).append(';');
    }
    return out;
}

QByteArray NormalizeLineBreaks(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16);
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(p + start, i - start);
        out.append("\r\n", 2);
        // CR LF is one break; without this skip it would come out as two. It also means that a
        // second pass changes nothing.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.append(p + start, n - start);
    return out;
}

// The search runs over page, not over out, so markers brought in by a value survive for the next
// fill. An empty value simply removes its marker.
QByteArray FillTemplate(const QByteArray& page, const PageValues& values)
{
    static const QByteArrayView marker("~!VAL");
    QByteArray out;
    out.reserve(page.size() + values.size() * 8);
    qsizetype pos = 0;
    for (const PageValue& v : values) {
        const qsizetype at = page.indexOf(marker, pos);
        if (at < 0)
            break;
        out.append(page.constData() + pos, at - pos);
        out.append(v.ToPageBytes());
        pos = at + marker.size();
    }
    out.append(page.constData() + pos, page.size() - pos);
    return out;
}

QByteArray TableSkeleton(int rows, bool header)
{
    static const QByteArray headerRow = "<tr bordercolor=\"#000000\" bgcolor=\"#3355FF\" align=\"center\">\r\n~!VAL</tr>\r\n";
    static const QByteArray dataRow = " <tr align=\"center\">\r\n~!VAL</tr>\r\n";
    QByteArray out;
    out.reserve((header ? headerRow.size() : 0) + qMax(rows, 0) * dataRow.size());
    if (header)
        out += headerRow;
    for (int i = 0; i < rows; ++i)
        out += dataRow;
    return out;
}

// Yields one value per row, each a whole run of cells. With 2 rows, 3 columns and a header there
// are 3 values for the 3 markers of TableSkeleton, and the filled page then holds 6 cell markers,
// to be supplied row by row.
PageValues TableRowValues(int rows, int cols, bool header)
{
    rows = qMax(rows, 0);
    cols = qMax(cols, 0);
    const QString crlf = QStringLiteral("\r\n");
    const QString dataCell = QStringLiteral("    <td>~!VAL</td>") + crlf;
    QString cells;
    cells.reserve(dataCell.size() * cols);
    for (int j = 0; j < cols; ++j)
        cells += dataCell;

    PageValues values;
    values.reserve(rows + 1);
    if (header) {
        QString head = QStringLiteral("    <td>№</td>") + crlf;
        for (int j = 1; j <= cols; ++j)
            head += QStringLiteral("    <td>") + QString::number(j) + QStringLiteral("</td>") + crlf;
        values.append(head);
        for (int i = 1; i <= rows; ++i)
            values.append(QStringLiteral("    <td bordercolor=\"#000000\" bgcolor=\"#3355FF\">") +
                          QString::number(i) + QStringLiteral("</td>") + crlf + cells);
    } else {
        for (int i = 0; i < rows; ++i)
            values.append(cells);
        // Keeps the list at rows + 1 values in both modes. A skeleton without a header has only
        // rows markers, so this one is left over, or blanks the next marker if the page has one.
        values.append(PageValue());
    }
    return values;
}

namespace {

// A "<" that starts no tag is text to a browser ("0,14 < 2,15" on the verdict
// page), but the text browser would swallow the rest of the page as a tag.
// One pass into a new string: replacing in place copied the rest of the page
// for every stray "<".
QString EscapeStrayLessThan(const QString& html)
{
    qsizetype i = html.indexOf(QLatin1Char('<'));
    if (i < 0)
        return html;
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype from = 0;
    for (; i >= 0; i = html.indexOf(QLatin1Char('<'), i + 1)) {
        const QChar next = i + 1 < html.size() ? html.at(i + 1) : QChar();
        // A "<" that is kept leaves from alone, so it is copied with the next chunk. One at the
        // very end has a null next character and is escaped.
        if (next.isLetter() || next == QLatin1Char('/') || next == QLatin1Char('!') || next == QLatin1Char('?'))
            continue;
        out.append(QStringView(html).mid(from, i - from));
        out.append(QLatin1String("&lt;"));
        from = i + 1;
    }
    out.append(QStringView(html).mid(from));
    return out;
}

QString DecodeRawPageBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // A charset declaration sits in the head; look only there.
    const QByteArray head = bytes.left(4096).toLower();
    // The first "charset" followed by "=" decides; one without it, as in plain text, is passed
    // over. Lower-casing head lets "UTF-8" match as well.
    qsizetype at = head.indexOf("charset");
    while (at >= 0) {
        qsizetype i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
            ++i;
        if (i < head.size() && head[i] == '=') {
            ++i;
            while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\''))
                ++i;
            const QByteArray rest = head.mid(i, 5);
            if (rest == "utf-8" || rest.startsWith("utf8"))
                return QString::fromUtf8(bytes);
            break;
        }
        at = head.indexOf("charset", at + 7);
    }
    return DecodeCp1251(bytes);
}

} // namespace

// Decoding comes first because the escaping looks at characters, and isLetter needs real ones
// rather than bytes.
QString DecodePageBytes(const QByteArray& bytes)
{
    return EscapeStrayLessThan(DecodeRawPageBytes(bytes));
}
