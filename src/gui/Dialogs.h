#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QObject>
#include <QPointer>
#include <concepts>
#include <functional>
#include <utility>

class QFileDialog;
class QWidget;

class QPrinter;

// The question before unsaved work would be dropped: save it, drop it, or
// leave everything as it is.
enum class TSaveAnswer { Save, Discard, Cancel };

// At start-up, for a work a run left unsaved: open it, delete it, or ask
// again at the next start.
enum class TRecoveryAnswer { Restore, Delete, Later };

// The program's dialogs and its calls to the world outside, one object handed
// to the windows that ask; tests hand in one that answers by script. An empty
// path means the dialog was cancelled.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    virtual QString OpenFile(QWidget* parent, const QString& dir, const QString& filter);
    virtual QString SaveFile(QWidget* parent, const QString& dir, const QString& filter);
    // The confirmation box with OK and No; true on OK.
    virtual bool Confirm(QWidget* parent, const QString& text);
    virtual TSaveAnswer AskSave(QWidget* parent, const QString& text);
    // «Восстановить» (the default), «Удалить», «Позже» (also the close box).
    virtual TRecoveryAnswer AskRecovery(QWidget* parent, const QString& text);
    virtual void ShowError(QWidget* parent, const QString& text);
    // Opens a file, a mail link or a web page outside the program.
    virtual void OpenUrl(const QUrl& url);
    // The student's name and group for the report, or for a work with the
    // self-check (they are saved with it), starting from the given texts;
    // false when cancelled.
    enum TStudentPurpose { ForReport, ForSelfCheck };
    virtual bool AskStudent(QWidget* parent, QString& student, QString& group, TStudentPurpose purpose = ForReport);
    // Qt's print dialog on printer; false when cancelled.
    virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer);

    // Folders the open and save dialogs offer in their side list, first
    // those that exist; none: the dialog's own list.
    void SetPlaces(const QStringList& dirs) { FPlaces = dirs; }
    const QStringList& Places() const { return FPlaces; }

private:
    QStringList FPlaces;
};

// Where an error caught at the top of a user action is shown: the program's
// dialogs, over window when it is on screen. Set once by start-up; Qt's
// signal code cannot hand them to the handlers.
void SetErrorReporting(TDialogs* dialogs, QWidget* window);

// The real boxes behind TDialogs::AskSave and TDialogs::ShowError.
TSaveAnswer SaveChangesBox(QWidget* parent, const QString& text);
void ErrorBox(QWidget* parent, const QString& text);

// The open or save dialog TDialogs shows (Qt's own dialog,
// so its filter handling is the same everywhere). The caller owns it.
// places, when given, make the side list (the existing ones, in order).
QFileDialog* NewFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save,
                           const QStringList& places = {});
// The "*.ext" pattern of a filter, without "*." ("" when there is none).
QString FilterSuffix(const QString& filter);
// Message texts may come with Windows line breaks (a lone CR among them);
// a message box needs '\n'.
QString MessageLines(const QString& text);

// Centres a window over host (over the screen when host is not shown),
// keeping it on that screen.
void CentreOver(QWidget* window, const QWidget* host);

// Shows an error caught at the top of a user action.
void ShowError(const QString& message);

// Runs a user action's handler and shows an error it raises right there, so
// that no exception travels through Qt's signal code.
void RunGuarded(const std::function<void()>& action);
// Shows the error being handled, in Russian; only inside a catch block.
void ShowCurrentError();

// A slot wrapper around RunGuarded; it takes the arguments its handler takes,
// so Qt drops the signal's other arguments as for a plain lambda.
template <typename Func>
class TGuardedSlot {
public:
    explicit TGuardedSlot(Func f) : F(std::move(f)) {}
    template <typename... Args>
        requires std::invocable<Func&, Args...>
    void operator()(Args&&... args)
    {
        RunGuarded([&] { std::invoke(F, std::forward<Args>(args)...); });
    }

private:
    Func F;
};

// connect() for the GUI's handlers: an error is shown where it is raised.
template <typename Sender, typename Signal, typename Func>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* context, Func handler)
{
    return QObject::connect(sender, signal, context, TGuardedSlot<Func>(std::move(handler)));
}
