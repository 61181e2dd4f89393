/*
 * Drives the welcome window with hand-built enter, leave and mouse events and checks what follows
 * in its hint label, button colours and pictures, in the main window and in the work object. One
 * table describes the four commands, and the layout and hover tests run through it, so a button,
 * its picture and its texts are checked together. The fixture starts the program before each test.
 * RunWelcome does not return until the window is hidden, so tests that call it first queue a zero
 * timer whose callback hides the window or clicks a button.
 */
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "gui/MainWindow.h"
#include "gui/WelcomeWindow.h"
#include "gui/Startup.h"
#include "controls/Colors.h"
#include "controls/PictureButton.h"
#include "controls/PictureControl.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QLayout>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Delivers the event synchronously, so its effect can be checked on the next line without running
// an event loop. The real pointer stays where it is. One local point is given in the three
// coordinate systems QEnterEvent expects: widget, window and screen.
void SendEnter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(w->mapTo(w->window(), QPoint(2, 2))), QPointF(w->mapToGlobal(QPoint(2, 2))));
    QApplication::sendEvent(w, &e);
}

// A leave carries no position, so a plain QEvent is enough.
void SendLeave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Sends press and then release at the same point, because a button reacts to the pair and not to
// either half.
void Click(QWidget* w)
{
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The "buttons" argument is the state after the event: the left button is held after the
        // press, and none is after the release.
        QMouseEvent e(t, QPointF(5, 5), QPointF(w->mapTo(w->window(), QPoint(5, 5))), QPointF(w->mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Buttons and pictures are held as member pointers, not object pointers, so the table can be
// constant while each test applies it to the StartForm that exists at that moment.
struct TButtonCase {
    const char* Name;
    TPictureButton* TWelcomeWindow::*Button;
    TPictureControl* TWelcomeWindow::*Picture;
    TWelcomePicture Kind;
    const char* Caption;
    const char* Hint;
};

// The order matters: the layout test expects the buttons from top to bottom in this order, and the
// test of moving between buttons pairs each row with the next.
const TButtonCase ButtonCases[] = {
    {"help", &TWelcomeWindow::btnHelp, &TWelcomeWindow::iHelp, wpHelp, "Знакомство с программой",
     "Здесь вы ознакомитесь с основами работы программы"},
    {"new", &TWelcomeWindow::btnNew, &TWelcomeWindow::iNew, wpNew, "Начать новую работу",
     "Нажмите, чтобы начать новую работу с начала"},
    {"open", &TWelcomeWindow::btnOpen, &TWelcomeWindow::iOpen, wpOpen, "Открыть сохранённую работу",
     "Нажмите, чтобы открыть сохранённую работу"},
    {"exit", &TWelcomeWindow::btnExit, &TWelcomeWindow::iExit, wpQuit, "Завершить работу",
     "Если хотите выйти из программы, то нажмите эту кнопку"},
};

class WelcomeTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp(false);
    }
    // What the picture control shows: the list's image on the window's grey.
    static QImage Expected(TWelcomePicture kind, bool highlighted)
    {
        // The image list is 50 pixels wide, so an image drawn at 1 covers columns 1 to 50 and
        // leaves columns 0 and 51 grey in a 52 pixel control.
        QImage img(52, 52, QImage::Format_RGB32);
        img.fill(ToQColor(clBtnFace));
        QPainter p(&img);
        p.drawImage(1, 1, WelcomePicture(kind, highlighted));
        return img;
    }
    // Uses the same size, format and fill as Expected, so comparing the two images comes down to
    // their pixels.
    static QImage Shown(TPictureControl* pic)
    {
        QImage img(52, 52, QImage::Format_RGB32);
        img.fill(ToQColor(clBtnFace));
        // DrawChildren without DrawWindowBackground keeps the grey fill as the background wherever
        // the control paints nothing.
        pic->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
};

TEST_F(WelcomeTest, LayoutTextsAndPictures)
{
    TWelcomeWindow* f = StartForm;
    ASSERT_NE(f, nullptr);
    // The window is not shown in this test, so the layout has to be activated by hand before
    // positions and sizes can be read.
    f->layout()->activate();
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Выберите действие"));
    EXPECT_EQ(f->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 160));
    EXPECT_TRUE(f->laCap->text().isEmpty());
    int lastBottom = f->Label1->geometry().bottom();
    for (const TButtonCase& c : ButtonCases) {
        TPictureButton* b = f->*c.Button;
        TPictureControl* pic = f->*c.Picture;
        // Top to bottom in this order, each picture left of its button, level with it.
        EXPECT_GT(b->y(), lastBottom) << c.Name;
        lastBottom = b->geometry().bottom();
        EXPECT_LT(pic->geometry().right(), b->x()) << c.Name;
        // Two pixels of slack absorb rounding when the heights differ or a centre falls between
        // pixels.
        EXPECT_LE(qAbs(pic->geometry().center().y() - b->geometry().center().y()), 2) << c.Name;
        EXPECT_EQ(pic->size(), QSize(52, 52)) << c.Name;
        EXPECT_GE(b->width(), 266) << c.Name;
        EXPECT_EQ(b->Caption(), QString::fromUtf8(c.Caption)) << c.Name;
        EXPECT_EQ(TWelcomeWindow::Hint(b), QString::fromUtf8(c.Hint)) << c.Name;
        EXPECT_TRUE(b->WordWrap()) << c.Name;
        EXPECT_EQ(b->FontColor(), 0x000000u) << c.Name;
        EXPECT_EQ(b->font().pixelSize(), 21) << c.Name;
        EXPECT_TRUE(b->font().bold()) << c.Name;
        EXPECT_EQ(pic->BorderWidth(), 0) << c.Name;
        // Stops the test here on null, since the next lines dereference the list.
        ASSERT_NE(pic->Images(), nullptr);
        EXPECT_EQ(pic->Images()->Count(), 2) << c.Name;
        EXPECT_EQ(pic->Images()->Width(), 50) << c.Name;
        EXPECT_EQ(Shown(pic), Expected(c.Kind, false)) << c.Name;
        // If both variants looked alike, the hover tests could not tell a highlighted picture from
        // a normal one and would pass for nothing.
        EXPECT_NE(WelcomePicture(c.Kind, false), WelcomePicture(c.Kind, true)) << c.Name;
    }
    // After the loop lastBottom holds the bottom edge of the last button in the table.
    EXPECT_GT(f->laCap->y(), lastBottom) << "the hint below the commands";
}

// While the mouse is over a button (and moves over it) its hint, its yellow
// caption and the highlighted picture beside it show; leaving takes them away.
TEST_F(WelcomeTest, HoverShowsHintYellowCaptionAndHighlightedPicture)
{
    StartForm->show();
    for (const TButtonCase& c : ButtonCases) {
        TPictureButton* b = StartForm->*c.Button;
        TPictureControl* pic = StartForm->*c.Picture;
        SendEnter(b);
        EXPECT_EQ(StartForm->laCap->text(), QString::fromUtf8(c.Hint)) << c.Name;
        // Font colours are in blue, green, red order: 0x00FFFF has blue 00, green FF and red FF,
        // which is the QColor(255, 255, 0) searched for below.
        EXPECT_EQ(b->FontColor(), 0x00FFFFu) << c.Name;
        EXPECT_EQ(pic->State(), imHighLight) << c.Name;
        EXPECT_EQ(Shown(pic), Expected(c.Kind, true)) << c.Name;
        // The caption is drawn in yellow.
        const QImage face = b->grab().toImage();
        // One pixel of exactly this yellow is enough and ends both loops; blended edge pixels of
        // the letters do not count.
        bool yellow = false;
        for (int y = 0; y < face.height() && !yellow; ++y)
            for (int x = 0; x < face.width() && !yellow; ++x)
                yellow = face.pixelColor(x, y) == QColor(255, 255, 0);
        EXPECT_TRUE(yellow) << c.Name;
        // The picture follows the button, not the pointer over the picture.
        for (const QPoint local : {QPoint(5, 5), QPoint(100, 8), QPoint(200, 10)}) {
            // No button is held, so these are plain hover moves. The points stay inside the
            // button, which the layout test requires to be at least 266 pixels wide.
            QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(b->mapTo(StartForm, local)),
                             QPointF(b->mapToGlobal(local)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(b, &move);
        }
        EXPECT_EQ(Shown(pic), Expected(c.Kind, true)) << c.Name << " after moves over the button";

        SendLeave(b);
        EXPECT_TRUE(StartForm->laCap->text().isEmpty()) << c.Name;
        EXPECT_EQ(b->FontColor(), 0x000000u) << c.Name;
        EXPECT_EQ(pic->State(), imNormal) << c.Name;
        EXPECT_EQ(Shown(pic), Expected(c.Kind, false)) << c.Name;
    }
    StartForm->hide();
}

// The highlighted pictures are drawn once the window is on screen; a mouse
// already over a button or a picture then still gets them.
TEST_F(WelcomeTest, HoverBeforeStartUpIsOverShowsTheHighlightedPicture)
{
    for (const bool overPicture : {false, true}) {
        // The program is already running from SetUp, so it is stopped and started again in each
        // pass. That way the enters follow a fresh start instead of meeting pictures prepared in
        // the pass before.
        StopApp();
        ASSERT_TRUE(StartProgram(IniPath));
        StartForm->show();
        for (const TButtonCase& c : ButtonCases) {
            TPictureControl* pic = StartForm->*c.Picture;
            // The two pointer types have no common type for the conditional operator, so one side
            // is cast to QWidget* and the other converts by itself.
            SendEnter(overPicture ? static_cast<QWidget*>(pic) : StartForm->*c.Button);
            EXPECT_EQ(Shown(pic), Expected(c.Kind, true)) << c.Name << (overPicture ? " picture" : " button");
            SendLeave(overPicture ? static_cast<QWidget*>(pic) : StartForm->*c.Button);
            EXPECT_EQ(Shown(pic), Expected(c.Kind, false)) << c.Name;
        }
        StartForm->hide();
    }
}

TEST_F(WelcomeTest, MovingStraightToTheNextButtonLeavesNothingStale)
{
    StartForm->show();
    // Four rows give three moves: help to new, new to open, open to exit.
    const int n = int(std::size(ButtonCases));
    for (int i = 0; i + 1 < n; ++i) {
        const TButtonCase& from = ButtonCases[i];
        const TButtonCase& to = ButtonCases[i + 1];
        SendEnter(StartForm->*from.Button);
        SendLeave(StartForm->*from.Button);
        SendEnter(StartForm->*to.Button);
        EXPECT_EQ(StartForm->laCap->text(), QString::fromUtf8(to.Hint));
        for (const TButtonCase& c : ButtonCases) {
            // Compares addresses, which works because both references point into the same array.
            const bool current = &c == &to;
            EXPECT_EQ((StartForm->*c.Picture)->State(), current ? imHighLight : imNormal) << from.Name << "->" << to.Name << ": " << c.Name;
            EXPECT_EQ((StartForm->*c.Button)->FontColor(), current ? 0x00FFFFu : 0x000000u) << c.Name;
        }
        SendLeave(StartForm->*to.Button);
    }
    StartForm->hide();
}

// The counts run as follows: the picture's own enter and leave make 1 and 1, the button's enter
// makes 2 enters, its repeated enter adds none, its leave makes 2 leaves, and the repeated leave
// adds none.
TEST_F(WelcomeTest, PictureAlreadyHoveredIsNotEnteredTwice)
{
    StartForm->show();
    int enters = 0, leaves = 0;
    QObject::connect(StartForm->iNew, &TPictureControl::OnMouseEnter, [&] { ++enters; });
    QObject::connect(StartForm->iNew, &TPictureControl::OnMouseLeave, [&] { ++leaves; });
    SendEnter(StartForm->iNew); // the mouse over the picture itself
    SendLeave(StartForm->iNew);
    SendEnter(StartForm->btnNew);
    EXPECT_EQ(enters, 2);
    SendEnter(StartForm->btnNew); // a second enter finds it highlighted
    EXPECT_EQ(enters, 2);
    SendLeave(StartForm->btnNew);
    SendLeave(StartForm->btnNew); // already normal: no second leave
    EXPECT_EQ(leaves, 2);
    StartForm->hide();
}

TEST_F(WelcomeTest, MainWindowIsDisabledWhileShown)
{
    MainForm->show();
    StartForm->show();
    EXPECT_FALSE(MainForm->isEnabled());
    StartForm->hide();
    EXPECT_TRUE(MainForm->isEnabled());
}

TEST_F(WelcomeTest, ShownCentredOverTheMainWindowUntilHidden)
{
    bool checked = false;
    // The timer can fire only once RunWelcome processes events, so the checks run while the window
    // is up. The callback must hide the window, or RunWelcome would keep waiting. The checked flag
    // proves that the callback ran at all.
    QTimer::singleShot(0, [&] {
        checked = true;
        EXPECT_TRUE(StartForm->isVisible());
        EXPECT_FALSE(MainForm->isEnabled());
        const QPoint c = MainForm->frameGeometry().center();
        // manhattanLength adds the horizontal and vertical offsets, so being one pixel off in both
        // directions still passes.
        EXPECT_LE((StartForm->geometry().center() - c).manhattanLength(), 2);
        StartForm->hide();
    });
    RunWelcome();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_TRUE(MainForm->isEnabled());
}

TEST_F(WelcomeTest, QuitEndsTheProgramAndTheMainWindowSettingsAreStillWritten)
{
    QTimer::singleShot(0, [&] { Click(StartForm->btnExit); });
    RunWelcome();
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_TRUE(Program->TerminateRequested());
    // Current is -1 while there is no work; a new work sets it to 1.
    EXPECT_EQ(Work->Current, -1) << "no work was started";
    // Start-up goes on to the exit write, as after every run.
    Program->SaveMainSettings();
    const QString ini = FromCp1251(ReadBytes(IniPath));
    EXPECT_TRUE(ini.contains(QStringLiteral("[Главное окно]"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Окно приветствия=1")));
}

TEST_F(WelcomeTest, IntroductionShowsHelpOverTheEmptyMainWindow)
{
    // The page is written in the encoding its meta tag declares; otherwise the Cyrillic text
    // looked for below would not decode.
    WriteBytes(AppDirPath + QStringLiteral("/Справка/индекс.htm"),
               ToCp1251(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                       "charset=windows-1251\"></head><body><p>Знакомство с программой</p></body></html>")));
    QList<QUrl> opened;
    // Replaces the hook that opens links with a recorder, so an attempt to use a browser shows up
    // in the list.
    OpenExternalUrl = [&](const QUrl& url) { opened << url; };
    QTimer::singleShot(0, [&] { Click(StartForm->btnHelp); });
    RunWelcome();
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_FALSE(Program->TerminateRequested());
    EXPECT_TRUE(opened.isEmpty()) << "no browser is needed";
    // The student sees help, in front of the main window.
    ASSERT_NE(MainForm->HelpForm, nullptr);
    EXPECT_TRUE(MainForm->HelpForm->isVisible());
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(MainForm->HelpForm->View->Browser->toPlainText().contains(QStringLiteral("Знакомство с программой")));
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(Work->Current, -1);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира"));
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

TEST_F(WelcomeTest, NewWorkShowsTheMainWindowAtStepOne)
{
    QTimer::singleShot(0, [&] { Click(StartForm->btnNew); });
    RunWelcome();
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(MainForm->isEnabled());
    EXPECT_EQ(Work->Current, 1);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

TEST_F(WelcomeTest, CancelledOpenLeavesNoWork)
{
    int dialogs = 0;
    // Stands in for the file dialog and answers with a null string, as a cancelled dialog does.
    // The counter shows that the command really got as far as asking for a file.
    OpenFileDialog = [&](QWidget*, const QString&, const QString&) {
        ++dialogs;
        EXPECT_TRUE(MainForm->isEnabled()) << "the welcome window is hidden before the dialog";
        return QString();
    };
    QTimer::singleShot(0, [&] { Click(StartForm->btnOpen); });
    RunWelcome();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(StartForm->isVisible());
    EXPECT_EQ(Work->Current, -1);
}

TEST_F(WelcomeTest, Screenshots)
{
    // Runs only when a directory is named in the environment, as it makes pictures to look at and
    // compares nothing.
    const QString dir = qEnvironmentVariable("KAL_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "KAL_SHOTS_DIR not set";
    QDir().mkpath(dir);
    MainForm->show();
    // RunWelcome is not used here, so the window is placed by an explicit call.
    StartForm->PlaceOverMainForm();
    StartForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(StartForm));
    QTest::qWait(200);
    QScreen* screen = StartForm->screen();
    screen->grabWindow(0).save(dir + QStringLiteral("/welcome.png"));
    QTest::mouseMove(StartForm->btnNew, QPoint(130, 15));
    // The enter is also sent directly, so the hover look does not depend on the platform reporting
    // the moved pointer.
    SendEnter(StartForm->btnNew);
    QTest::qWait(200);
    screen->grabWindow(0).save(dir + QStringLiteral("/welcome_hover.png"));
    // Renders the window by itself, while grabWindow(0) above takes the whole screen.
    StartForm->grab().save(dir + QStringLiteral("/welcome_form_hover.png"));
    StartForm->hide();
}

} // namespace
