/*
 * Provides the program's file dialogs, message boxes and window centring, and turns exceptions
 * into messages. The dialogs are reached through replaceable function variables whose initial
 * values open the real Qt ones, so assigning another callable changes what their callers get.
 * RunGuarded runs an action and passes whatever it throws to ShowCurrentError, which picks the
 * text by exception type.
 */
#include "base/Dialogs.h"
#include "base/KalError.h"

#include <new>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Кальмира");

} // namespace

// Takes the first pattern only, reading from after "*." up to a space, ")" or ";". "Отчёт PDF (
// *.pdf )" gives "pdf" and "(*.png;*.jpg)" gives "png"; a filter without "*." gives an empty
// string.
QString FilterSuffix(const QString& filter)
{
    const int star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return {};
    int end = star + 2;
    while (end < filter.size() && filter.at(end) != QLatin1Char(' ') && filter.at(end) != QLatin1Char(')')
           && filter.at(end) != QLatin1Char(';'))
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

// The caller decides the lifetime: with a parent the dialog would otherwise stay until the parent
// is destroyed, and without one nothing else frees it.
QFileDialog* NewFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save)
{
    auto* dlg = new QFileDialog(parent, QString(), dir, filter);
    // The same dialog on every desktop: a native one may read the filter
    // differently.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        // A typed name gets the filter's extension before the dialog checks
        // for an existing file, so the replace question names the real file.
        const QString suffix = FilterSuffix(filter);
        // With no suffix in the filter, a typed name is left exactly as entered.
        if (!suffix.isEmpty())
            dlg->setDefaultSuffix(suffix);
    } else {
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
    }
    return dlg;
}

namespace {

// An empty string means cancelled, which is what callers test for. The unique_ptr deletes the
// dialog on return instead of leaving it with its parent.
QString RunFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save)
{
    std::unique_ptr<QFileDialog> dlg(NewFileDialog(parent, dir, filter, save));
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return QString();
    return dlg->selectedFiles().first();
}

} // namespace

std::function<QString(QWidget*, const QString&, const QString&)> OpenFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) { return RunFileDialog(parent, dir, filter, false); };

std::function<QString(QWidget*, const QString&, const QString&)> SaveFileDialog =
    [](QWidget* parent, const QString& dir, const QString& filter) { return RunFileDialog(parent, dir, filter, true); };

std::function<bool(QWidget*, const QString&)> AskOkNo = [](QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Ok | QMessageBox::No, parent);
    // Anything other than Ok, including closing the box, counts as no.
    return box.exec() == QMessageBox::Ok;
};

TSaveAnswer SaveChangesBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Russian whether or not Qt's translation is installed.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Enter saves, while Escape cancels, so neither key discards changes by accident.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save))
        return TSaveAnswer::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return TSaveAnswer::Discard;
    return TSaveAnswer::Cancel;   // also the window's close box
}

std::function<TSaveAnswer(QWidget*, const QString&)> AskSaveChanges = SaveChangesBox;

// Turns both Windows and old Mac line ends into "\n". The pairs must go first: "a\r\nb" becomes
// "a\nb", whereas replacing the lone "\r" first would give two line breaks.
QString MessageLines(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void ErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, kTitle, MessageLines(text));
}

std::function<void(QWidget*, const QString&)> ShowErrorBox = ErrorBox;

std::function<void(const QUrl&)> OpenExternalUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

// Centres on the host when it is visible, otherwise on the primary screen's available area. The
// frame size is used so that the title bar and borders count too.
void CentreOver(QWidget* window, const QWidget* host)
{
    if (!window)
        return;
    const QSize size = window->frameGeometry().size();
    QRect area;
    if (host && host->isVisible())
        area = host->frameGeometry();
    QScreen* screen = host && host->isVisible() ? host->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty())
        area = avail;
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // Never off the screen the host is on.
    if (!avail.isEmpty()) {
        // QRect's right() is left + width - 1, hence the + 1. On an area from 0 to 1279, a window
        // 400 wide may start at 880 at most, so 1000 becomes 880. For one 1400 wide the limit
        // would be -120; qMax raises it to 0, which keeps the left edge visible. The vertical
        // bound works the same way.
        topLeft.setX(qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() + 1 - size.width())));
        topLeft.setY(qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

// Call it only from inside a catch block: the bare throw raises the current exception again so it
// can be sorted by type, and with none active the program would terminate. bad_alloc derives from
// std::exception, so its handler must stand before the general one.
void ShowCurrentError()
{
    try {
        throw;
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Недостаточно памяти для этой операции."));
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Непредвиденная ошибка."));
    }
}

// The caller is not told that the action failed. Code that depends on its success must have the
// action record it.
void RunGuarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        ShowCurrentError();
    }
}
