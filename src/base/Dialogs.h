#pragma once
#include <QString>
#include <QUrl>
#include <QObject>
#include <concepts>
#include <functional>
#include <utility>

class QFileDialog;
class QWidget;

// Dialogs and outside calls go through these, so tests can replace them.
// An empty result means the dialog was cancelled.
extern std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> OpenFileDialog;
extern std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> SaveFileDialog;
// The confirmation box with OK and No; true on OK.
extern std::function<bool(QWidget* parent, const QString& text)> AskOkNo;
// The question before unsaved work would be dropped: save it, drop it, or
// leave everything as it is.
enum class TSaveAnswer { Save, Discard, Cancel };
extern std::function<TSaveAnswer(QWidget* parent, const QString& text)> AskSaveChanges;
// Shows an error message box.
extern std::function<void(QWidget* parent, const QString& text)> ShowErrorBox;
// Opens a file, a mail link or a web page outside the program.
extern std::function<void(const QUrl& url)> OpenExternalUrl;

// The real boxes behind AskSaveChanges and ShowErrorBox.
TSaveAnswer SaveChangesBox(QWidget* parent, const QString& text);
void ErrorBox(QWidget* parent, const QString& text);

// The open or save dialog the two file dialogs above show (Qt's own dialog,
// so its filter handling is the same everywhere). The caller owns it.
QFileDialog* NewFileDialog(QWidget* parent, const QString& dir, const QString& filter, bool save);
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
