#pragma once
#include "experiment/ResultPage.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class TWorkInt;

// The lab report: a title block and every reached step's result page with its
// chart, as one text document that goes to a PDF file or to a printer.
namespace LabReport {

struct TReportInfo {
    QString Variant;
    QString Student;
    QString Group;
    QDate Date;
};

struct TReportStep {
    int Step = 0;
    QString Title;                 // the task's name
    QByteArray Page;               // the result page, Windows-1251, as the viewer gets it
    Experiment::TStepChart Chart;  // Type None for a step without a chart
    QString ChartFile;             // the name the page refers to the chart by
};

// The result pages of the reached steps 1..Reached, as the program shows
// them. Sets step 3's counts from the Cochran table, as showing page 3 does.
// Raises EKalmira when a page cannot be built or the work has no reached step.
QList<TReportStep> ReportSteps(TWorkInt& work, const Experiment::TPageSources& sources);

// The report as a text document, charts included as image resources.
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
