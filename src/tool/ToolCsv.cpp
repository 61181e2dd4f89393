/*
 * Turns results into console tables and CSV files, and reads text lists and CSV back. On the way
 * out, WriteCsvFile has CsvBytes build the content, and that passes each cell through CsvField. On
 * the way in, ReadTextLines settles the encoding and line ends, while CsvSeparator picks the
 * separator that a caller can give to CsvRecords. SplitCsvLine and CsvRecords share one parser and
 * differ in what they accept as a separator. File errors are raised as EKalmira.
 */
#include "tool/ToolCsv.h"
#include "core/base/Cp1251.h"
#include "core/base/KalError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <charconv>

namespace ToolWork {

namespace {

// Covers the C0 and C1 ranges, DEL and the Unicode line and paragraph separators. 0x9f is a
// control, 0xa0, the no-break space, is not.
bool IsControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029;
}

// The whole string must be used up: "-5" passes, "-5+A1" doesn't, because reading stops at the
// plus. from_chars ignores the locale and takes no leading plus or space.
bool IsPlainNumber(const QString& s)
{
    const QByteArray text = s.toLatin1();
    if (text.isEmpty() || text.size() != s.size())
        return false;
    double v = 0;
    const char* begin = text.constData();
    const char* end = begin + text.size();
    const auto res = std::from_chars(begin, end, v);
    return res.ec == std::errc() && res.ptr == end;
}

} // namespace

// Replaces one character by one, so the length is kept and a value can't start a new line.
QString Printable(const QString& text)
{
    QString out = text;
    for (QChar& ch : out)
        if (IsControl(ch.unicode()))
            ch = QLatin1Char('?');
    return out;
}

QString TextTable(const QList<QStringList>& rows)
{
    // The last cell of a row is neither measured nor padded, so a long result doesn't widen the
    // table. A column whose longest cell has 5 characters takes 7.
    QList<int> widths;
    for (const QStringList& row : rows)
        for (int i = 0; i + 1 < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = qMax(widths[i], int(row[i].size()));
        }
    QString out;
    for (const QStringList& row : rows) {
        QString line;
        for (int i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row[i].leftJustified(widths[i] + 2) : row[i];
        out += line.trimmed().isEmpty() ? QString() : line;
        out += QLatin1Char('\n');
    }
    return out;
}

// "=A1" becomes "'=A1", so a spreadsheet shows it as text, while "-5" stays a number.
QString CsvField(const QString& field)
{
    QString f = field;
    static const QString formulaStart = QStringLiteral("=+-@\t\r");
    if (!f.isEmpty() && formulaStart.contains(f.front()) && !IsPlainNumber(f))
        f.prepend(QLatin1Char('\''));
    // The semicolon is quoted too, although fields are joined by commas, because CsvSeparator
    // takes one outside quotes for the separator.
    if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char(';'))
        || f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
        // a"b becomes "a""b".
        f.replace(QLatin1String("\""), QLatin1String("\"\""));
        f = QLatin1Char('"') + f + QLatin1Char('"');
    }
    return f;
}

QByteArray CsvBytes(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& f : row)
            fields << CsvField(f);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void WriteCsvFile(const QString& path, const QList<QStringList>& rows)
{
    const QByteArray bytes = CsvBytes(rows);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EKalmira(QStringLiteral("Не удалось записать файл «%1»: %2.")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
}

QStringList ReadTextLines(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!QFileInfo(path).isFile())
        throw EKalmira(QStringLiteral("Нет файла «%1».").arg(shown));
    // A class list is small; anything far bigger is not one.
    constexpr qint64 MaxBytes = 4 * 1024 * 1024;
    if (f.size() > MaxBytes)
        throw EKalmira(QStringLiteral("Файл «%1» слишком велик для списка (больше 4 МБ).").arg(shown));
    if (!f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удаётся открыть файл «%1»: %2.").arg(shown, f.errorString()));
    // The limit holds for the read as well, should the file grow after the size test.
    QByteArray bytes = f.read(MaxBytes + 1);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid sequence switches the whole file to Cp1251; encodings aren't mixed within a
    // file.
    if (utf8.hasError())
        text = DecodeCp1251(bytes);
    // Pairs go first, or each would turn into two breaks and add an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

namespace {

// RFC 4180 records of text: fields split where isSeparator says, quoted
// fields may hold separators, doubled quotes and line breaks.
template <typename TIsSeparator>
QList<TCsvRecord> ParseCsv(const QString& text, TIsSeparator isSeparator)
{
    QList<TCsvRecord> records;
    TCsvRecord record;
    QString field;
    bool quoted = false;
    int line = 1;
    record.Line = 1;
    auto endRecord = [&] {
        record.Fields << field;
        records << record;
        record = TCsvRecord();
        record.Line = line;
        field.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == QLatin1Char('\n'))
                    ++line;
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            // A quote opens a quoted part anywhere in a field: ab"c,d"e reads as abc,de.
            quoted = true;
        } else if (isSeparator(ch)) {
            record.Fields << field;
            field.clear();
        } else if (ch == QLatin1Char('\n')) {
            ++line;
            endRecord();
        } else {
            field += ch;
        }
    }
    // Adds a last record that has no line break; text ending in a break gets no extra one.
    if (!field.isEmpty() || !record.Fields.isEmpty())
        endRecord();
    return records;
}

} // namespace

QStringList SplitCsvLine(const QString& line)
{
    const QList<TCsvRecord> records = ParseCsv(line, [](QChar ch) {
        return ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('\t');
    });
    // An empty line gives one empty field, so the result is never an empty list.
    return records.isEmpty() ? QStringList{QString()} : records.first().Fields;
}

QChar CsvSeparator(const QString& text)
{
    bool quoted = false;
    bool tab = false;
    bool seen = false; // the first non-empty line has begun
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"')) {
            // A doubled quote toggles twice and leaves the state as it was.
            quoted = !quoted;
        } else if (!quoted && ch == QLatin1Char('\n')) {
            if (seen)
                break;
            continue;
        } else if (!quoted && ch == QLatin1Char(';')) {
            // A semicolon wins at once, even after a tab; the tab is used only if the line has
            // none.
            return ch;
        } else if (!quoted && ch == QLatin1Char('\t')) {
            tab = true;
        }
        if (!ch.isSpace())
            seen = true;
    }
    return tab ? QLatin1Char('\t') : QLatin1Char(',');
}

QList<TCsvRecord> CsvRecords(const QString& text, QChar separator)
{
    return ParseCsv(text, [separator](QChar ch) { return ch == separator; });
}

quint64 ParseSeed(const QString& text, const QString& command)
{
    bool ok = false;
    const quint64 seed = text.trimmed().toULongLong(&ok, 10);
    // toULongLong accepts a leading plus, so that is refused separately.
    if (!ok || text.trimmed().startsWith(QLatin1Char('+')))
        throw EKalmira(QStringLiteral("%1: зерно «%2» — не целое число от 0 до 18446744073709551615.")
                           .arg(command, Printable(text)));
    return seed;
}

// The bound is exclusive: seeds run from 0 to 999999999, nine digits at most.
quint64 FreshSeed()
{
    // Short enough to copy into the next command line.
    return QRandomGenerator::system()->bounded(quint32(1000000000));
}

} // namespace ToolWork
