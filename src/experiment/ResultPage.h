#pragma once
#include "experiment/StepCharts.h"
#include "tables/TableFile.h"

#include <QByteArray>
#include <QString>
#include <functional>

class TData;

// The one builder of the result pages. The program's press, the page it lays
// out ahead, the tool's pages and the lab report all take their pages from
// here, so they cannot drift apart.
namespace Experiment {

// The template step's results are filled from: "~" + the task's name + ".htm".
QString ResultTemplateName(const QString& taskName);
// The page every result page of steps 2..10 starts from, filled with the
// task's name.
QString NoResultsTemplateName();

// Where a page's parts come from.
struct TPageSources {
    QString MessagesDir;                         // the templates
    std::function<QString(int)> TaskName;        // step n's task name
    // The Cochran table page 3 shows, read when that page is built; it may
    // raise (a table missing from the store).
    std::function<TTableBlock()> CochranTable;
};

// A step's result page as the press leaves it.
struct TResultPage {
    int Step = 0;
    QByteArray Bytes;   // what "Temp.htm" holds after the step (Windows-1251)
    bool Filled = false; // false when not even the first fill was made: "Temp.htm" stays as it was
    TStepChart Chart;   // Type None when the page has no chart (or stopped before it)
    QString ChartFile;  // the chart's file name beside "Temp.htm", "" for none
    QString Error;      // why the page stops where it does; "" when it is finished
};

// Step's result page (1..10) from the step tables (tables[1..10]) and the
// variant's name. A fill that fails leaves the page as filled so far, with
// the error. Page 3 sets tables[3]'s counts to the Cochran table's size, as
// showing it always has.
TResultPage BuildResultPage(int step, TData* const* tables, const QString& variantName, const TPageSources& sources);

} // namespace Experiment
