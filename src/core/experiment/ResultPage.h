#pragma once
#include "core/experiment/StepCharts.h"
#include "core/tables/TableFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TStepTable;

// The one builder of the result pages. The program's press, the page it lays
// out ahead, the tool's pages and the lab report all take their pages from
// here, so they cannot drift apart.
namespace Experiment {

struct TEffects;

// The effects analysis page, shown after step 10's. It is not a step of the
// work (no table, no task, no place in the task panel); it is built, shown,
// written and reported like a result page under this number.
constexpr int EffectsPage = 11;
// Its title: the caption above it, its sheet in the report, its file name.
QString EffectsPageTitle();
// A work has the effects page once its ten steps are done.
bool HasEffectsPage(int reached);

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
    // The effects page's analysis, which its plots are drawn from; null on
    // every other page.
    std::shared_ptr<const TEffects> Effects;
    QString Error;      // why the page stops where it does; "" when it is finished

    // The files of the pictures the page refers to, beside "Temp.htm", in
    // page order: the step's chart or the effects page's plots.
    QStringList PictureFiles() const;
};

// Step's result page (1..10, or EffectsPage) from the step tables
// (tables[1..10]) and the variant's name. A fill that fails leaves the page
// as filled so far, with the error. Page 3 sets tables[3]'s counts to the
// Cochran table's size, as showing it always has. The effects page asks
// sources for no task name; whether the work has it is the caller's check.
TResultPage BuildResultPage(int step, TStepTable* const* tables, const QString& variantName, const TPageSources& sources);

// Draws a page's pictures and writes them into dir under PictureFiles().
// kal_core paints nothing: the program hands its work a writer; without one
// no picture is written. A writer raises EKalmira when a file cannot be
// written.
using TPictureWriter = std::function<void(const TResultPage& page, const QString& dir)>;

} // namespace Experiment
