/*
 * Turns the work on screen into a lab report and sends it to a PDF file or a printer. SaveReport
 * and PrintReport both start with AskReportDocument, which checks the work, settles the student
 * and group, and lays out the document. A null document means the student question was cancelled,
 * and both then return false before opening a dialog of their own. A work that cannot be reported
 * on raises EKalmira instead, which passes through to their caller.
 */
#include "gui/ReportCommands.h"
#include "core/base/AppPaths.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "core/work/WorkSession.h"
#include "core/work/WorkUnit.h"
#include "report/LabReport.h"

#include <QDate>
#include <QDir>
#include <QPrinter>
#include <QTextDocument>

namespace {

const QString kSection = QStringLiteral("Отчёт");
const QString kStudentKey = QStringLiteral("Студент");
const QString kGroupKey = QStringLiteral("Группа");
const QString kPdfFilter = QStringLiteral("Отчёт PDF (*.pdf)");
const QString kPdfExt = QStringLiteral(".pdf");

} // namespace

bool AskStudentRemembered(QWidget* parent, TIniFile& settings, TDialogs& dialogs, QString& student, QString& group,
                          TDialogs::TStudentPurpose purpose)
{
    // Student and group are outputs only: what the caller put in them is overwritten here, even if
    // the question is then cancelled.
    student = settings.ReadString(kSection, kStudentKey, QString());
    group = settings.ReadString(kSection, kGroupKey, QString());
    if (!dialogs.AskStudent(parent, student, group, purpose))
        return false;
    // Reached only after the question is accepted, so cancelling keeps the remembered pair as it
    // was.
    settings.WriteString(kSection, kStudentKey, student);
    settings.WriteString(kSection, kGroupKey, group);
    return true;
}

std::unique_ptr<QTextDocument> AskReportDocument(QWidget* parent, TWorkSession& session, TDialogs& dialogs)
{
    // The cast gives null for a session whose work is not a TWork; that case gets the same message
    // as a work with no step reached or no variant chosen.
    auto* work = dynamic_cast<TWork*>(&session.Work());
    if (!work || work->Reached < 1 || work->VariantName.isEmpty())
        throw EKalmira(QStringLiteral("Отчёт составляется по выполненным шагам работы. Начните новую работу "
                                      "и выберите вариант («Файл» → «Новая работа») или откройте сохранённую работу."));
    // A work with the self-check names its student; the settings keep only
    // what was typed in the question.
    QString student, group;
    // The order matters: when the work names its student, && stops here, so no question appears
    // and the settings are neither read nor written.
    if (!LabReport::StudentFromWork(*work, student, group)
        && !AskStudentRemembered(parent, session.Settings(), dialogs, student, group, TDialogs::ForReport))
        return nullptr;
    LabReport::TReportInfo info;
    info.Variant = work->VariantName;
    info.Student = student;
    info.Group = group;
    info.Date = QDate::currentDate();
    info.SelfCheck = work->SelfCheck;
    const auto steps = LabReport::ReportSteps(*work, work->PageSources());
    return LabReport::ReportDocument(info, steps);
}

bool SaveReport(QWidget* parent, TWorkSession& session, TDialogs& dialogs)
{
    const auto doc = AskReportDocument(parent, session, dialogs);
    if (!doc)
        return false;
    const QString name = AppPaths::FileNameFor(session.Work().VariantName);
    const QString works = session.WorksDir();
    QDir().mkpath(works);   // a failure only means the dialog starts elsewhere
    // An empty name drops the dash too: "Отчёт.pdf", while a name "A" gives "Отчёт — A.pdf".
    const QString proposed = works + QLatin1Char('/')
                             + (name.isEmpty() ? QStringLiteral("Отчёт") : QStringLiteral("Отчёт — ") + name) + kPdfExt;
    QString path = dialogs.SaveFile(parent, proposed, kPdfFilter);
    if (path.isEmpty())
        return false;
    // A typed "a.PDF" stays as it is; "a.v2" becomes "a.v2.pdf".
    if (!path.endsWith(kPdfExt, Qt::CaseInsensitive))
        path += kPdfExt;
    // The whole file is made in memory first: a failed write leaves nothing behind.
    LabReport::WriteReportFile(path, LabReport::ReportPdf(*doc, QStringLiteral("Отчёт: ") + session.Work().VariantName));
    return true;
}

bool PrintReport(QWidget* parent, TWorkSession& session, TDialogs& dialogs)
{
    const auto doc = AskReportDocument(parent, session, dialogs);
    if (!doc)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Page size and document name are set before the dialog receives the printer.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Отчёт — ") + session.Work().VariantName); // also the default file name
    if (!dialogs.ChoosePrinter(parent, printer))
        return false;
    LabReport::PrintDocument(*doc, printer);
    return true;
}
