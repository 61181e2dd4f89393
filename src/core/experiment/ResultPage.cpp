/*
 * Builds a result page by successive fills of one TWorkingPage and returns its bytes together with
 * what the pictures need. BuildResultPage picks one of three routes: the variant table, the
 * effects analysis or a calculation step. The last two first fill the "no results" page, so a
 * later failure still leaves a titled page.
 */
#include "core/experiment/ResultPage.h"
#include "core/base/KalError.h"
#include "core/experiment/Effects.h"
#include "core/experiment/Steps.h"
#include "core/pages/PageFiles.h"
#include "core/tables/StepTable.h"

#include <algorithm>

namespace Experiment {

namespace {

// Step 1: the header values, the variant laid out as a table, its cells row by row.
void VariantPage(TWorkingPage& page, const TStepTable& t, const QString& name, const QString& templ)
{
    page.Fill(templ, {name, static_cast<int>(t.ColCount), static_cast<int>(t.RowCount)});
    // Rows and columns are counted from 1, so the largest usable index is Size - 1; a damaged
    // count is cut to that range before it drives the loops.
    const int rows = std::clamp<int>(t.RowCount, 0, TStepTable::Size - 1);
    const int cols = std::clamp<int>(t.ColCount, 0, TStepTable::Size - 1);
    // The first fill creates the working page, which is then expanded and filled under its own
    // name; the cells need this layout to exist first.
    page.Expand(WorkingPageName(), rows, cols, true);
    PageValues cells;
    cells.reserve(rows * cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            cells << PageValue(t.Cells[c][r]);
    page.Fill(WorkingPageName(), cells);
}

} // namespace

QString EffectsPageTitle()
{
    return QStringLiteral("Анализ эффектов");
}

bool HasEffectsPage(int reached)
{
    return reached >= 10;
}

QStringList TResultPage::PictureFiles() const
{
    // The analysis takes precedence: when it is present, the step chart is not considered.
    if (Effects)
        return EffectsPlotFiles();
    // A file name alone is not enough, since it is set for a step even when its chart has type
    // None.
    if (Chart.Type != TStepChart::None && !ChartFile.isEmpty())
        return {ChartFile};
    return {};
}

QString ResultTemplateName(const QString& taskName)
{
    return QLatin1Char('~') + taskName + QStringLiteral(".htm");
}

QString NoResultsTemplateName()
{
    return QStringLiteral("Результатов нет.htm");
}

TResultPage BuildResultPage(int step, TStepTable* const* tables, const QString& variantName, const TPageSources& sources)
{
    TResultPage result;
    result.Step = step;
    // Declared outside the try block so that the bytes filled before a failure can still be
    // collected after the catch.
    TWorkingPage page(sources.MessagesDir);
    try {
        if (step == 1) {
            VariantPage(page, *tables[1], variantName, ResultTemplateName(sources.TaskName(1)));
        } else if (step == EffectsPage) {
            page.Fill(NoResultsTemplateName(), {EffectsPageTitle()});
            auto effects = std::make_shared<TEffects>(ComputeEffects(tables));
            // Stored before the template is filled, so a failure in that fill still leaves the
            // analysis and its plot names in the result.
            result.Effects = effects;
            page.Fill(EffectsTemplateName(), EffectsPageValues(*effects));
        } else {
            const QString taskName = sources.TaskName(step);
            // Done before the Cochran table is read, which may raise. A step outside 1..11 gets
            // this page and nothing more.
            page.Fill(NoResultsTemplateName(), {taskName});
            if (step >= 2 && step <= 10) {
                // Page 3 shows the Cochran table and its chart marks Gкр from it.
                TTableBlock cochran;
                if (step == 3 && sources.CochranTable)
                    cochran = sources.CochranTable();
                // The chart is stored before the page operations run, so it survives a failed
                // fill. Steps other than 3 pass 0 as the critical value.
                result.Chart = StepChart(step, tables, step == 3 ? CochranCriticalValue(cochran) : 0);
                result.ChartFile = StepChartFile(step);
                // The operations run strictly in the given order, because each works on the page
                // as the previous one left it.
                for (const TPageOp& op : StepPage(step, tables, cochran, ResultTemplateName(taskName))) {
                    if (op.Op == TPageOp::Expand)
                        page.Expand(op.Name, op.Rows, op.Cols, op.Header);
                    else
                        page.Fill(op.Name, op.Values);
                }
            }
        }
    } catch (const EKalmira& e) {
        // Only EKalmira becomes page text; other exceptions pass on to the caller.
        result.Error = e.Message;
    }
    result.Bytes = page.Bytes();
    result.Filled = page.Filled();
    return result;
}

} // namespace Experiment
