#pragma once
#include "core/experiment/ResultPage.h"

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace Charts {

// A picture a result page refers to: its file name beside the page and the image.
using TPagePicture = std::pair<QString, QImage>;

// Every picture of a page, drawn, in page order under the names of
// page.PictureFiles(): a step's chart or the effects page's plots. The one
// place a page's pictures are drawn: the program's viewer and files, the page
// laid out ahead, the tool's pages and the report all take them from here.
QList<TPagePicture> DrawPagePictures(const Experiment::TResultPage& page);

} // namespace Charts
