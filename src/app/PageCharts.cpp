#include "app/PageCharts.h"
#include "experiment/ResultPage.h"
#include "pages/ViewerUnit.h"
#include "report/Charts.h"
#include "report/PagePictures.h"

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
    Experiment::SetPictureWriter([](const Experiment::TResultPage& page, const QString& dir) {
        for (const Charts::TPagePicture& picture : Charts::DrawPagePictures(page)) {
            const QString path = dir + QLatin1Char('/') + picture.first;
            const QImage image = picture.second;
            TViewForm::ProvideImage(path, image);
            ChartFiles().start([image, path] {
                try {
                    Charts::WriteChartFile(image, path);
                } catch (...) {
                    // Nothing may leave a pool thread. The viewer shows the
                    // picture from memory; the file is only its copy for other
                    // browsers, and the next page written into the same
                    // folder reports a folder that cannot be written.
                }
            });
        }
    });
}

void FinishChartFiles()
{
    ChartFiles().waitForDone();
}
