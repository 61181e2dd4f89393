// The effects analysis page in the program: «Анализ» → «Анализ эффектов»
// and the link at the end of step 10's page, once the ten steps are done.
#include "gui/MainWindow.h"
#include "gui/PictureFileWriter.h"
#include "gui/Dialogs.h"
#include "controls/GradientButton.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"
#include "tool/ToolTestUtil.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

const QString EffectsTitle = QStringLiteral("Анализ эффектов факторов");
const char* const PlotFiles[] = {"Temp11a.png", "Temp11b.png", "Temp11c.png",
                                 "Temp11d.png", "Temp11e.png", "Temp11f.png"};

class EffectsMenu : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();
    }
    QString Shown() const { return ViewForm->Browser->toPlainText(); }
    static void Trigger(QAction* a) { RunAsUserAction([a] { a->trigger(); }); }
    void Click(TGradientButton* b)
    {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
        RunAsUserAction([b] { b->click(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    }
    // Clicks the link to href on the page on screen, as the mouse does.
    bool ClickLink(const QString& href) const
    {
        QTextBrowser* b = ViewForm->Browser;
        for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != href)
                    continue;
                QTextCursor c(b->document());
                c.setPosition(f.position() + f.length() / 2);
                b->setTextCursor(c);
                b->ensureCursorVisible();
                const QPoint at = b->cursorRect(c).center();
                QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }
    // The effects page is on screen with its six plots, the very pictures
    // written beside "Temp.htm".
    void ExpectEffectsPageShown() const
    {
        EXPECT_TRUE(Shown().contains(EffectsTitle));
        EXPECT_TRUE(ViewForm->isVisible());
        EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Анализ эффектов"));
        Program->FinishChartFiles();
        for (const char* file : PlotFiles) {
            const QImage shown = ViewForm->Browser->document()
                                     ->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(file)))
                                     .value<QImage>();
            const QImage written(MessagesDir() + QLatin1Char('/') + QString::fromLatin1(file));
            ASSERT_FALSE(shown.isNull()) << file;
            EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), written.convertToFormat(QImage::Format_RGB32)) << file;
        }
    }
};

// Disabled through the work, enabled at step 10; the page lies over the step:
// the work stays on step 10 and «Назад» brings its page back.
TEST_F(EffectsMenu, StepTenEnablesItAndThePageLiesOverTheStep)
{
    // The smallest window the program is made for.
    MainForm->resize(800, 600);
    MainForm->miShowStepMsg->trigger();
    RunAsUserAction([&] { MainForm->NewWork(); });
    ClickVariant(0);
    while (Work->Current < 10) {
        EXPECT_FALSE(MainForm->miEffects->isEnabled()) << "step " << Work->Current;
        Trigger(MainForm->miEffects);
        EXPECT_FALSE(Shown().contains(EffectsTitle)) << "step " << Work->Current;
        Click(MainForm->btnNext);
    }
    ASSERT_TRUE(MainForm->miEffects->isEnabled());
    Trigger(MainForm->miEffects);
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ExpectEffectsPageShown();
    EXPECT_EQ(ViewForm->Browser->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways at 800 x 600";
    EXPECT_EQ(Work->Current, 10);
    EXPECT_EQ(Work->Reached, 10);
    EXPECT_EQ(Work->TaskCount, 10);
    EXPECT_FALSE(MainForm->btnNext->isEnabled());

    Click(MainForm->btnBack);
    EXPECT_TRUE(Shown().contains(QStringLiteral("Адекватность уравнения регрессии")));
    EXPECT_EQ(MainForm->laCap->text(), GetTaskName(Settings, 10));
    EXPECT_EQ(Work->Current, 10);
    Click(MainForm->btnBack);
    EXPECT_EQ(Work->Current, 9);
    EXPECT_TRUE(MainForm->miEffects->isEnabled()) << "the work is still finished";
}

// A finished work opened from its file: the link at the end of step 10's page
// shows the page inside the program, the menu brings it from the table
// editor too, and a new work has nothing to analyse.
TEST_F(EffectsMenu, AnOpenedFinishedWorkShowsItFromTheLinkAndFromAnEditor)
{
    const QString file = AppDirPath + QStringLiteral("/Сохранения/готово.раб");
    const TToolRun solved = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 03"), QStringLiteral("--data"),
                                     AppDirPath, QStringLiteral("--out"), file});
    ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();
    OpenFileDialog = [file](QWidget*, const QString&, const QString&) { return file; };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ASSERT_EQ(Work->Current, 10);
    EXPECT_TRUE(MainForm->miEffects->isEnabled());

    QList<QUrl> external;
    OpenExternalUrl = [&external](const QUrl& url) { external << url; };
    ASSERT_TRUE(ClickLink(QStringLiteral("kalmira:effects"))) << Shown().toStdString();
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ExpectEffectsPageShown();
    EXPECT_TRUE(external.isEmpty()) << "a program link never goes to the system's browser";

    Trigger(MainForm->miTabEdit);
    ASSERT_TRUE(TabEditForm->isVisible());
    Trigger(MainForm->miEffects);
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_FALSE(TabEditForm->isVisible());
    EXPECT_TRUE(paForm->tpSteps->isVisible());
    EXPECT_TRUE(MainForm->btnBack->isVisible());
    ExpectEffectsPageShown();

    RunAsUserAction([&] { MainForm->NewWork(); });
    EXPECT_FALSE(MainForm->miEffects->isEnabled());
}

} // namespace
