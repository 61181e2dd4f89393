#pragma once
#include <QStringList>
#include <cstdio>

// The tool's command line and its console, the same on every platform: the
// arguments as the user typed them (Cyrillic file names included), Russian
// text readable in a terminal or a Windows console, and the same bytes as
// on Linux when the output goes to a file or a pipe.

// The arguments after the program's name. Raises EKalmira naming one that
// cannot be read as text (bytes that are not UTF-8 on Linux).
QStringList ToolArguments(int argc, char** argv);

// Standard output and error as the tool writes them: no newline translation.
void PrepareToolStreams();

// Writes text to stream (stdout or stderr) and flushes it: UTF-8 bytes, or
// the text itself into a Windows console.
void WriteToolText(std::FILE* stream, const QString& text);

// Before a command that draws starts Qt's offscreen platform: on Windows that
// platform reads font files from a folder: QT_QPA_FONTDIR, else Qt's own
// lib/fonts where there is one, else Windows' own fonts folder.
void PrepareOffscreenFonts();
