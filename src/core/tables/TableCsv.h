#pragma once
#include "core/tables/TableFile.h"

#include <QByteArray>
#include <QString>

// Tables as readable CSV: one line a row; ",", ";" or a tab between numbers;
// "." as the decimal point; blank lines and lines starting with "#" skipped.
namespace TableCsv {

// No valid table comes near this: 625 numbers and some comments.
constexpr qint64 MaxFileBytes = 1024 * 1024;

// Parses CSV text into block; every problem raises EKalmira naming source and
// line, and block is untouched.
void Parse(const QByteArray& text, const QString& source, TTableBlock& block);
// Reads and parses a CSV file; a file above MaxFileBytes is refused unread.
void ReadFile(const QString& path, TTableBlock& block);
// The used part of block as CSV, each number in its shortest exact form.
QByteArray Text(const TTableBlock& block);
// A user's text for a message: at most a few dozen characters.
QString Quoted(const QString& text);

} // namespace TableCsv
