#pragma once
#include <QFileDevice>
#include <QString>

// Why a file operation failed, in Russian and without a final full stop, for
// the end of a message. Qt's own texts are English ("Permission denied"); the
// known ones are translated, the rest are named by the kind of failure.
QString FileErrorText(const QFileDevice& f);
QString FileErrorText(QFileDevice::FileError error, const QString& qtText);

// A name the system gave with bytes that are not UTF-8 comes through Qt with
// U+FFFD in their place, and no file has that name: the Russian reason for a
// path with such characters, "" for any other.
QString UndecodableNameText(const QString& path);
