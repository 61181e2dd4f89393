#pragma once
#include <QString>
#include <QUrl>
#include <QObject>
#include <concepts>
#include <functional>
#include <utility>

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

// Shows an error caught at the top of a user action.
void ShowError(const QString& message);

// Runs a user action's handler and shows an error it raises right there, so
// that no exception travels through Qt's signal code.
void RunGuarded(const std::function<void()>& action);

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
