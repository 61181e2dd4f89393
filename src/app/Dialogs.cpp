/*
 * Gives the replaceable dialog hooks their default behaviour, using Qt's own file dialogs, message
 * boxes and desktop services. Each hook is a global std::function set up during static
 * initialisation, so other files' static initialisers must not call it.
 */
#include "app/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

std::function<QString(QWidget*, const QString&, const QString&)> OpenFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
    };

std::function<QString(QWidget*, const QString&, const QString&)> SaveFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), dir, filter);
    };

std::function<bool(QWidget*, const QString&)> AskOkNo = [](QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Кальмира"), text,
                    QMessageBox::Ok | QMessageBox::No, parent);
    // Closing the box without pressing OK counts as No.
    return box.exec() == QMessageBox::Ok;
};

std::function<void(QWidget*, const QString&)> ShowErrorBox = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Кальмира"), text);
};

std::function<void(const QUrl&)> OpenExternalUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
