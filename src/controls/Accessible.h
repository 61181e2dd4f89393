#pragma once
#include <QString>

class QObject;
class QWidget;

// What screen readers learn of the painted controls: a role, a name (the
// caption a sighted user reads), a state and, for what can be clicked, the
// "press" action doing what a click does. Installed once the application
// object exists; an interface is made only when something asks for it.
void InstallAccessibility();

// A picture that only illustrates the command beside it: readers leave it
// out, so the command is not announced twice. Its parent should be a plain
// widget or a painted panel (those leave it out of their children).
void SetDecoration(QWidget* w, bool decoration = true);
bool IsDecoration(const QWidget* w);

// The current one of a row of buttons (the step being worked on): readers
// hear it as checked and as «Текущий шаг».
void SetAccessibleCurrent(QWidget* w, bool current);
bool IsAccessibleCurrent(const QWidget* w);

// A caption as it is read out: without the dashes and blanks that frame it
// on screen ("- Задачи -" is read "Задачи").
QString SpokenCaption(const QString& caption);

// Tell a reader that something it may be presenting changed. Nothing is done
// (nor made) while no reader listens.
void NotifyNameChanged(QObject* o);
void NotifyExpandedChanged(QObject* o);
