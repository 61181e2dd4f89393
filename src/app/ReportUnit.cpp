/*
 * Turns the work on screen into a lab report and sends it to a PDF file or a printer. SaveReport
 * and PrintReport both begin with AskReportDocument, which checks the work, asks for the student
 * and group and hands back the finished document. Each then asks for its destination. They return
 * true only after the output call has come back; failures travel up as exceptions, so false means
 * a cancelled question.
 */
#include "app/ReportUnit.h"
#include "base/Dialogs.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "engine/InterUnit.h"
#include "experiment/WorkUnit.h"
#include "report/LabReport.h"

#include <QDate>
#include <QPrinter>
#include <QTextDocument>

namespace {

const QString kSection = QStringLiteral("Отчёт");
const QString kStudentKey = QStringLiteral("Студент");
const QString kGroupKey = QStringLiteral("Группа");
const QString kPdfFilter = QStringLiteral("Отчёт PDF ( *.pdf )");
const QString kPdfExt = QStringLiteral(".pdf");

} // namespace

std::unique_ptr<QTextDocument> AskReportDocument(QWidget* parent, TDialogs& dialogs)
{
    // Work is tested first because the other two conditions read through it.
    if (!Work || Work->Reached < 1 || Work->VariantName.isEmpty())
        throw EKalmira(QStringLiteral("Отчёт составляется по выполненным шагам работы. Начните новую работу "
                                      "(«Файл» → «Новая работа») или откройте сохранённую и выберите вариант."));
    // Without a settings file both fields simply start empty.
    QString student = Settings ? Settings->ReadString(kSection, kStudentKey, QString()) : QString();
    QString group = Settings ? Settings->ReadString(kSection, kGroupKey, QString()) : QString();
    if (!dialogs.AskStudent(parent, student, group))
        return nullptr;
    // Written only after the dialog is accepted, so cancelling keeps the remembered names. They
    // stay remembered even if the file or print dialog that follows is cancelled.
    if (Settings) {
        Settings->WriteString(kSection, kStudentKey, student);
        Settings->WriteString(kSection, kGroupKey, group);
    }
    LabReport::TReportInfo info;
    info.Variant = Work->VariantName;
    info.Student = student;
    info.Group = group;
    info.Date = QDate::currentDate();
    const auto steps = LabReport::ReportSteps(*Work, TWork::PageSources());
    return LabReport::ReportDocument(info, steps);
}

bool SaveReport(QWidget* parent, TDialogs& dialogs)
{
    const auto doc = AskReportDocument(parent, dialogs);
    if (!doc)
        return false;
    QString path = dialogs.SaveFile(parent, AppDir + QStringLiteral("/Сохранения"), kPdfFilter);
    if (path.isEmpty())
        return false;
    // The test ignores case: "lab" becomes "lab.pdf", while "lab.PDF" is kept as chosen.
    if (!path.endsWith(kPdfExt, Qt::CaseInsensitive))
        path += kPdfExt;
    // The whole file is made in memory first: a failed write leaves nothing behind.
    LabReport::WriteReportFile(path, LabReport::ReportPdf(*doc, QStringLiteral("Отчёт: ") + Work->VariantName));
    return true;
}

bool PrintReport(QWidget* parent, TDialogs& dialogs)
{
    const auto doc = AskReportDocument(parent, dialogs);
    if (!doc)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Отчёт — ") + Work->VariantName); // also the default file name
    // Page size and document name are set before the dialog, so it opens with them and whatever
    // the user changes there is what gets printed.
    if (!dialogs.ChoosePrinter(parent, printer))
        return false;
    LabReport::PrintDocument(*doc, printer);
    return true;
}
