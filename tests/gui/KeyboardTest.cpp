// The program driven with the keyboard alone: every key goes to the widget
// that has the focus, as it does for a student without a mouse.
#include "gui/MainWindow.h"
#include "gui/WelcomeWindow.h"
#include "gui/Startup.h"
#include "controls/GradientButton.h"
#include "controls/Colors.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/VariantChoice.h"
#include "tool/ToolTestUtil.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>

namespace {

// A key as the keyboard delivers it: to the focused widget (or the active
// window), shortcuts first.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    QCoreApplication::processEvents();
}

// The one command or variant that looks as under the mouse.
QList<TPictureButton*> Lit(const QList<TPictureButton*>& buttons)
{
    QList<TPictureButton*> lit;
    for (TPictureButton* b : buttons)
        if (b->State() == imHighLight)
            lit << b;
    return lit;
}

class KeyboardTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The pointer out of the way, as a keyboard user leaves it.
        QCursor::setPos(QPoint(0, 0));
        StartShippedApp(false);
    }
    QList<TPictureButton*> Commands() const
    {
        return {StartForm->btnHelp, StartForm->btnNew, StartForm->btnOpen, StartForm->btnExit};
    }
    void ShowWelcome()
    {
        Program->ShowWelcome();
        ASSERT_TRUE(QTest::qWaitForWindowActive(StartForm));
    }
    // Enter until the step is computed and its page shown.
    void EnterUntilComputed(int step)
    {
        for (int presses = 0; presses < 4 * step && !(Work->Reached >= step && Work->Current == step
                                                        && Work->ShownMessageStep < 0); ++presses) {
            Key(Qt::Key_Return);
            ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        }
        ASSERT_EQ(Work->Current, step);
        ASSERT_GE(Work->Reached, step);
    }
    // From the welcome window to the variant choice, keys only.
    void KeysToTheVariantChoice()
    {
        ShowWelcome();
        Key(Qt::Key_Return);   // «Начать новую работу»
        ASSERT_TRUE(QTest::qWaitFor([this] { return !StartForm->isVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == MainForm; }, 5000));
        Key(Qt::Key_Return);   // «Далее» on step 1's explanation
        ASSERT_TRUE(VarSelForm->Offering());
        ASSERT_GT(VarSelForm->VariantButtons.size(), 8) << "the shipped data set";
    }
};

// Keys pressed from the window's first look; the command focused, lit and
// explained by the hint then.
struct TWelcomeKeys {
    const char* name;
    QList<Qt::Key> keys;
    int focused;   // in Commands()' order: help, new, open, exit
};

class WelcomeKeys : public KeyboardTest, public ::testing::WithParamInterface<TWelcomeKeys> {};

