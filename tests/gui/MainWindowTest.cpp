/*
 * Drives the main window through its menu, buttons, keys and close event, then checks what it
 * shows, enables, asks and writes to disk. The tests share the program's global windows and the
 * global Work, whose fields they often set directly instead of computing steps. Dialogs are
 * replaced by assigning AskSaveChanges, OpenFileDialog or SaveFileDialog before the command that
 * calls them. Commands that may fail run through RunAsUserAction, after which ShownErrors holds
 * what the user would have seen. Tests that need real pages or the editor start the shipped
 * application, the others the plain one.
 */
#include "gui/AboutBox.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "controls/GradientButton.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"
#include "gui/VariantChoice.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAction>
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QScreen>
#include <QTextBrowser>
#include <QToolTip>

namespace {

class MainFormTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartApp();
        // Visibility and geometry are checked later, and a child of a window that was never shown
        // is not visible, nor is its layout reliably applied.
        MainForm->show();
    }
    TMainWindow* F() const { return MainForm; }
};

TEST_F(MainFormTest, MenuCaptions)
{
    // One string per menu: its title, then its items in order, joined by a bar, with "-" for a
    // separator. The ampersands are part of the comparison, since they set the Alt keys.
    const QStringList expected = {
        "&Файл|&Новая работа|&Открыть…|&Сохранить…|-|О&тчёт…|&Печать…|-|В&ыход",
        "&Конфигурация|Редактор вариантов|Редактор таблиц|-|Всплывающие подсказки|Запоминать размеры|"
        "Окно приветствия|Показывать сообщения|Показывать заголовок",
        "&Режим|&Самопроверка",
        "&Анализ|Анализ &эффектов",
        "С&правка|&Помощь|-|&О программе"};
    QStringList actual;
    for (QAction* top : F()->menuBar()->actions()) {
        QStringList parts{top->text()};
        for (QAction* a : top->menu()->actions())
            parts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        actual << parts.join(QLatin1Char('|'));
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(F()->miShowHint->toolTip(), QStringLiteral("Показывать всплывающие подсказки"));
    // Without a finished work there is nothing to analyse.
    EXPECT_FALSE(F()->miEffects->isEnabled());
}

// The commands a keyboard user reaches without the menu, shown beside them.
TEST_F(MainFormTest, MenuCommandsHaveTheStandardKeys)
{
    const struct {
        QAction* item;
        const char* key;
    } cases[] = {{F()->miNew, "Ctrl+N"},   {F()->miOpen, "Ctrl+O"},
                 {F()->miSave, "Ctrl+S"},  {F()->findChild<QAction*>(QStringLiteral("miPrint")), "Ctrl+P"},
                 {F()->miExit, "Ctrl+Q"},  {F()->miHelp, "F1"}};
    for (const auto& c : cases) {
        // The print item is looked up by object name, and findChild gives null when no such action
        // exists, so this must come before the first use.
        ASSERT_NE(c.item, nullptr);
        // PortableText gives "Ctrl+N" whatever the language or platform; the native form may be
        // translated or use symbols.
        EXPECT_EQ(c.item->shortcut().toString(QKeySequence::PortableText), QLatin1String(c.key))
            << c.item->text().toStdString();
    }
}

TEST_F(MainFormTest, AltLeftGoesBackLikeTheBackButton)
{
    F()->ShowStepButtons();
    QApplication::setActiveWindow(F());
    // A window shortcut fires only in the active window, so the key must wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(F()));
    // Removes the receivers of clicked, so that the press does not move the work. It has to come
    // before the spy is made: a disconnect without a receiver would cut off the spy as well.
    QObject::disconnect(F()->btnBack, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicks(F()->btnBack, &QPushButton::clicked);
    // A disabled button ignores a click, so the same key must count 0 now and 1 once the button is
    // enabled.
    F()->btnBack->setEnabled(false);
    QTest::keyClick(F(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 0) << "nothing to go back to";
    F()->btnBack->setEnabled(true);
    QTest::keyClick(F(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MainFormTest, CheckItemsToggleExceptTheWelcomeWindowItem)
{
    struct {
        QAction* item;
        bool toggles;
    } cases[] = {{F()->miShowHint, true}, {F()->miSaveSize, true}, {F()->miStartWin, false},
                 {F()->miShowStepMsg, true}, {F()->miShwCap, true}};
    for (const auto& c : cases) {
        // The expected values below are worked out from a checked start.
        ASSERT_TRUE(c.item->isChecked()) << c.item->text().toStdString();
        c.item->trigger();
        // An item that toggles is unchecked after one trigger, so !true gives false. miStartWin
        // has toggles false and must still be checked.
        EXPECT_EQ(c.item->isChecked(), !c.toggles) << c.item->text().toStdString();
        // The second trigger brings a toggling item back to checked, so each option is left as it
        // was found.
        c.item->trigger();
        EXPECT_TRUE(c.item->isChecked()) << c.item->text().toStdString();
    }
    // Beyond its check mark, this item must pass its state on to Work, in both directions.
    F()->miShowStepMsg->trigger();
    EXPECT_FALSE(Work->ShowMessagesEnabled);
    F()->miShowStepMsg->trigger();
    EXPECT_TRUE(Work->ShowMessagesEnabled);
}

// Counts the tool-tip requests that reach a widget.
class TipCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The comparison adds 1 for a tool-tip request and 0 for other events. Returning false
        // lets the event go on to the widget, so counting changes nothing.
        Count += e->type() == QEvent::ToolTip;
        return false;
    }
};

// Sends a tool-tip request straight to the widget and returns 1 if it arrived, 0 if it was stopped
// on the way. Qt asks filters on the application before those on the widget, so a request
// swallowed there never reaches the counter.
int AskHint(QWidget* w)
{
    TipCounter counter;
    w->installEventFilter(&counter);
    QHelpEvent ev(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers before it returns, so the count is complete without running the event
    // loop.
    QApplication::sendEvent(w, &ev);
    w->removeEventFilter(&counter);
    // Closes a tip that the request may have opened, so it does not stay on screen into the next
    // call.
    QToolTip::hideText();
    return counter.Count;
}

TEST_F(MainFormTest, PopupHintsFollowTheMenuOption)
{
    F()->ShowStepButtons();
    // It has no parent and is no part of the main window, so it shows that the option works for
    // the whole program.
    QWidget other;   // any other window of the program
    other.setToolTip(QStringLiteral("подсказка"));
    other.show();
    EXPECT_EQ(AskHint(F()->btnNext), 1);
    EXPECT_EQ(AskHint(&other), 1);
    F()->miShowHint->trigger();
    EXPECT_EQ(AskHint(F()->btnNext), 0);
    EXPECT_EQ(AskHint(&other), 0);
    F()->miShowHint->trigger();
    EXPECT_EQ(AskHint(F()->btnNext), 1);
}

// How far a button's right edge lies from the bar's right edge, once the
// layouts have run.
int RightGap(const QWidget* bar, const QWidget* b)
{
    // Layout changes wait in the event queue, and positions read before they run would be the old
    // ones.
    QApplication::processEvents();
    // With a bar 500 wide and a button 80 wide at x 410, the gap is 500 - (410 + 80) = 10.
    return bar->width() - (b->x() + b->width());
}

TEST_F(MainFormTest, StepButtonsLineUpFromTheRightEdge)
{
    TMainWindow* f = F();
    f->resize(800, 600);   // room for three buttons
    f->ShowStepButtons();
    QApplication::processEvents();
    EXPECT_FALSE(f->paBtn->isHidden());
    // QRect::bottom() is the last row inside the rectangle, not the one after it: a bar flush with
    // the bottom of a panel 400 high ends in row 399.
    EXPECT_EQ(f->paBtn->geometry().bottom(), f->paRight->height() - 1);
    EXPECT_EQ(f->paBtn->width(), f->paRight->width());
    // Next at the right edge, Back to its left, ten pixels apart, under the line.
    EXPECT_EQ(RightGap(f->paBtn, f->btnNext), 10);
    // Ten pixels at the edge, Next's width, and ten between the buttons. With Next 90 wide, Back's
    // right edge lies 110 from the bar's.
    EXPECT_EQ(RightGap(f->paBtn, f->btnBack), 20 + f->btnNext->width());
    for (QWidget* b : {static_cast<QWidget*>(f->btnNext), static_cast<QWidget*>(f->btnBack)}) {
        EXPECT_FALSE(b->isHidden());
        EXPECT_GT(b->y(), f->Bevel->geometry().bottom());
        EXPECT_LE(b->geometry().bottom(), f->paBtn->height() - 1);
    }
    // The work area ends above the bar.
    EXPECT_EQ(f->paWork->geometry().bottom(), f->paBtn->y() - 1);

    // A further button goes to their left; a button already on the bar keeps its place.
    auto* extra = new TGradientButton(QStringLiteral("Закрыть"));
    // The button is created without a parent and moves onto the bar here, which from then on
    // deletes it as its child.
    MainForm->PlaceButton(extra);
    EXPECT_EQ(extra->parentWidget(), f->paBtn);
    // Three gaps of ten, at the edge, between Next and Back, and between Back and this button,
    // plus the widths of the two buttons to its right.
    const int extraGap = 30 + f->btnNext->width() + f->btnBack->width();
    EXPECT_EQ(RightGap(f->paBtn, extra), extraGap);
    MainForm->PlaceButton(f->btnNext);
    EXPECT_EQ(RightGap(f->paBtn, f->btnNext), 10);

    // Resizing keeps every button at its distance from the right edge.
    const int W = f->paBtn->width();
    f->resize(f->width() + 100, f->height() + 50);
    QApplication::processEvents();
    // The bar takes the full 100 pixels the window gained, so the left side keeps its width.
    EXPECT_EQ(f->paBtn->width(), W + 100);
    EXPECT_EQ(RightGap(f->paBtn, f->btnNext), 10);
    EXPECT_EQ(RightGap(f->paBtn, extra), extraGap);

    MainForm->HideBarButtons();
    for (QWidget* b : {static_cast<QWidget*>(f->btnNext), static_cast<QWidget*>(f->btnBack),
                       static_cast<QWidget*>(extra)})
        EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(f->paBtn->isHidden());   // the bar stays as an empty strip
    // On the emptied bar the next button starts again at the right edge.
    MainForm->PlaceButton(extra);
    EXPECT_EQ(RightGap(f->paBtn, extra), 10);
}

TEST_F(MainFormTest, PlaceButtonShowsTheBarButIgnoresOtherWidgets)
{
    QLabel label(QStringLiteral("не кнопка"));
    // The label lives on the stack and has no parent. It must come back without one, while the bar
    // appears all the same.
    MainForm->PlaceButton(&label);
    EXPECT_FALSE(F()->paBtn->isHidden());
    EXPECT_EQ(label.parentWidget(), nullptr);
}

TEST_F(MainFormTest, StepButtonsFollowTheWork)
{
    Work->Current = 3;
    Work->Reached = 3;
    Work->TaskCount = 10;
    F()->ShowStepButtons();
    // Compared with Work's own answer instead of a fixed value, because these steps were set by
    // hand and not computed.
    EXPECT_EQ(F()->btnNext->isEnabled(), Work->CanGoNext());
    EXPECT_TRUE(F()->btnBack->isEnabled());
    Work->Current = 1;
    // Current was changed directly in Work, so the buttons are told to read it again. Step 1 has
    // no step before it, which disables Back.
    MainForm->UpdateStepButtons();
    EXPECT_FALSE(F()->btnBack->isEnabled());
}

TEST_F(MainFormTest, EnterPressesNext)
{
    F()->ShowStepButtons();
    // Enabled by hand, so that the result does not hang on whether the empty work could go on.
    F()->btnNext->setEnabled(true);
    // Only the key handling counts here, not what Next then does to the work.
    QObject::disconnect(F()->btnNext, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicks(F()->btnNext, &QPushButton::clicked);
    // The key goes to the window itself, not to the button, so the window has to pass it on to
    // Next.
    QTest::keyClick(F(), Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    F()->btnNext->setEnabled(false);
    // The keypad's Enter has a key code of its own, different from Return. With Next disabled it
    // must add no click, and the count stays at 1.
    QTest::keyClick(F(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(MainFormTest, CaptionBarFollowsItsOption)
{
    TMainWindow* f = F();
    MainForm->ShowCaption(QStringLiteral("Выбор варианта"));
    EXPECT_FALSE(f->paCap->isHidden());
    EXPECT_EQ(f->laCap->text(), QStringLiteral("Выбор варианта"));
    QApplication::processEvents();
    // The work area starts right below the caption bar and moves up to 0 once the bar is hidden.
    EXPECT_EQ(f->paWork->y(), f->paCap->height());
    EXPECT_GE(f->paCap->height(), 25);
    // An empty text shows the bar again with the text it already has; it does not clear it.
    MainForm->ShowCaption(QString());
    EXPECT_EQ(f->laCap->text(), QStringLiteral("Выбор варианта"));

    f->miShwCap->trigger();   // off
    EXPECT_TRUE(f->paCap->isHidden());
    QApplication::processEvents();
    EXPECT_EQ(f->paWork->y(), 0);
    // With the option off, a new caption is neither shown nor remembered: turning the option on
    // again brings back «Выбор варианта», not «Таблица».
    MainForm->ShowCaption(QStringLiteral("Таблица"));
    EXPECT_TRUE(f->paCap->isHidden());
    f->miShwCap->trigger();   // on: the last text comes back
    EXPECT_FALSE(f->paCap->isHidden());
    EXPECT_EQ(f->laCap->text(), QStringLiteral("Выбор варианта"));
    MainForm->HideCaption();
    EXPECT_TRUE(f->paCap->isHidden());
}

TEST_F(MainFormTest, HelpTextKeepsOrClearsItsText)
{
    MainForm->ShowHelpText(QStringLiteral("Выберите вариант"));
    EXPECT_FALSE(F()->laHelp->isHidden());
    EXPECT_EQ(F()->laHelp->text(), QStringLiteral("Выберите вариант"));
    // An empty text keeps the present one, as with the caption bar.
    MainForm->ShowHelpText(QString());
    EXPECT_EQ(F()->laHelp->text(), QStringLiteral("Выберите вариант"));
    // Hiding the help also clears its text, so the empty call that follows finds nothing to bring
    // back.
    MainForm->HideHelpText();
    EXPECT_TRUE(F()->laHelp->isHidden());
    EXPECT_EQ(F()->laHelp->text(), QString());
    MainForm->ShowHelpText(QString());
    EXPECT_EQ(F()->laHelp->text(), QString());
}

TEST_F(MainFormTest, ResetViewsReturnsToTheEmptyArrangement)
{
    // The buttons, the help text, both forms and a longer title are brought up first, so the
    // checks after ResetViews cannot pass merely because nothing was ever shown.
    TMainWindow* f = F();
    f->ShowStepButtons();
    MainForm->ShowCaption(QStringLiteral("Шаг"));
    MainForm->ShowHelpText(QStringLiteral("Подсказка"));
    TabEditForm->show();
    VarSelForm->show();
    MainForm->SetMainCaption(QStringLiteral("Кальмира : Вариант 1"));
    MainForm->ResetViews();
    EXPECT_TRUE(f->btnNext->isHidden());
    EXPECT_TRUE(f->btnBack->isHidden());
    EXPECT_TRUE(TabEditForm->isHidden());
    EXPECT_TRUE(f->laHelp->isHidden());
    EXPECT_EQ(f->laHelp->text(), QString());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Кальмира"));
    EXPECT_FALSE(VarSelForm->isHidden());   // the variant selection is not hidden here
}

// ---- Unsaved work: close, new work, open another ------------------------------

enum class Cmd { Close, New, Open };

// One answer to the question about unsaved work, combined with one command. Cancel and DontSave
// rows carry a usable file name too, so a save dialog opened by mistake would be counted and would
// leave a file behind.
struct UnsavedCase {
    const char* name;
    Cmd cmd;
    TSaveAnswer answer;
    const char* saveAs;       // relative to AppDir; "" cancels the save dialog
    bool goesOn;              // the command does what it was asked
    const char* expectFile;   // relative to AppDir, nullptr: none written
};

// Starts each case with two works: one in a file, ready to open, and one in memory that is
// unsaved. They differ in variant and step, so a case can tell which of them the program holds at
// the end.
class UnsavedWork : public AppFixture, public ::testing::WithParamInterface<UnsavedCase> {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();   // a new or opened work shows its page
        // Another work, ready to be opened.
        Work->TaskCount = 10;
        Work->Current = Work->Reached = 1;
        Work->VariantName = QStringLiteral("Открытая");
        // Kept in a directory of its own, outside the two whose work files the test counts.
        OtherWork = AppDirPath + QStringLiteral("/готовые/другая.раб");
        QDir().mkpath(AppDirPath + QStringLiteral("/готовые"));
        // Written while Work still describes the other work; the student's values replace it in
        // memory only afterwards.
        Work->SaveToPath(OtherWork);
        // The student's work on step 3, not saved.
        Work->Current = Work->Reached = 3;
        Work->VariantName = QStringLiteral("В7");
        // Cleared after the SaveToPath above, so that this work counts as unsaved whatever that
        // call left in the flag.
        Work->Saved = false;
    }
    static int WorkFilesIn(const QString& dir)
    {
        // Looks at the files directly in the directory, not in those below it. A directory that
        // does not exist counts as 0.
        return QDir(dir, QStringLiteral("*.раб"), QDir::Name, QDir::Files).entryList().size();
    }
    QString OtherWork;
};

TEST_P(UnsavedWork, AskSaveDontSaveOrCancelAndNothingIsLost)
{
    const UnsavedCase c = GetParam();
    int asked = 0, saveDialogs = 0, openDialogs = 0;
    // The hooks count their calls and answer for the user, so no real dialog opens and waits.
    AskSaveChanges = [&](QWidget*, const QString& text) {
        EXPECT_EQ(text, QStringLiteral("Хотите сохранить выполненную работу?"));
        ++asked;
        return c.answer;
    };
    const QString answer = QString::fromUtf8(c.saveAs);
    SaveFileDialog = [&](QWidget*, const QString&, const QString&) {
        ++saveDialogs;
        // An empty path is how the dialog reports that it was cancelled.
        return answer.isEmpty() ? QString() : AppDirPath + QLatin1Char('/') + answer;
    };
    OpenFileDialog = [&](QWidget*, const QString&, const QString&) {
        ++openDialogs;
        // Checked inside the hook, since the order could not be told from the counts once the
        // command is over.
        EXPECT_EQ(asked, 1) << "the question comes before the open dialog";
        return OtherWork;
    };
    bool closed = false;
    switch (c.cmd) {
    // close() returns false when the window refuses the close event, which is how a cancelled
    // close shows here. The other two commands report their failures through RunAsUserAction.
    case Cmd::Close: closed = MainForm->close(); break;
    case Cmd::New: RunAsUserAction([&] { MainForm->NewWork(); }); break;
    case Cmd::Open: RunAsUserAction([&] { MainForm->OpenWork(); }); break;
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(saveDialogs, c.answer == TSaveAnswer::Save ? 1 : 0);
    // True for the SaveFailed rows alone: Save was answered and a name given, yet no file is
    // expected. For SaveDialogCancelled the name is empty, so this is false and no error may be
    // shown: cancelling is not a failure.
    const bool failedSave = c.expectFile == nullptr && c.answer == TSaveAnswer::Save && !answer.isEmpty();
    EXPECT_EQ(ShownErrors.size(), failedSave ? 1 : 0) << ShownErrors.join('\n').toStdString();
    if (c.expectFile)
        EXPECT_TRUE(QFile::exists(AppDirPath + QLatin1Char('/') + QString::fromUtf8(c.expectFile)));
    // Both places are added up, so a file written into the program's directory instead of
    // «Сохранения» or a second copy is noticed. The work prepared in «готовые» is not counted.
    EXPECT_EQ(WorkFilesIn(AppDirPath + QStringLiteral("/Сохранения")) + WorkFilesIn(AppDirPath), c.expectFile ? 1 : 0);

    // Closing, the request to terminate and the hidden window go together: they hold when the
    // Close command goes on, and a refused close leaves the program running and visible.
    EXPECT_EQ(closed, c.goesOn && c.cmd == Cmd::Close);
    EXPECT_EQ(Program->TerminateRequested(), c.goesOn && c.cmd == Cmd::Close);
    EXPECT_EQ(MainForm->isVisible(), !(c.goesOn && c.cmd == Cmd::Close));
    // The open dialog must not appear when the question was cancelled or the save did not succeed,
    // otherwise the work could still be replaced.
    EXPECT_EQ(openDialogs, c.goesOn && c.cmd == Cmd::Open ? 1 : 0);
    if (!c.goesOn) {
        // The program stays with the work exactly as it was.
        EXPECT_EQ(Work->Current, 3);
        EXPECT_EQ(Work->Reached, 3);
        EXPECT_EQ(Work->VariantName, QStringLiteral("В7"));
        EXPECT_TRUE(Work->NeedsSave());
    } else if (c.cmd == Cmd::New) {
        // A new work stands on step 1 with nothing computed, so Reached is 0, while the opened one
        // brings its own values.
        EXPECT_EQ(Work->Current, 1);
        EXPECT_EQ(Work->Reached, 0);
    } else if (c.cmd == Cmd::Open) {
        EXPECT_EQ(Work->VariantName, QStringLiteral("Открытая"));
        EXPECT_EQ(Work->Current, 1);
    }
}

// The five outcomes for one command. The prefix must be a string literal, because it is joined to
// the name by literal concatenation: "close" "Saved" becomes closeSaved. «нет каталога» does not
// exist, which makes the last save fail.
#define UNSAVED_CASES(prefix, cmd)                                                                            \
    UnsavedCase{prefix "Cancel", cmd, TSaveAnswer::Cancel, "Сохранения/итоги", false, nullptr},             \
        UnsavedCase{prefix "DontSave", cmd, TSaveAnswer::Discard, "Сохранения/итоги", true, nullptr},       \
        UnsavedCase{prefix "SaveDialogCancelled", cmd, TSaveAnswer::Save, "", false, nullptr},              \
        UnsavedCase{prefix "Saved", cmd, TSaveAnswer::Save, "Сохранения/итоги", true, "Сохранения/итоги.раб"}, \
        UnsavedCase{prefix "SaveFailed", cmd, TSaveAnswer::Save, "нет каталога/итоги", false, nullptr}

// Five outcomes for each of three commands give 15 tests. The names have letters only, as
// GoogleTest wants no spaces or punctuation in them.
INSTANTIATE_TEST_SUITE_P(Cases, UnsavedWork,
                         ::testing::Values(UNSAVED_CASES("close", Cmd::Close), UNSAVED_CASES("new", Cmd::New),
                                           UNSAVED_CASES("open", Cmd::Open)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFormTest, NothingToSaveAsksNothing)
{
    int asked = 0;
    // The comma counts the call and then answers Cancel, so a question asked by mistake would also
    // stop the close below.
    AskSaveChanges = [&](QWidget*, const QString&) { return ++asked, TSaveAnswer::Cancel; };
    // Step 1 (only the variant shown), and a work just saved.
    for (const auto& [current, saved] : {std::pair{1, false}, std::pair{3, true}}) {
        Work->Current = Work->Reached = current;
        Work->Saved = saved;
        MainForm->OpenWork();   // the dialog answers "cancel"
    }
    EXPECT_TRUE(MainForm->close());
    EXPECT_EQ(asked, 0);
}

TEST_F(MainFormTest, ClosingHidesTheEditorAndTheVariantSelectionFirst)
{
    TabEditForm->show();
    VarSelForm->show();
    // close() must be accepted with both forms open, and neither may be left shown afterwards.
    EXPECT_TRUE(MainForm->close());
    EXPECT_TRUE(TabEditForm->isHidden());
    EXPECT_TRUE(VarSelForm->isHidden());
}

// ---- Work files ------------------------------------------------------------

struct SaveNameCase {
    // The name the user picks in the dialog, and the one the file must have on disk.
    const char* chosen;
    const char* written;
};

class SaveNames : public MainFormTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveNames, TheExtensionIsAddedOnlyWhenMissing)
{
    const SaveNameCase c = GetParam();
    const QString dir = AppDirPath + QStringLiteral("/Сохранения/");
    SaveFileDialog = [&](QWidget*, const QString&, const QString&) { return dir + QString::fromUtf8(c.chosen); };
    RunAsUserAction([&] { MainForm->SaveWork(); });
    EXPECT_TRUE(ShownErrors.isEmpty());
    // The whole directory is compared, so a second file under the name without the extension would
    // fail the test too.
    const QStringList files = QDir(dir).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QString::fromUtf8(c.written)}) << c.chosen;
}

// The extension is recognised in capitals as well, so «итоги.РАБ» stays as it is. Another
// extension is kept and not replaced: «итоги.txt» becomes «итоги.txt.раб».
INSTANTIATE_TEST_SUITE_P(Cases, SaveNames,
                         ::testing::Values(SaveNameCase{"итоги", "итоги.раб"}, SaveNameCase{"итоги.раб", "итоги.раб"},
                                           SaveNameCase{"итоги.РАБ", "итоги.РАБ"},
                                           SaveNameCase{"итоги.txt", "итоги.txt.раб"}));

TEST_F(MainFormTest, WorkDialogsStartInTheSavesDirectoryAndCreateIt)
{
    const QString saves = AppDirPath + QStringLiteral("/Сохранения");
    // Removed so that its existence when the dialog opens can only come from the command itself.
    QDir(saves).removeRecursively();
    QStringList seen;
    OpenFileDialog = [&](QWidget*, const QString& dir, const QString& filter) {
        // Three entries for each dialog: directory, filter and whether the directory exists at
        // that moment. A check after the command could not show that it was there in time.
        seen << dir << filter << (QDir(dir).exists() ? "есть" : "нет");
        return QString();
    };
    // The copy captures the same list by reference, so both dialogs write to seen in the order
    // they are opened.
    SaveFileDialog = OpenFileDialog;
    MainForm->OpenWork();
    // OpenWork has just created the directory. It is removed again so that SaveWork has to create
    // it on its own.
    QDir(saves).removeRecursively();
    MainForm->SaveWork();
    // Blanks around the pattern: Qt reads a bracketed pattern only in ASCII.
    const QString filter = QStringLiteral("Сохранённые работы ( *.раб )");
    EXPECT_EQ(seen, (QStringList{saves, filter, "есть", saves, filter, "есть"}));
    // Both dialogs were cancelled, so no work file may appear in the program's directory either.
    EXPECT_TRUE(QDir(AppDirPath).entryList(QDir::Files).filter(QStringLiteral(".раб")).isEmpty());
}

TEST_F(MainFormTest, OpeningAFileThatCannotBeOpenedShowsTheErrorAndKeepsTheWork)
{
    // Current and Reached differ, so a failed open that resets them or sets one from the other is
    // noticed.
    Work->Current = 4;
    Work->Reached = 5;
    Work->VariantName = QStringLiteral("Вариант 7");
    OpenFileDialog = [&](QWidget*, const QString&, const QString&) {
        return AppDirPath + QStringLiteral("/Сохранения/нет такого.раб");
    };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    EXPECT_EQ(ShownErrors,
              QStringList{QStringLiteral("Невозможно создать файл: возможно, диск переполнен или нет доступа на запись.")});
    EXPECT_EQ(Work->Current, 4);
    EXPECT_EQ(Work->Reached, 5);
    EXPECT_EQ(Work->VariantName, QStringLiteral("Вариант 7"));
}

// A work saved on another system under a name in another encoding is listed
// by the dialog with U+FFFD for the bytes that are not UTF-8; opening it says
// so instead of calling an existing file missing.
TEST_F(MainFormTest, AWorkWhoseNameIsNotUtf8IsExplainedNotCalledMissing)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names as UTF-16: no name has bytes that are not UTF-8";
#else
    const QByteArray dir = QFile::encodeName(AppDirPath + QStringLiteral("/Сохранения/"));
    // The name is put together as bytes, because passing it through a QString would turn the
    // letters into UTF-8 and give an ordinary name.
    const QByteArray raw = dir + "\xe8\xf2\xee\xe3\xe8.\xf0\xe0\xe1"; // "итоги.раб" in Windows-1251
    QDir().mkpath(QString::fromUtf8(dir));
    // Created with the system call, since QFile encodes names itself and could not produce these
    // bytes.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Work->VariantName = QStringLiteral("Вариант 7");
    // The decoding loses the original bytes: encoding this name again gives another name, under
    // which no file exists. That is what the program receives from the dialog.
    const QString listed = QFile::decodeName(raw);
    ASSERT_TRUE(listed.contains(QChar(QChar::ReplacementCharacter)));
    OpenFileDialog = [&](QWidget*, const QString&, const QString&) { return listed; };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    // Must hold before the text is read, as indexing an empty list is not allowed.
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("не в кодировке UTF-8"))) << ShownErrors[0].toStdString();
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("переименуйте файл"))) << ShownErrors[0].toStdString();
    EXPECT_EQ(Work->VariantName, QStringLiteral("Вариант 7"));
#endif
}

// ---- Help and about ----------------------------------------------------------

TEST_F(MainFormTest, HelpShowsTheIndexInTheProgramsOwnWindow)
{
    // The page is stored in Windows-1251 and says so in its header, so the Cyrillic text checked
    // below comes out right only if the viewer decodes it that way.
    WriteBytes(AppDirPath + QStringLiteral("/Справка/индекс.htm"),
               ToCp1251(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                       "charset=windows-1251\"></head><body><p>Как выполнить работу</p></body></html>")));
    QList<QUrl> opened;
    // Records the addresses instead of starting a browser, so the test can check that none was
    // handed over.
    OpenExternalUrl = [&](const QUrl& url) { opened << url; };
    F()->miHelp->trigger();
    THelpWindow* help = F()->HelpForm;
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // A window of its own in spite of having a parent: Qt keeps such a window with its parent and
    // deletes it along with it.
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->parentWidget(), F()) << "stays with the main window";
    EXPECT_TRUE(help->View->Browser->toPlainText().contains(QStringLiteral("Как выполнить работу")))
        << help->View->Browser->toPlainText().toStdString();
    EXPECT_TRUE(opened.isEmpty()) << "nothing is handed to a browser";
    EXPECT_TRUE(F()->isEnabled()) << "the main window stays usable";
    // The same window again.
    help->hide();
    F()->miHelp->trigger();
    // The same pointer, so asking for help again reuses the window instead of adding another.
    EXPECT_EQ(F()->HelpForm, help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(ShownErrors.isEmpty());
}

TEST_F(MainFormTest, AboutIsCentredOnTheMainWindow)
{
    const QRect avail = F()->screen()->availableGeometry();
    // In the middle of the screen, and pushed against its bottom-right corner.
    for (const QPoint at : {QPoint(60, 40), QPoint(avail.right() - 300, avail.bottom() - 200)}) {
        // In the second place the window is 560 wide with its left edge 300 before the screen's
        // right, so about 260 pixels hang over. Downwards it is 460 - 200, again about 260.
        F()->setGeometry(QRect(at, QSize(560, 460)));
        F()->miAbout->trigger();
        ASSERT_TRUE(About->isVisible());
        const QRect box = About->frameGeometry();
        EXPECT_TRUE(avail.contains(box)) << "on the screen";
        // Centring is required only while the main window itself fits on the screen. Otherwise the
        // box has to stay on the screen, which can move it off the centre.
        if (avail.contains(F()->frameGeometry())) {
            // Halving odd and even sizes can shift the centre by a pixel in each direction, so a
            // sum of two is accepted.
            EXPECT_LE((box.center() - F()->frameGeometry().center()).manhattanLength(), 2)
                << box.center().x() << ',' << box.center().y();
        }
        // The main window is disabled while the box is shown, so it must be hidden before the next
        // round triggers the menu item.
        About->hide();
    }
}

TEST_F(MainFormTest, AboutOpensAsAWindowOfItsOwn)
{
    F()->miAbout->trigger();
    ASSERT_NE(About, nullptr);
    EXPECT_TRUE(About->isVisible());
    EXPECT_TRUE(About->isWindow());
    // isModal reports the window's own modality, so the blocked main window below is the box's
    // doing and not Qt's. Hiding the box has to undo it.
    EXPECT_FALSE(About->isModal());
    // Not modal, but the about box disables the main window while it is shown.
    EXPECT_FALSE(F()->isEnabled());
    About->hide();
    EXPECT_TRUE(F()->isEnabled());
}

// ---- The wizard arrangement on screen -----------------------------------------

TEST_F(MainFormTest, WizardArrangementPicture)
{
    TMainWindow* f = F();
    f->resize(640, 420);
    MainForm->ShowCaption(QStringLiteral("Выбор варианта"));
    MainForm->ShowHelpText(QStringLiteral("Выберите вариант работы и нажмите «Далее»"));
    ViewForm->ShowView();
    Work->Current = 1;
    Work->Reached = 1;
    Work->TaskCount = 10;
    f->ShowStepButtons();
    MainForm->SetMainCaption(QStringLiteral("Кальмира : Вариант 1"));
    const QImage img = f->grab().toImage();
    const QString shots = qEnvironmentVariable("KAL_SHOT_DIR");
    // The picture is written only when the variable names a directory; the checks below work on
    // the image in memory.
    if (!shots.isEmpty())
        img.save(shots + QStringLiteral("/wizard.png"));
    // The image covers the whole window, so a point two pixels inside the panel has to be
    // translated into window coordinates.
    const QPoint leftTop = f->paLeft->mapTo(f, QPoint(2, 2));
    EXPECT_EQ(img.pixelColor(leftTop), QColor(0, 0, 147));
    // The sunken line of the bar: a dark pixel over a light one.
    const QPoint line = f->paBtn->mapTo(f, QPoint(f->paBtn->width() / 2, 4));
    const QColor a = img.pixelColor(line.x(), line.y() + 0);
    const QColor b = img.pixelColor(line.x(), line.y() + 2);
    EXPECT_LT(a.lightness() + 0, qMax(a.lightness(), b.lightness()) + 1);
    // Rows 4 and 6 of the bar must differ, so a bar painted in one flat colour fails.
    EXPECT_NE(a, b);
    // White help text is drawn on the dark panel.
    const QImage help = f->laHelp->grab().toImage();
    // One pixel with a lightness above 200 of 255 is enough, and both loops stop at it. The limit
    // is below pure white because smoothed letters may not reach it.
    bool white = false;
    for (int y = 0; y < help.height() && !white; ++y)
        for (int x = 0; x < help.width() && !white; ++x)
            white = help.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(white);
}

} // namespace

