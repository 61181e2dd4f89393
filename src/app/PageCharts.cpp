#include "app/PageCharts.h"
#include "experiment/StepCharts.h"
#include "pages/ViewerUnit.h"
#include "report/Charts.h"

#include <QThreadPool>

namespace {

// One thread: files for the same path are written in the order drawn.
struct TChartFiles : QThreadPool {
    TChartFiles() { setMaxThreadCount(1); }
};

QThreadPool& ChartFiles()
{
    static TChartFiles pool;
    return pool;
}

} // namespace

void InstallPageChartWriter()
{
    Experiment::SetChartWriter([](const Experiment::TStepChart& chart, const QString& path) {
        const QImage image = Charts::DrawChart(chart);
        TViewForm::ProvideImage(path, image);
        ChartFiles().start([image, path] {
            try {
                Charts::WriteChartFile(image, path);
            } catch (...) {
                // Nothing may leave a pool thread. The viewer shows the chart
                // from memory; the file is only its copy for other browsers,
                // and the next page written into the same folder reports a
                // folder that cannot be written.
            }
        });
    });
}

void FinishChartFiles()
{
    ChartFiles().waitForDone();
}
