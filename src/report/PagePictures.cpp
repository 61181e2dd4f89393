/*
 * Draws a page's pictures: the effects plots when the page carries effects data, otherwise its one
 * chart under each listed file name.
 */
#include "report/PagePictures.h"
#include "report/Charts.h"
#include "report/EffectsCharts.h"

namespace Charts {

QList<TPagePicture> DrawPagePictures(const Experiment::TResultPage& page)
{
    if (page.Effects)
        return EffectsCharts::DrawEffectsPlots(*page.Effects);
    QList<TPagePicture> pictures;
    for (const QString& file : page.PictureFiles())
        pictures.append({file, DrawChart(page.Chart)});
    return pictures;
}

} // namespace Charts
