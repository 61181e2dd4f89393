/*
 * Asks the user for files, answers, the student's details and a printer, and shows errors, with
 * Qt's widgets behind the virtual methods of TDialogs. Both file methods go through RunFileDialog,
 * which builds the dialog with NewFileDialog, runs it modally and hands back one path. Errors take
 * a second path: RunGuarded catches what an action throws, ShowCurrentError turns it into text,
 * and ShowError passes that to the TDialogs object registered by SetErrorReporting. Until that
 * registration is made, messages go to Qt's log instead of a box.
 */
#include "gui/Dialogs.h"
#include "core/base/KalError.h"

#include <new>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Кальмира");

} // namespace

QString FilterSuffix(const QString& filter)
{
    // The first pattern decides. In "A (*.htm *.html)" the star is at 3, the scan starts at 5 and
    // stops at the space at 8, so mid(5, 3) gives "htm".
    const int star = filter.indexOf(QLatin1String("*."));
    if (star < 0)
        return {};
    // A space, ")" or ";" ends the pattern; without any of them it runs to the end of the filter,
    // so a bare "*.csv" works too.
    int end = star + 2;
    while (end < filter.size() && filter.at(end) != QLatin1Char(' ') && filter.at(end) != QLatin1Char(')')
           && filter.at(end) != QLatin1Char(';'))
        ++end;
    return filter.mid(star + 2, end - star - 2);
}

QFileDialog* NewFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save,
                           const QStringList& places)
{
    auto* dlg = new QFileDialog(parent, QString(), dir, filter);
    // Missing folders and repeats are skipped here, so callers can pass the same folder twice or
    // one not created yet.
    QList<QUrl> side;
    for (const QString& place : places)
        if (QFileInfo(place).isDir() && !side.contains(QUrl::fromLocalFile(place)))
            side << QUrl::fromLocalFile(place);
    // Setting an empty list would wipe the dialog's own side list, so it is left alone when no
    // place survived the checks above.
    if (!side.isEmpty())
        dlg->setSidebarUrls(side);
#ifndef Q_OS_WIN
    // The same dialog on every Linux desktop: a native one may read the
    // filter differently. Windows users get Explorer's own dialog, which
    // reads Qt's filters and the proposed name alike.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
#endif
    if (save) {
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        // A typed name gets the filter's extension before the dialog checks
        // for an existing file, so the replace question names the real file.
        const QString suffix = FilterSuffix(filter);
        if (!suffix.isEmpty())
            dlg->setDefaultSuffix(suffix);
    } else {
        // ExistingFile limits the choice to one file that is there, which is why RunFileDialog can
        // take the first selected name.
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setFileMode(QFileDialog::ExistingFile);
    }
    return dlg;
}

namespace {

QString RunFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save,
                      const QStringList& places)
{
    // The dialog also has parent as its QObject owner, but parent may live as long as the program;
    // the unique_ptr frees the dialog after each use, and its destructor detaches it from parent.
    std::unique_ptr<QFileDialog> dlg(NewFileDialog(parent, dir, filter, save, places));
    // Cancelling and accepting with nothing selected look the same to the caller: an empty string.
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return QString();
    return dlg->selectedFiles().first();
}

} // namespace

TSaveAnswer SaveChangesBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // Russian whether or not Qt's translation is installed.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the window's close box count as a click on this button, so closing the question
    // never drops the work.
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save))
        return TSaveAnswer::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return TSaveAnswer::Discard;
    return TSaveAnswer::Cancel;   // also the window's close box
}

QString MessageLines(const QString& text)
{
    QString s = text;
    // The pairs must go first: replacing lone CRs before them would turn "\r\n" into two line
    // breaks. In this order "a\r\nb\rc" becomes "a\nb\nc".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void ErrorBox(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, kTitle, MessageLines(text));
}

QString TDialogs::OpenFile(QWidget* parent, const QString& dir, const QString& filter)
{
    return RunFileDialog(parent, dir, filter, false, FPlaces);
}

QString TDialogs::SaveFile(QWidget* parent, const QString& dir, const QString& filter)
{
    return RunFileDialog(parent, dir, filter, true, FPlaces);
}

bool TDialogs::Confirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::Ok | QMessageBox::No, parent);
    // Standard buttons make exec() return the button's own value. Escape and the close box act as
    // No here, so they give false.
    return box.exec() == QMessageBox::Ok;
}

TSaveAnswer TDialogs::AskSave(QWidget* parent, const QString& text)
{
    return SaveChangesBox(parent, text);
}

