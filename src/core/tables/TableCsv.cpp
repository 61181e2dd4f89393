/*
 * Converts table blocks to and from CSV text. ReadFile limits the size and hands the bytes to
 * Parse, which collects checked rows in a vector and fills the caller's block only at the end.
 * Text goes the other way, and Parse can read the finite numbers it writes back to the same
 * values. Problems in reading are raised as EKalmira, with Quoted shortening the offending field.
 */
#include "core/tables/TableCsv.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <vector>

namespace TableCsv {

namespace {

// One CSV field as a finite number with "." as the decimal point; one
// optional sign only ("+-5" is no number).
bool ParseNumber(QStringView field, double& value)
{
    if (field.isEmpty())
        return false;
    QByteArray text;
    text.reserve(field.size());
    for (const QChar ch : field) {
        // Only ASCII passes, so the cast to char below loses nothing.
        if (ch.unicode() >= 0x80)
            return false;
        text.append(char(ch.unicode()));
    }
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // from_chars takes no leading plus, so it is removed here. The second sign must be refused by
    // hand, or "+-5" would be read as -5.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+')
            return false;
    }
    const auto res = std::from_chars(begin, end, value, std::chars_format::general);
    // Reaching end rejects trailing text such as "1.5x". The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    return res.ec == std::errc() && res.ptr == end && std::isfinite(value);
}

bool IsSeparator(QChar ch)
{
    return ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('\t');
}

} // namespace

QString Quoted(const QString& text)
{
    constexpr int MaxShown = 40;
    if (text.size() <= MaxShown)
        return text;
    // The number shown is the full length: a text of 41 characters gives its first 40 and the
    // count 41.
    return text.left(MaxShown) + QStringLiteral("… (%1 знаков)").arg(text.size());
}

void Parse(const QByteArray& bytes, const QString& source, TTableBlock& block)
{
    const QString text = QString::fromUtf8(bytes);
    std::vector<std::vector<double>> rows;
    int lineNo = 0;
    for (QStringView rawLine : QStringView(text).split(QLatin1Char('\n'))) {
        // Counted before blank and comment lines are skipped, so messages give the line number of
        // the file itself.
        ++lineNo;
        // Trimming also removes the CR of a CR LF ending, and tabs at either end, which therefore
        // make no empty field.
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Both arguments go into one arg call, so a "%2" inside source is not taken for a
        // placeholder.
        const QString where = QStringLiteral("%1, строка %2").arg(source, QString::number(lineNo));
        std::vector<double> row;
        qsizetype from = 0;
        for (int k = 1;; ++k) {
            qsizetype to = from;
            while (to < line.size() && !IsSeparator(line.at(to)))
                ++to;
            const QStringView field = line.mid(from, to - from).trimmed();
            double v = 0;
            if (field.isEmpty())
                throw EKalmira(QStringLiteral("%1: пустое значение в столбце %2.").arg(where, QString::number(k)));
            if (!ParseNumber(field, v))
                throw EKalmira(QStringLiteral("%1: «%2» в столбце %3 — не число.")
                                   .arg(where, Quoted(field.toString()), QString::number(k)));
            row.push_back(v);
            // The test comes after the field is stored, so a separator at the end of the line
            // leads to one more, empty field: "1,2," fails at column 3.
            if (to >= line.size())
                break;
            from = to + 1;
        }
        if (row.size() > size_t(TTableBlock::MaxCount))
            throw EKalmira(QStringLiteral("%1: столбцов %2, а таблица вмещает не больше %3.")
                               .arg(where, QString::number(row.size()), QString::number(TTableBlock::MaxCount)));
        // The copy below takes its width from the first row and indexes every row with it, so
        // unequal rows must not get through.
        if (!rows.empty() && row.size() != rows.front().size())
            throw EKalmira(QStringLiteral("%1: значений в строке %2, а в первой строке таблицы %3 — строки должны быть одной длины.")
                               .arg(where, QString::number(row.size()), QString::number(rows.front().size())));
        rows.push_back(std::move(row));
        if (rows.size() > size_t(TTableBlock::MaxCount))
            throw EKalmira(QStringLiteral("%1: больше %2 строк, таблица столько не вмещает.")
                               .arg(where, QString::number(TTableBlock::MaxCount)));
    }
    if (rows.empty())
        throw EKalmira(QStringLiteral("в файле «%1» нет ни одной строки чисел.").arg(source));

    TTableBlock b;
    b.Rows = qint32(rows.size());
    b.Cols = qint32(rows.front().size());
    // Values is indexed column first and its used cells start at 1: the third number of the first
    // line goes to Values[3][1].
    for (int r = 0; r < b.Rows; ++r)
        for (int c = 0; c < b.Cols; ++c)
            b.Values[c + 1][r + 1] = rows[size_t(r)][size_t(c)];
    block = b;
}

void ReadFile(const QString& path, TTableBlock& block)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("не удаётся открыть файл «%1»: %2.").arg(path, FileErrorText(f)));
    const QString tooBig = QStringLiteral("файл «%1» больше %2 КБ — таблица из 25 × 25 чисел столько не занимает.")
                               .arg(path, QString::number(MaxFileBytes / 1024));
    if (!f.isSequential() && f.size() > MaxFileBytes)
        throw EKalmira(tooBig);
    // A pipe has no size: read one byte beyond the limit to tell.
    const QByteArray bytes = f.read(MaxFileBytes + 1);
    // A failed read may still have delivered some bytes; they must not be parsed as a shorter
    // table.
    if (f.error() != QFileDevice::NoError)
        throw EKalmira(QStringLiteral("не удаётся прочитать файл «%1»: %2.").arg(path, FileErrorText(f)));
    if (bytes.size() > MaxFileBytes)
        throw EKalmira(tooBig);
    Parse(bytes, path, block);
}

QByteArray Text(const TTableBlock& block)
{
    // The counts are brought into range first, since they serve as indexes into Values. A count of
    // zero rows gives an empty text.
    const int rows = qBound(0, int(block.Rows), int(TTableBlock::MaxCount));
    const int cols = qBound(0, int(block.Cols), int(TTableBlock::MaxCount));
    QByteArray out;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            if (c > 1)
                out += ',';
            char buf[64];
            // Without a format to_chars writes the shortest text that reads back as the same
            // double, with a point in every locale: 0.1 stays "0.1".
            const auto res = std::to_chars(buf, buf + sizeof buf, block.Values[c][r]);
            out.append(buf, res.ptr - buf);
        }
        out += '\n';
    }
    return out;
}

} // namespace TableCsv
