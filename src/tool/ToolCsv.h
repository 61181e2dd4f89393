#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Tables the teacher's commands print and write for a spreadsheet.
namespace ToolWork {

// A name from a file or a work made safe for one line of a terminal: control
// characters (line breaks, escape sequences) become "?".
QString Printable(const QString& text);

// Rows as columns padded to their widest cell; the last column is not padded.
QString TextTable(const QList<QStringList>& rows);

// One CSV field as RFC 4180 requires: quoted when it holds a comma, a quote or
// a line break, quotes doubled. A text a spreadsheet would take for a formula
// (=, +, -, @ first, and not a plain number) gets a leading apostrophe.
QString CsvField(const QString& field);
// The whole file: UTF-8 with a byte-order mark, so spreadsheet programs read
// Cyrillic correctly, and CRLF line ends.
QByteArray CsvBytes(const QList<QStringList>& rows);
// Writes through a temporary file; raises EKalmira naming the file on failure.
void WriteCsvFile(const QString& path, const QList<QStringList>& rows);

// Reads a text file of lines: UTF-8 (with or without a byte-order mark), or
// Windows-1251 when it is not valid UTF-8, as spreadsheet programs save CSV
// under Russian settings. Raises EKalmira naming the file.
QStringList ReadTextLines(const QString& path);
// The fields of one CSV line (comma, semicolon or tab separated; quotes as
// RFC 4180 has them).
QStringList SplitCsvLine(const QString& line);

// The field separator of a CSV text, from its first non-empty line: ";" when
// it holds one outside quotes, else a tab when it holds one, else ",".
QChar CsvSeparator(const QString& text);
// One record of a CSV text and the line it starts on (from 1).
struct TCsvRecord {
    int Line = 0;
    QStringList Fields;
};
// The records of a CSV text with the one separator; a quoted field may hold
// the separator, doubled quotes and line breaks, as RFC 4180 has it.
QList<TCsvRecord> CsvRecords(const QString& text, QChar separator);

// A seed given on the command line: a whole number 0..2^64-1; raises EKalmira.
quint64 ParseSeed(const QString& text, const QString& command);
// A seed for a run without --seed, printed so that the run can be repeated.
quint64 FreshSeed();

} // namespace ToolWork
