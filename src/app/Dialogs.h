#pragma once
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Dialogs and outside calls go through these, so tests can replace them.
// An empty result means the dialog was cancelled.
extern std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> OpenFileDialog;
extern std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> SaveFileDialog;
// The confirmation box with OK and No; true on OK.
extern std::function<bool(QWidget* parent, const QString& text)> AskOkNo;
// Shows an error message box.
extern std::function<void(QWidget* parent, const QString& text)> ShowErrorBox;
// Opens a file, a mail link or a web page outside the program.
extern std::function<void(const QUrl& url)> OpenExternalUrl;
