#pragma once
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

// "Файл → Отчёт…" and "Файл → Печать…": the lab report of the work on screen.

// Asks the student's name and group, starting from the given texts; false
// when cancelled. Tests replace it.
extern std::function<bool(QWidget* parent, QString& student, QString& group)> AskStudentDialog;
// Qt's print dialog on printer; false when cancelled. Tests replace it.
extern std::function<bool(QWidget* parent, QPrinter& printer)> RunPrintDialog;

// The report of the current work with the student and group remembered in
// the settings file ("Отчёт"); asks for them first. Null when cancelled.
// Raises EKalmira when the work has no reached step.
std::unique_ptr<QTextDocument> AskReportDocument(QWidget* parent);
// Saves the report as a PDF file chosen in the save dialog; false when
// cancelled anywhere (nothing is written then).
bool SaveReport(QWidget* parent);
// Prints the report through the print dialog; false when cancelled.
bool PrintReport(QWidget* parent);
