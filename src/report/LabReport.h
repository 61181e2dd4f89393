#pragma once
#include "core/work/SelfCheckRecord.h"
#include "core/experiment/ResultPage.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class TWorkInt;

// The lab report: a title block, every reached step's result page with its
// chart and, for a finished work, the effects analysis page with its plots,
// as one text document that goes to a PDF file or to a printer.
namespace LabReport {

struct TReportInfo {
    QString Variant;
    QString Student;
    QString Group;
    QDate Date;
    // The work's self-check; with any step in it, the report has its table.
    std::optional<TSelfCheckRecord> SelfCheck;
};

// The student and the group of a report: the work's self-check record names
// them when it has a student; otherwise they are asked for. True when the
// record named them.
bool StudentFromWork(const TWorkInt& work, QString& student, QString& group);

// A sheet of the report: a step's result page or the effects page.
struct TReportStep {
    int Step = 0;                  // 1..10, or Experiment::EffectsPage
    QString Title;                 // the task's name, or the effects page's title
    Experiment::TResultPage Page;  // as the viewer gets it; its pictures are drawn from it
};

// The result pages of the reached steps 1..Reached, as the program shows
// them, and after step 10 the effects page. Sets step 3's counts from the
// Cochran table, as showing page 3 does. Raises EKalmira when a page cannot
// be built or the work has no reached step.
QList<TReportStep> ReportSteps(TWorkInt& work, const Experiment::TPageSources& sources);

// The report as a text document, the pages' pictures included as image resources.
std::unique_ptr<QTextDocument> ReportDocument(const TReportInfo& info, const QList<TReportStep>& steps);
// Lays the document out on device's pages (A4 for the PDF) with page numbers
// at the foot of every page.
void PrintDocument(QTextDocument& doc, QPagedPaintDevice& device);
// The report as the bytes of an A4 PDF file.
QByteArray ReportPdf(QTextDocument& doc, const QString& title);
// Writes the PDF bytes through a temporary file, so a failure leaves no half
// file; raises EKalmira in Russian naming the file.
void WriteReportFile(const QString& path, const QByteArray& pdf);

} // namespace LabReport