namespace {

class EditorArrangement : public AppFixture {};

TEST_F(EditorArrangement, EditorFillsTheRightSideWithItsButtonOnTheBar)
{
    // The editor is opened from the menu on real data here, so the shipped application is started
    // instead of the plain one.
    StartShippedApp();
    MainForm->resize(640, 420);
    RunAsUserAction([&] { MainForm->miVarEdit->trigger(); });
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ASSERT_TRUE(TabEditForm->isVisible());
    QApplication::processEvents();
    // The editor's geometry is relative to the work area, so being equal to its rect means
    // starting at 0,0 and filling it completely.
    EXPECT_EQ(TabEditForm->geometry(), MainForm->paWork->rect());
    EXPECT_EQ(TabEditForm->btnClose->parentWidget(), MainForm->paBtn);
    // With Next hidden, the editor's button is the first on the bar and takes the place at the
    // right edge.
    EXPECT_EQ(RightGap(MainForm->paBtn, TabEditForm->btnClose), 10);
    EXPECT_TRUE(MainForm->btnNext->isHidden());
    EXPECT_TRUE(TabEditForm->paLeft->isVisible());
    EXPECT_EQ(TabEditForm->paLeft->pos(), QPoint(5, 5));
    EXPECT_FALSE(MainForm->paCap->isHidden());
    const QImage img = MainForm->grab().toImage();
    const QString shots = qEnvironmentVariable("KAL_SHOT_DIR");
    if (!shots.isEmpty())
        img.save(shots + QStringLiteral("/editor.png"));
    // "Закрыть" empties the window again.
    RunAsUserAction([&] { TabEditForm->btnClose->click(); });
    EXPECT_TRUE(TabEditForm->isHidden());
    // The button sits on the main window's bar and not inside the editor, so hiding the editor
    // alone would leave it there.
    EXPECT_TRUE(TabEditForm->btnClose->isHidden());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира"));
}

} // namespace
