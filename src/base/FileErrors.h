#pragma once
#include <QFileDevice>
#include <QString>

// Why a file operation failed, in Russian and without a final full stop, for
// the end of a message. Qt's own texts are English ("Permission denied"); the
// known ones are translated, the rest are named by the kind of failure.
QString FileErrorText(const QFileDevice& f);
QString FileErrorText(QFileDevice::FileError error, const QString& qtText);
