// One page, four ways: for every step the program's press, the page it laid
// out ahead, `kalmira-tool solve --pages` and the lab report show the same
// bytes; so do the effects page the menu shows, the tool's and the report's,
// and the program's plots are the tool's.
#include "gui/MainWindow.h"
#include "gui/PictureFileWriter.h"
#include "controls/GradientButton.h"
#include "core/work/WorkUnit.h"
#include "report/LabReport.h"
#include "tool/ToolTestUtil.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class OnePage : public AppFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OnePage, ThePressTheLookAheadTheToolAndTheReportHaveTheSameBytes)
{
    StartShippedApp();
    const QString temp = MessagesDir() + QStringLiteral("/Temp.htm");
    // Without messages every press brings a result page.
    MainForm->miShowStepMsg->trigger();
    RunAsUserAction([&] { MainForm->NewWork(); });
    ClickVariant(GetParam());
    ASSERT_EQ(Work->Reached, 1) << ShownErrors.join('\n').toStdString();
    const QString variant = Work->VariantName;

    QList<QByteArray> pressed{ReadBytes(temp)};
    QList<QByteArray> ahead{static_cast<TWork*>(Work)->VariantPage(*Work->Tables[1], variant).Bytes};
    while (Work->Current < 10) {
        Experiment::TResultPage next;
        ASSERT_TRUE(static_cast<TWork*>(Work)->PredictNextPage(next)) << "after step " << Work->Current;
        RunAsUserAction([&] { MainForm->btnNext->click(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        ASSERT_EQ(Work->Reached, pressed.size() + 1);
        pressed << ReadBytes(temp);
        ahead << next.Bytes;
    }
    ASSERT_TRUE(MainForm->miEffects->isEnabled());
    RunAsUserAction([&] { MainForm->miEffects->trigger(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    pressed << ReadBytes(temp);
    Program->FinishChartFiles();

    // The tool under an English locale: its pages still read as the program's.
    const QByteArray savedLocale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
    const auto restore = qScopeGuard([&] { qputenv("LC_ALL", savedLocale); });
    QTemporaryDir out;
    const QString pagesDir = out.filePath(QStringLiteral("страницы"));
    const TToolRun solved = RunTool({QStringLiteral("solve"), variant, QStringLiteral("--data"), AppDir,
                                     QStringLiteral("--out"), out.filePath(QStringLiteral("w.раб")),
                                     QStringLiteral("--pages"), pagesDir},
                                    true);
    ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();
    const QStringList toolPages = QDir(pagesDir).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    ASSERT_EQ(toolPages.size(), 11);
    EXPECT_EQ(toolPages[10], QStringLiteral("11 Анализ эффектов.htm"));

    // The report is made from these bytes; it leaves out the on-screen
    // «Далее» hints only when it lays them out in its document.
    const QList<LabReport::TReportStep> report = LabReport::ReportSteps(*Work, static_cast<TWork*>(Work)->PageSources());
    ASSERT_EQ(report.size(), 11);

    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(testing::Message() << variant.toStdString() << ", page " << n);
        ASSERT_FALSE(pressed[n - 1].isEmpty());
        if (n <= 10)
            EXPECT_EQ(ahead[n - 1], pressed[n - 1]) << "laid out ahead";
        EXPECT_EQ(ReadBytes(pagesDir + QLatin1Char('/') + toolPages[n - 1]), pressed[n - 1]) << "solve --pages";
        EXPECT_EQ(report[n - 1].Page.Bytes, pressed[n - 1]) << "report";
    }
    EXPECT_TRUE(FromCp1251(pressed[10]).contains(QStringLiteral("Анализ эффектов факторов")));
    for (const char* file : {"Temp11a.png", "Temp11b.png", "Temp11c.png", "Temp11d.png", "Temp11e.png", "Temp11f.png"}) {
        SCOPED_TRACE(file);
        const QImage program(MessagesDir() + QLatin1Char('/') + QString::fromLatin1(file));
        const QImage tool(pagesDir + QLatin1Char('/') + QString::fromLatin1(file));
        ASSERT_FALSE(program.isNull());
        EXPECT_EQ(program.convertToFormat(QImage::Format_RGB32), tool.convertToFormat(QImage::Format_RGB32));
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, OnePage, ::testing::Values(0, 6, 13));

} // namespace
