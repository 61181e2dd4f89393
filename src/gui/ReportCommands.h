#pragma once
#include "gui/Dialogs.h"

#include <QString>
#include <memory>

class TIniFile;
class TWorkSession;
class QTextDocument;
class QWidget;

// "Файл → Отчёт…" and "Файл → Печать…": the lab report of the work on screen.

// The student's name and group, asked starting from those remembered in the
// settings file ("Отчёт") and remembered there; false when cancelled.
bool AskStudentRemembered(QWidget* parent, TIniFile& settings, TDialogs& dialogs, QString& student, QString& group,
                          TDialogs::TStudentPurpose purpose);

// The report of the session's work. The student and group come from the
// work's self-check record when it names the student; otherwise they are
// asked for, starting from those remembered in the settings file ("Отчёт").
// Null when cancelled.
// Raises EKalmira when the work has no reached step.
std::unique_ptr<QTextDocument> AskReportDocument(QWidget* parent, TWorkSession& session, TDialogs& dialogs);
// Saves the report as a PDF file chosen in the save dialog; false when
// cancelled anywhere (nothing is written then).
bool SaveReport(QWidget* parent, TWorkSession& session, TDialogs& dialogs);
// Prints the report through the print dialog; false when cancelled.
bool PrintReport(QWidget* parent, TWorkSession& session, TDialogs& dialogs);
