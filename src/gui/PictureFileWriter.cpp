#include "gui/PictureFileWriter.h"
#include "gui/PageViewer.h"
#include "report/Charts.h"
#include "report/PagePictures.h"

TPictureFileWriter::TPictureFileWriter(TPageViewer* viewer) : FViewer(viewer)
{
    FFiles.setMaxThreadCount(1);
}

TPictureFileWriter::~TPictureFileWriter()
{
    Finish();
}

Experiment::TPictureWriter TPictureFileWriter::Writer()
{
    return [this](const Experiment::TResultPage& page, const QString& dir) {
        for (const Charts::TPagePicture& picture : Charts::DrawPagePictures(page)) {
            const QString path = dir + QLatin1Char('/') + picture.first;
            const QImage image = picture.second;
            if (FViewer)
                FViewer->ProvideImage(path, image);
            FFiles.start([image, path] {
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
    };
}

void TPictureFileWriter::Finish()
{
    FFiles.waitForDone();
}
