// The tool's drawing module: Qt Gui behind a plain table of functions.
#include "tool/ToolDraw.h"
#include "base/KalError.h"
#include "report/Charts.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace {

QCoreApplication* CreateApplication(int& argc, char** argv)
{
    // Qt keeps using argc and argv by reference, so both must outlive the application; the caller
    // gets the only pointer and owns it.
    return new QGuiApplication(argc, argv);
}

QString SaveChart(const Experiment::TStepChart& chart, const QString& path)
{
    try {
        Charts::SaveChart(chart, path);
    } catch (const EKalmira& e) {
        // Only EKalmira becomes the returned text; another exception type would leave through the
        // function pointer.
        return e.Message;
    }
    return QString();
}

QString WriteReport(TWorkInt& work, const QString& messagesDir, const std::function<QString(int)>& taskName,
                    const TTableBlock& cochran, const LabReport::TReportInfo& info, const QString& path, int* stepCount)
{
    try {
        const auto steps = LabReport::ReportSteps(work, messagesDir, taskName, cochran);
        auto doc = LabReport::ReportDocument(info, steps);
        LabReport::WriteReportFile(path, LabReport::ReportPdf(*doc, QStringLiteral("Отчёт: ") + info.Variant));
        // Reached only after the file is written: on failure the caller's count stays as it was,
        // and null means no count is wanted.
        if (stepCount)
            *stepCount = steps.size();
    } catch (const EKalmira& e) {
        return e.Message;
    }
    return QString();
}

} // namespace

extern "C" Q_DECL_EXPORT const TToolDraw* KalmiraToolDraw(const char* version)
{
    // A module left over from another version would not match these types.
    if (qstrcmp(version, KAL_VERSION) != 0)
        return nullptr;
    // Initialised by position, so the order must follow TToolDraw's fields.
    static const TToolDraw draw{&CreateApplication, &SaveChart, &WriteReport};
    return &draw;
}