TEST_P(WelcomeKeys, ReachTheCommand)
{
    const TWelcomeKeys& c = GetParam();
    ShowWelcome();
    for (Qt::Key k : c.keys)
        Key(k);
    TPictureButton* expected = Commands()[c.focused];
    EXPECT_EQ(QApplication::focusWidget(), expected);
    EXPECT_EQ(Lit(Commands()), QList<TPictureButton*>{expected});
    EXPECT_EQ(expected->FontColor(), clYellow) << "the caption as under the mouse";
    EXPECT_EQ(StartForm->laCap->text(), TWelcomeWindow::Hint(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WelcomeKeys,
    ::testing::Values(TWelcomeKeys{"at_first", {}, 1}, TWelcomeKeys{"down", {Qt::Key_Down}, 2},
                      TWelcomeKeys{"down_twice", {Qt::Key_Down, Qt::Key_Down}, 3},
                      TWelcomeKeys{"down_past_the_last", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 3},
                      TWelcomeKeys{"up", {Qt::Key_Up}, 0}, TWelcomeKeys{"tab", {Qt::Key_Tab}, 2},
                      TWelcomeKeys{"tab_round", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab}, 0},
                      TWelcomeKeys{"shift_tab", {Qt::Key_Backtab}, 0},
                      TWelcomeKeys{"end_home", {Qt::Key_End, Qt::Key_Home}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Space runs the focused command as Enter does.
TEST_F(KeyboardTest, SpaceRunsTheFocusedWelcomeCommand)
{
    int asked = 0;
    OpenFileDialog = [&](QWidget*, const QString&, const QString&) { return ++asked, QString(); };
    ShowWelcome();
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);   // «Открыть сохранённую работу»
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_EQ(asked, 1);
}

// The mouse and the keyboard share one place: the command under the mouse
// takes the focus, and the one left behind is no longer lit.
TEST_F(KeyboardTest, TheMouseMovesTheKeyboardsPlace)
{
    ShowWelcome();
    QTest::mouseMove(StartForm->btnExit, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), StartForm->btnExit);
    EXPECT_EQ(Lit(Commands()), QList<TPictureButton*>{StartForm->btnExit});
    EXPECT_EQ(StartForm->laCap->text(), TWelcomeWindow::Hint(StartForm->btnExit));
    Key(Qt::Key_Up);
    EXPECT_EQ(Lit(Commands()), QList<TPictureButton*>{StartForm->btnOpen});
    EXPECT_EQ(StartForm->laCap->text(), TWelcomeWindow::Hint(StartForm->btnOpen));
}

TEST_F(KeyboardTest, VariantsAreReachedAndChosenWithTheKeys)
{
    KeysToTheVariantChoice();
    const QList<TPictureButton*> variants = VarSelForm->VariantButtons;
    const int last = static_cast<int>(variants.size()) - 1;
    QStringList pointed;
    QObject::connect(VarSelForm, &TVariantChoice::VariantPointed, VarSelForm,
                     [&](const QString& name) { pointed << name; });
    // The list is longer than the view, so PageDown and End scroll.
    MainForm->resize(700, 420);
    QCoreApplication::processEvents();

    const struct {
        const char* name;
        Qt::Key key;
        int focused;   // -1: further down than before by more than one, -2: up so
    } steps[] = {
        {"down", Qt::Key_Down, 1},     {"tab", Qt::Key_Tab, 2},  {"shift+tab", Qt::Key_Backtab, 1},
        {"up", Qt::Key_Up, 0},         {"up at the top", Qt::Key_Up, 0},
        {"end", Qt::Key_End, last},    {"home", Qt::Key_Home, 0}, {"page down", Qt::Key_PageDown, -1},
        {"page down again", Qt::Key_PageDown, -1}, {"page up", Qt::Key_PageUp, -2},
    };
    EXPECT_EQ(QApplication::focusWidget(), variants[0]) << "the focus starts on the first variant";
    int before = 0;
    for (const auto& s : steps) {
        pointed.clear();
        Key(s.key);
        const int at = static_cast<int>(variants.indexOf(QApplication::focusWidget()));
        if (s.focused >= 0)
            EXPECT_EQ(at, s.focused) << s.name;
        else if (s.focused == -1)
            EXPECT_GT(at, before + 1) << s.name;
        else
            EXPECT_LT(at, before - 1) << s.name;
        ASSERT_GE(at, 0) << s.name;
        EXPECT_EQ(Lit(variants), QList<TPictureButton*>{variants[at]}) << s.name;
        // In view, and its page laid out ahead as for the mouse.
        const QRect inView(variants[at]->mapTo(VarSelForm->Scroll->viewport(), QPoint()), variants[at]->size());
        EXPECT_TRUE(VarSelForm->Scroll->viewport()->rect().contains(inView)) << s.name;
        if (at != before)
            EXPECT_EQ(pointed, QStringList{variants[at]->Caption()}) << s.name;
        before = at;
    }
    const QString chosen = variants[before]->Caption();
    Key(Qt::Key_Space);
    EXPECT_EQ(Work->VariantName, chosen);
    EXPECT_EQ(Work->Reached, 1);
}

// F6 moves between the task panel and the page; the arrows pass over the
// steps not reached yet, Enter opens a reached one.
TEST_F(KeyboardTest, TaskPanelIsReachedWithF6)
{
    KeysToTheVariantChoice();
    Key(Qt::Key_Return);   // the first variant
    EnterUntilComputed(3);
    const QList<TPictureButton*> tasks = paForm->TaskButtons;

    Key(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), tasks[2]) << "the panel is entered at the current step";
    EXPECT_EQ(Lit(tasks), QList<TPictureButton*>{tasks[2]});
    // End: the last step that opens; nothing below it is reached.
    const int last = Work->LastOpenableStep();
    ASSERT_LT(last, static_cast<int>(tasks.size()));
    Key(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), tasks[last - 1]);
    Key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tasks[last - 1]) << "step " << last + 1 << " is not reached";
    Key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), tasks[last - 2]);
    Key(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), tasks[0]);
    Key(Qt::Key_Return);
    EXPECT_EQ(Work->Current, 1);

    Key(Qt::Key_F6);
    QWidget* page = QApplication::focusWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(MainForm->paWork->isAncestorOf(page)) << "F6 goes on to the work area";
    Key(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), tasks[0]) << "and back to the current step";
    // The panel is one stop for Tab: Tab leaves it.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(paForm->tpSteps->isAncestorOf(QApplication::focusWidget()));
}

// A whole work without the mouse: the welcome window, the variant, the ten
// steps, Ctrl+S, and the file holds the finished work.
TEST_F(KeyboardTest, FromTheWelcomeWindowToASavedFinishedWork)
{
    const QString file = AppDirPath + QStringLiteral("/Сохранения/клавиатура.раб");
    SaveFileDialog = [&](QWidget*, const QString&, const QString&) { return file; };
    KeysToTheVariantChoice();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    const QString variant = VarSelForm->VariantButtons[2]->Caption();
    Key(Qt::Key_Return);
    ASSERT_EQ(Work->VariantName, variant);
    EnterUntilComputed(10);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(Work->NeedsSave());

    const TToolRun checked = RunTool({QStringLiteral("check"), file, QStringLiteral("--data"), AppDirPath});
    EXPECT_EQ(checked.ExitCode, 0) << checked.Out.toStdString() << checked.Err.toStdString();
    EXPECT_TRUE(checked.Out.contains(QStringLiteral("вариант «%1», пройдено шагов: 10 из 10").arg(variant)))
        << checked.Out.toStdString();
    EXPECT_TRUE(checked.Out.contains(QStringLiteral("Итог: все пройденные шаги совпадают с пересчётом.")))
        << checked.Out.toStdString();
}

} // namespace