TRecoveryAnswer TDialogs::AskRecovery(QWidget* parent, const QString& text)
{
    // The box starts with no standard buttons, because the three added below carry their own
    // texts. For such buttons the value of exec() says nothing useful, so the answer is read from
    // clickedButton().
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton(QStringLiteral("Восстановить"), QMessageBox::AcceptRole);
    QPushButton* remove = box.addButton(QStringLiteral("Удалить"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("Позже"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == restore)
        return TRecoveryAnswer::Restore;
    if (box.clickedButton() == remove)
        return TRecoveryAnswer::Delete;
    // Whatever is neither of the first two buttons falls through to Later, so closing the box
    // deletes nothing.
    return TRecoveryAnswer::Later;
}

void TDialogs::ShowError(QWidget* parent, const QString& text)
{
    ErrorBox(parent, text);
}

void TDialogs::OpenUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

// student and group are both input and output: they fill the fields at the start and are written
// back only after OK, so a cancelled dialog leaves the caller's texts untouched.
bool TDialogs::AskStudent(QWidget* parent, QString& student, QString& group, TStudentPurpose purpose)
{
    // The dialog lives on the stack and owns the widgets and layouts made below with plain new;
    // they go with it on return.
    QDialog d(parent);
    const bool selfCheck = purpose == ForSelfCheck;
    d.setWindowTitle(selfCheck ? QStringLiteral("Самопроверка") : QStringLiteral("Отчёт о работе"));
    auto* layout = new QVBoxLayout(&d);
    auto* intro = new QLabel(selfCheck ? QStringLiteral("Работа идёт с самопроверкой. Имя и группа сохранятся с "
                                                        "работой: их увидит преподаватель, они попадут на первую "
                                                        "страницу отчёта.")
                                       : QStringLiteral("Эти данные попадут на первую страницу отчёта."),
                             &d);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    auto* edStudent = new QLineEdit(student, &d);
    edStudent->setObjectName(QStringLiteral("edStudent"));
    edStudent->setPlaceholderText(QStringLiteral("Фамилия И. О."));
    edStudent->setMinimumWidth(260);
    // The name remembered from the last time is selected: typing replaces it.
    edStudent->selectAll();
    auto* edGroup = new QLineEdit(group, &d);
    edGroup->setObjectName(QStringLiteral("edGroup"));
    // The "&" gives the label a keyboard shortcut; addRow makes the field the label's buddy, so
    // the shortcut moves the focus there.
    form->addRow(QStringLiteral("&Студент:"), edStudent);
    form->addRow(QStringLiteral("&Группа:"), edGroup);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Далее"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(buttons);
    if (d.exec() != QDialog::Accepted)
        return false;
    // Blanks at the ends are cut. An empty field is not refused: it comes back as an empty string.
    student = edStudent->text().trimmed();
    group = edGroup->text().trimmed();
    return true;
}

bool TDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    // The dialog works directly on the caller's printer object, so the chosen printer and its
    // options are in it on return.
    QPrintDialog d(&printer, parent);
    d.setWindowTitle(QStringLiteral("Печать отчёта"));
    return d.exec() == QDialog::Accepted;
}

namespace {

// Dialogs is a plain pointer, so the registered object must outlive the last error shown. Window
// is a QPointer and turns null by itself when the widget is destroyed.
struct TErrorReporting {
    TDialogs* Dialogs = nullptr;
    QPointer<QWidget> Window;
};

TErrorReporting& ErrorReporting()
{
    // A local static is built on first use, so an error can be reported before SetErrorReporting
    // was called; Dialogs is then null.
    static TErrorReporting reporting;
    return reporting;
}

} // namespace

void SetErrorReporting(TDialogs* dialogs, QWidget* window)
{
    ErrorReporting() = {dialogs, window};
}

void ShowError(const QString& message)
{
    const TErrorReporting& r = ErrorReporting();
    if (!r.Dialogs) {
        // The message is passed as an argument and not as the format, so a percent sign in it is
        // printed as it is.
        qWarning("%s", qPrintable(message));
        return;
    }
    // A hidden or destroyed window cannot serve as parent; the message then goes up without one.
    r.Dialogs->ShowError(r.Window && r.Window->isVisible() ? r.Window.data() : nullptr, message);
}

void CentreOver(QWidget* window, const QWidget* host)
{
    if (!window)
        return;
    // The frame's size counts the title bar and borders, so the window is centred as the user sees
    // it.
    const QSize size = window->frameGeometry().size();
    QRect area;
    if (host && host->isVisible())
        area = host->frameGeometry();
    // A null or hidden host leaves area empty, and the primary screen's free area takes its place
    // below.
    QScreen* screen = host && host->isVisible() ? host->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty())
        area = avail;
    // For a host frame at (100, 100) of 800 by 600, center() is (499, 399); a window of 400 by 300
    // then goes to (299, 249).
    QPoint topLeft = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // Never off the screen the host is on.
    if (!avail.isEmpty()) {
        // QRect::right() is left + width - 1, hence the + 1: on a free area 0 to 1919, a window
        // 400 wide can start at 1520 at most. The inner qMax keeps the upper bound from falling
        // below the lower one when the window is wider than the screen; its left edge then sits at
        // the screen's.
        topLeft.setX(qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() + 1 - size.width())));
        topLeft.setY(qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() + 1 - size.height())));
    }
    window->move(topLeft);
}

void ShowCurrentError()
{
    try {
        // Rethrows the exception being handled so that its type can be sorted out here, once for
        // all callers. With no exception in flight, a bare throw ends the program.
        throw;
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must stand before the general one
        // or the Russian text would never be reached.
        ShowError(QStringLiteral("Недостаточно памяти для этой операции."));
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Непредвиденная ошибка."));
    }
}

void RunGuarded(const std::function<void()>& action)
{
    // The exception stops here and the caller goes on as after a normal return. What the action
    // did before throwing is not undone. An empty action throws too and is reported the same way.
    try {
        action();
    } catch (...) {
        ShowCurrentError();
    }
}
