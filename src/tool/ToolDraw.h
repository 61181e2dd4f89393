#pragma once
#include "experiment/StepCharts.h"
#include "report/LabReport.h"
#include "tables/TableFile.h"

#include <QString>
#include <functional>

class QCoreApplication;
class TWorkInt;

// The commands that draw (the pages' charts, the PDF report) need Qt Gui and
// the two dozen libraries behind it; solve and check do not. The drawing
// lives in a module the tool loads only for those commands, so every other
// command stays a Qt Core process that starts fast.
struct TToolDraw {
    // A Gui application on the offscreen platform, made by the module.
    QCoreApplication* (*CreateApplication)(int& argc, char** argv);
    // Each returns "" or the Russian error.
    QString (*SaveChart)(const Experiment::TStepChart& chart, const QString& path);
    QString (*WriteReport)(TWorkInt& work, const QString& messagesDir, const std::function<QString(int)>& taskName,
                           const TTableBlock& cochran, const LabReport::TReportInfo& info, const QString& path,
                           int* stepCount);
};

// The module beside the executable (a build tree, a copied folder) or where
// the package installs it, found from the executable's own path only. Null
// with *error set when it is missing or not this version's.
const TToolDraw* LoadToolDraw(const char* argv0, QString* error);
// The module loaded by main() for a drawing command; null otherwise.
void SetToolDraw(const TToolDraw* draw);
// The loaded module; raises EKalmira when main() did not load it.
const TToolDraw& RequireToolDraw();
