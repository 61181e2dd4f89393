#pragma once
#include "core/experiment/ResultPage.h"

#include <QPointer>
#include <QThreadPool>

class TPageViewer;

// The program's picture writer. A result page's charts and plots go to the
// viewer as soon as they are drawn; their PNG files beside "Temp.htm" are
// encoded and written on a background thread, so the page reaches the screen
// without waiting for the encoder.
class TPictureFileWriter {
public:
    explicit TPictureFileWriter(TPageViewer* viewer);
    // Waits for the files still being written.
    ~TPictureFileWriter();
    TPictureFileWriter(const TPictureFileWriter&) = delete;
    TPictureFileWriter& operator=(const TPictureFileWriter&) = delete;

    // What the work draws its pages' pictures with.
    Experiment::TPictureWriter Writer();
    // Returns once every picture file handed to the background thread is written.
    void Finish();

private:
    QPointer<TPageViewer> FViewer;
    // One thread: files for the same path are written in the order drawn.
    QThreadPool FFiles;
};
