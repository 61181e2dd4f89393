#include "base/Dialogs.h"
#include "base/KalError.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

std::function<QString(QWidget*, const QString&, const QString&)> OpenFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
    };

std::function<QString(QWidget*, const QString&, const QString&)> SaveFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) {
        QFileDialog dlg(parent, QString(), dir, filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // A typed name gets the filter's extension before the dialog checks
        // for an existing file, so the replace question names the real file.
        const int star = filter.indexOf(QLatin1String("*."));
        if (star >= 0) {
            const int end = filter.indexOf(QLatin1Char(')'), star);
            dlg.setDefaultSuffix(filter.mid(star + 2, end < 0 ? -1 : end - star - 2));
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };

std::function<bool(QWidget*, const QString&)> AskOkNo = [](QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Кальмира"), text,
                    QMessageBox::Ok | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Ok;
};

std::function<void(QWidget*, const QString&)> ShowErrorBox = [](QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Кальмира"), text);
};

std::function<void(const QUrl&)> OpenExternalUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

void RunGuarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Непредвиденная ошибка."));
    }
}
