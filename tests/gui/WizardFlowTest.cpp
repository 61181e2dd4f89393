// The main window's commands with the real work object and the shipped data.
#include "gui/PictureFileWriter.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "core/pages/PageText.h"
#include "gui/PageViewer.h"
#include "report/Charts.h"
#include "core/tables/TableStore.h"
#include "gui/VariantChoice.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAction>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBrowser>
#include <QTimer>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Pictures of the window for a person to look at, when KAL_SHOT_DIR is set.
void SaveShot(QWidget* window, const char* name)
{
    const QString dir = qEnvironmentVariable("KAL_SHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(dir + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

struct Seen {
    int current;
    int reached;
    int shownMessage;
    bool next;
    bool back;
};

class WizardFlow : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();
        MainForm->resize(700, 500);
    }
    void Click(TGradientButton* b)
    {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
        RunAsUserAction([b] { b->click(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    }
    void Expect(const Seen& s, const char* where)
    {
        EXPECT_EQ(Work->Current, s.current) << where;
        EXPECT_EQ(Work->Reached, s.reached) << where;
        EXPECT_EQ(Work->ShownMessageStep, s.shownMessage) << where;
        EXPECT_TRUE(MainForm->btnNext->isVisible()) << where;
        EXPECT_TRUE(MainForm->btnBack->isVisible()) << where;
        EXPECT_EQ(MainForm->btnNext->isEnabled(), s.next) << where;
        EXPECT_EQ(MainForm->btnBack->isEnabled(), s.back) << where;
        EXPECT_TRUE(ViewForm->isVisible()) << where;
        EXPECT_TRUE(paForm->tpSteps->isVisible()) << where;
        EXPECT_FALSE(MainForm->paCap->isHidden()) << where;
        EXPECT_EQ(MainForm->laCap->text(), GetTaskName(Settings, s.current)) << where;
    }
    // New work and the first variant: step 1's page is on screen.
    void StartWorkWithVariant()
    {
        RunAsUserAction([&] { MainForm->NewWork(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        Click(MainForm->btnNext);
        ClickVariant(0);
        ASSERT_EQ(Work->Reached, 1);
    }
};

TEST_F(WizardFlow, NewWorkWithMessagesLeadsThroughTheSteps)
{
    ASSERT_TRUE(Work->ShowMessagesEnabled);
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    Expect({1, 0, 1, true, false}, "step 1 message");
    SaveShot(MainForm, "flow-step1-message");
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира")) << "no colon before a variant is chosen";

    Click(MainForm->btnNext);
    ClickVariant(0);
    Expect({1, 1, -1, true, false}, "variant chosen");
    ASSERT_FALSE(Work->VariantName.isEmpty());
    EXPECT_EQ(MainForm->laHelp->text(), GetTaskHint(Settings, 1));
    // The caption takes the variant's name with the choice's page.
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : ") + Work->VariantName);

    Click(MainForm->btnNext);
    Expect({2, 1, 2, true, true}, "step 2 message");
    Click(MainForm->btnNext);
    Expect({2, 2, -1, true, true}, "step 2 computed");
    SaveShot(MainForm, "flow-step2-page");
    Click(MainForm->btnBack);
    Expect({1, 2, -1, true, false}, "back on step 1");
    // Enter presses Next.
    RunAsUserAction([&] { QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                         QCoreApplication::sendEvent(MainForm, &press); });
    Expect({2, 2, -1, true, true}, "step 2 again, no message");
}

TEST_F(WizardFlow, NewWorkWithMessagesOffStartsWithTheVariantChoice)
{
    MainForm->miShowStepMsg->trigger();
    ASSERT_FALSE(Work->ShowMessagesEnabled);
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ClickVariant(0);
    Expect({1, 1, -1, true, false}, "variant chosen at once");
    Click(MainForm->btnNext);
    Expect({2, 2, -1, true, true}, "step 2 computed at once");
}

// The choice is a request: a work replaced while it is on screen takes no
// answer meant for the old one, and the new work's choice works as ever.
TEST_F(WizardFlow, AWorkReplacedDuringTheChoiceTakesNoStaleAnswer)
{
    MainForm->miShowStepMsg->trigger();
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(VarSelForm->Offering());
    QPointer<TPictureButton> stale = VarSelForm->VariantButtons[0];
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(VarSelForm->Offering()) << "the new work asks again";
    EXPECT_TRUE(!stale || !VarSelForm->VariantButtons.contains(stale.data()));
    if (stale)
        RunAsUserAction([this, stale] { VarSelForm->btnClick(stale); });
    EXPECT_EQ(Work->Reached, 0) << "a button of the replaced choice chose nothing";
    const QString second = VarSelForm->VariantButtons[1]->Caption();
    ClickVariant(1);
    Expect({1, 1, -1, true, false}, "the new choice's variant");
    EXPECT_EQ(Work->VariantName, second);
    // An answer arriving now, with no choice asked for, changes nothing.
    TStepTable other;
    other.ColCount = other.RowCount = 1;
    Work->VariantChosen(other, QStringLiteral("Чужой"));
    EXPECT_EQ(Work->VariantName, second);
    EXPECT_EQ(Work->Tables[1]->ColCount, 5);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

// Installed, works are saved in the user's documents; the works saved in the
// data directory before are where the first open starts.
TEST_F(WizardFlow, InstalledWorksGoToTheDocumentsFolder)
{
    const QString works = AppDirPath + QStringLiteral("/Документы/Кальмира");
    Program->UseWorksDir(works);
    QString openedIn;
    OpenFileDialog = [&](QWidget*, const QString& start, const QString&) { return openedIn = start, QString(); };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    EXPECT_EQ(openedIn, AppDirPath + QStringLiteral("/Сохранения"));
    EXPECT_FALSE(QFileInfo::exists(works)) << "made at the first save, not before";

    StartWorkWithVariant();
    QString proposed;
    SaveFileDialog = [&](QWidget*, const QString& start, const QString&) { return proposed = start; };
    RunAsUserAction([&] { MainForm->SaveWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(proposed, works + QLatin1Char('/') + Work->VariantName + QStringLiteral(".раб"));
    EXPECT_TRUE(QFileInfo::exists(proposed));
    RunAsUserAction([&] { MainForm->OpenWork(); });
    EXPECT_EQ(openedIn, works);
    EXPECT_EQ(Places(), (QStringList{works, AppDirPath + QStringLiteral("/Сохранения")}));
}

TEST_F(WizardFlow, SavedWorkOpensAgainOnItsStep)
{
    StartWorkWithVariant();
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    ASSERT_EQ(Work->Reached, 2);
    const QString name = Work->VariantName;
    const QString file = AppDirPath + QStringLiteral("/Сохранения/итоги.раб");
    QString proposed;
    SaveFileDialog = [&](QWidget*, const QString& start, const QString&) {
        proposed = start;
        return QFileInfo(start).path() + QStringLiteral("/итоги");
    };
    RunAsUserAction([&] { MainForm->SaveWork(); });
    EXPECT_EQ(proposed, AppDirPath + QStringLiteral("/Сохранения/") + name + QStringLiteral(".раб"))
        << "a new work proposes its variant's name";
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(Work->NeedsSave());

    // A new work asks nothing: the work was just saved.
    int asked = 0;
    AskSaveChanges = [&asked](QWidget*, const QString&) { return ++asked, TSaveAnswer::Discard; };
    RunAsUserAction([&] { MainForm->NewWork(); });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Work->Current, 1);
    EXPECT_EQ(Work->Reached, 0);

    OpenFileDialog = [file](QWidget*, const QString&, const QString&) { return file; };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(Work->Current, 2);
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_EQ(Work->VariantName, name);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : ") + name);
    Expect({2, 2, -1, true, true}, "opened");
    EXPECT_EQ(asked, 0);   // nothing to save: step 1 of the new work
}

TEST_F(WizardFlow, AMalformedWorkFileShowsTheErrorAndLeavesTheWork)
{
    StartWorkWithVariant();
    Click(MainForm->btnNext);
    const QString name = Work->VariantName;
    const QString title = MainForm->windowTitle();
    const QString bad = AppDirPath + QStringLiteral("/Сохранения/плохой.раб");
    WriteBytes(bad, QByteArray("\x02\x00\x00", 3));
    OpenFileDialog = [bad](QWidget*, const QString&, const QString&) { return bad; };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_FALSE(ShownErrors[0].isEmpty());
    EXPECT_EQ(Work->VariantName, name);
    EXPECT_EQ(MainForm->windowTitle(), title);
    ShownErrors.clear();
    Expect({2, 1, 2, true, true}, "still on step 2's message");
}

TEST_F(WizardFlow, ClosingAfterStepOneAsksAndSaves)
{
    StartWorkWithVariant();
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    QStringList questions;
    AskSaveChanges = [&questions](QWidget*, const QString& text) { return questions << text, TSaveAnswer::Save; };
    SaveFileDialog = [](QWidget*, const QString& start, const QString&) { return QFileInfo(start).path() + QStringLiteral("/итоги.раб"); };
    EXPECT_TRUE(MainForm->close());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Хотите сохранить выполненную работу?")});
    const QByteArray saved = ReadBytes(AppDirPath + QStringLiteral("/Сохранения/итоги.раб"));
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_FALSE(QFile::exists(AppDirPath + QStringLiteral("/Сохранения/итоги.раб.раб")));
}

} // namespace

// On an 800 x 600 screen (the first start shrinks the window to it) every
// result page, tables and charts, fits the viewer's width: nothing to
// scroll sideways.
TEST_F(WizardFlow, ResultPagesFitASmallScreensWindow)
{
    MainForm->resize(800, 600);
    StartWorkWithVariant();
    int pages = 0;
    while (Work->Current < 10 || Work->ShownMessageStep > 0) {
        Click(MainForm->btnNext);
        QCoreApplication::processEvents();
        if (Work->ShownMessageStep > 0)
            continue;
        ++pages;
        const QScrollBar* bar = ViewForm->Browser->horizontalScrollBar();
        EXPECT_EQ(bar->maximum(), 0) << "step " << Work->Current << " is " << bar->maximum() << " px too wide";
    }
    EXPECT_EQ(pages, 9);
}

// The viewer is hidden while the variant is chosen. The page it shows next is
// laid out at the viewer's place and size, not laid out once more when the
// viewer is shown again: Qt hands a widget resized while hidden a resize
// "from nothing" as it appears, and the text browser lays its page out again
// (choosing a 25 x 25 variant took twice as long).
TEST_F(WizardFlow, APageIsNotLaidOutAgainWhenTheViewerComesBack)
{
    struct TRelayouts : QObject {
        int Count = 0;
        QString Marker;
        TPageViewer* ViewForm = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // A width change is what makes the browser lay the page out again.
            if (e->type() == QEvent::Resize && ViewForm->Browser->toPlainText().contains(Marker)) {
                const auto* r = static_cast<QResizeEvent*>(e);
                Count += r->oldSize().width() != r->size().width();
            }
            return false;
        }
    } spy;
    spy.ViewForm = ViewForm;
    // The widest variant a store holds, first in the list, on a page made
    // wider than the viewer: it needs a sideways scroll bar, which changes
    // the hidden viewer's size.
    const QString templ = MessagesDir() + QStringLiteral("/~") + GetTaskName(Settings, 1) + QStringLiteral(".htm");
    QByteArray page = ReadBytes(templ);
    page.replace("</body>", "<table width=\"2000\"><tr><td>&nbsp;</td></tr></table></body>");
    WriteBytes(templ, page);
    TTableStore variants;
    variants.Open(Settings, AppDir, QStringLiteral("Варианты"));
    TTableBlock big;
    big.Cols = big.Rows = TTableBlock::MaxCount;
    for (int c = 0; c < big.Cols; ++c)
        for (int r = 0; r < big.Rows; ++r)
            big.Values[c][r] = 100.25 + c + r;
    spy.Marker = QStringLiteral("Вариант 00 (25 x 25)");
    variants.Save(spy.Marker, big);
    ASSERT_EQ(variants.Names().first(), spy.Marker);
    MainForm->resize(1000, 720);

    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ViewForm->Browser->viewport()->installEventFilter(&spy);
    Click(MainForm->btnNext);
    ClickVariant(0);
    QCoreApplication::processEvents();
    ViewForm->Browser->viewport()->removeEventFilter(&spy);
    ASSERT_EQ(Work->VariantName, spy.Marker);
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_GT(ViewForm->Browser->horizontalScrollBar()->maximum(), 0) << "the page was meant to be wider than the viewer";
    EXPECT_EQ(spy.Count, 0) << "the variant's page was laid out again after it was shown";
}

// While a page is read, the result page the next "Далее" brings is worked
// out and laid out behind it; the press then shows it at once. What it shows
// is exactly what the press writes: "Temp.htm" and the chart file.
class PagesAhead : public WizardFlow, public ::testing::WithParamInterface<bool> {
protected:
    // Longer than the program waits before it works the next page out.
    static void Read() { QTest::qWait(200); }
    QString TempPath() const { return MessagesDir() + QStringLiteral("/Temp.htm"); }
};

TEST_P(PagesAhead, ThePageLaidOutAheadIsExactlyWhatThePressWrites)
{
    if (GetParam()) {
        StartWorkWithVariant();
    } else {
        // Without messages a new work opens on the variant choice.
        MainForm->miShowStepMsg->trigger();
        RunAsUserAction([&] { MainForm->NewWork(); });
        ClickVariant(0);
        ASSERT_EQ(Work->Reached, 1);
    }
    ASSERT_EQ(Work->ShowMessagesEnabled, GetParam());
    int pages = 0;
    while (Work->Current < 10 || Work->ShownMessageStep > 0) {
        Experiment::TResultPage next;
        const bool predicted = static_cast<TWork*>(Work)->PredictNextPage(next);
        Read();
        Click(MainForm->btnNext);
        const int step = Work->Current;
        if (Work->ShownMessageStep > 0) {
            EXPECT_FALSE(predicted) << "step " << step << ": a message page comes next";
            continue;
        }
        ++pages;
        ASSERT_TRUE(predicted) << "step " << step;
        EXPECT_EQ(next.Bytes, ReadBytes(TempPath())) << "step " << step;
        const QString inFile =
            QTextDocumentFragment::fromHtml(DecodePageBytes(ReadBytes(TempPath()))).toPlainText();
        EXPECT_EQ(ViewForm->Browser->toPlainText().toStdString(), inFile.toStdString()) << "step " << step;
        if (next.Chart.Type != Experiment::TStepChart::None) {
            Program->FinishChartFiles();
            const QString chartPath = MessagesDir() + QLatin1Char('/') + next.ChartFile;
            const QImage file(chartPath);
            ASSERT_FALSE(file.isNull()) << chartPath.toStdString();
            EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32),
                      Charts::DrawChart(next.Chart).convertToFormat(QImage::Format_ARGB32))
                << "step " << step;
        }
    }
    EXPECT_EQ(pages, 9);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Messages, PagesAhead, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "MessagesOn" : "MessagesOff"; });

TEST_F(PagesAhead, APageChangedAfterItWasLaidOutAheadIsShownAsItIsNow)
{
    StartWorkWithVariant();
    Click(MainForm->btnNext);
    ASSERT_EQ(Work->ShownMessageStep, 2);
    Read();
    // The teacher corrects the step's template meanwhile.
    const QString templ = MessagesDir() + QStringLiteral("/~") + GetTaskName(Settings, 2) + QStringLiteral(".htm");
    QByteArray page = ReadBytes(templ);
    page.replace("</body>", "<p>" + ToCp1251(QStringLiteral("Исправлено преподавателем")) + "</p></body>");
    WriteBytes(templ, page);
    Click(MainForm->btnNext);
    ASSERT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->Browser->toPlainText().contains(QStringLiteral("Исправлено преподавателем")));
    EXPECT_EQ(ViewForm->Browser->toPlainText().toStdString(),
              QTextDocumentFragment::fromHtml(DecodePageBytes(ReadBytes(TempPath()))).toPlainText().toStdString());
}

// The variant the mouse is over is laid out ahead while the student moves to
// click it; clicking another one loads that one as before.
TEST_F(PagesAhead, TheVariantUnderTheMouseIsLaidOutAheadAndAnotherIsLoadedAsBefore)
{
    for (const bool sameVariant : {true, false}) {
        RunAsUserAction([&] { MainForm->NewWork(); });
        ASSERT_EQ(Work->ShownMessageStep, 1);
        Click(MainForm->btnNext);
        ASSERT_TRUE(VarSelForm->isVisible() && VarSelForm->VariantButtons.size() > 2);
        TPictureButton* pointed = VarSelForm->VariantButtons[1];
        const int chosen = sameVariant ? 1 : 2;
        const QString clicked = VarSelForm->VariantButtons[chosen]->Caption();
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(pointed->mapToGlobal(QPoint(2, 2))));
        QCoreApplication::sendEvent(pointed, &enter);
        QTest::qWait(200);
        ClickVariant(chosen);
        ASSERT_EQ(Work->VariantName, clicked);
        EXPECT_TRUE(ViewForm->Browser->toPlainText().contains(clicked));
        EXPECT_EQ(ViewForm->Browser->toPlainText().toStdString(),
                  QTextDocumentFragment::fromHtml(DecodePageBytes(ReadBytes(TempPath()))).toPlainText().toStdString());
        EXPECT_EQ(static_cast<TWork*>(Work)->VariantPage(*Work->Tables[1], clicked).Bytes, ReadBytes(TempPath()));
    }
}
