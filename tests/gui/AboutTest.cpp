/*
 * Checks the About dialog as a user meets it: its layout, its drawn frame, the window mask, its
 * texts, its links and dragging. The fixture starts the application on a temporary directory and
 * shows the main window, and each test then shows the dialog directly or through the menu handler.
 * Looks are tested on pixels of a grabbed image and on the mask region, behaviour by sending mouse
 * and activation events. Link tests write the settings before opening the dialog and replace the
 * global URL opener by a recorder, so no browser or mail program starts.
 */
#include "gui/AboutBox.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "gui/MainWindow.h"
#include "controls/GradientButton.h"
#include "controls/Colors.h"
#include "controls/LinkLabel.h"
#include "controls/SlidingPanel.h"
#include "common/TestUtil.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

QColor Grey(int v) { return QColor(v, v, v); }

// Rings 0..31 of the frame from the outside in, as grey levels.
const int RingGreys[32] = {0,   21,  42,  63,  85,  106, 127, 148, 170, 191, 212, 233, 255, 255, 255, 255,
                           255, 255, 255, 234, 213, 192, 170, 149, 128, 107, 85,  64,  43,  22,  0,   0};
// The same colour as the panel's 0x681717, which is stored with blue in the high byte: 0x68 is
// 104, 0x17 is 23.
const QColor DarkBlue(23, 23, 104);

// Delivers one left-button event synchronously, with local and global positions given separately,
// so a drag can be played without moving the real pointer. On release the set of held buttons is
// empty, as Qt reports it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, QPoint global)
{
    QMouseEvent e(type, QPointF(local), QPointF(local), QPointF(global), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class AboutTest : public AppFixture {
protected:
    // The base set-up has to come first, since StartApp runs on what it prepares. The assertion
    // stops a test before its body if the dialog does not exist.
    void SetUp() override
    {
        AppFixture::SetUp();
        StartApp();
        MainForm->show();
        ASSERT_NE(About, nullptr);
    }
    // GoogleTest calls this even after a fatal failure in SetUp, hence the null test. The dialog
    // is hidden before the base class takes the application down.
    void TearDown() override
    {
        if (About)
            About->hide();
        AppFixture::TearDown();
    }
};

TEST_F(AboutTest, ShapedBorderlessStayOnTopWindow)
{
    EXPECT_EQ(About->size(), QSize(456, 394));
    EXPECT_TRUE(About->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(About->windowFlags() & Qt::WindowStaysOnTopHint);
    // Colours here keep blue in the high byte: FF is blue 255, 80 is green 128 and 00 is red 0.
    EXPECT_EQ(About->KeyColor(), 0xFF8000u) << "RGB(0, 128, 255)";
    EXPECT_EQ(About->Col_1(), 0x000000u);
    EXPECT_EQ(About->Col_2(), 0xFFFFFFu);
    EXPECT_EQ(About->sh_Col(), 12);
    EXPECT_EQ(About->sh_Left(), 100);
    EXPECT_EQ(About->btnClose->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(About->pa->Color(), 0x681717u);
    About->show();
    QApplication::processEvents();
    // At least the designed size; the picture at the bottom left, the panel
    // at the top of the frame, "Закрыть" at the bottom right inside it.
    EXPECT_GE(About->width(), 456);
    EXPECT_GE(About->height(), 394);
    // The picture is tied to the bottom edge: at the designed height of 394 its top lies at 394 -
    // 274 = 120.
    EXPECT_EQ(About->img->geometry(), QRect(2, About->height() - 274, 350, 274));
    EXPECT_EQ(About->pa->pos(), QPoint(140, 35));
    EXPECT_GE(About->pa->height(), 111);
    // The frame starts at x = 100 and its rings take up the border. At the designed size this
    // gives a rectangle from (131, 31), 294 wide and 332 high, which must hold every control in
    // the list.
    const QRect inside(100 + 31, 31, About->width() - 100 - 62, About->height() - 62);
    for (QWidget* w : {static_cast<QWidget*>(About->pa), static_cast<QWidget*>(About->laAbout),
                       static_cast<QWidget*>(About->Label4), static_cast<QWidget*>(About->btnClose)})
        EXPECT_TRUE(inside.contains(w->geometry())) << w->metaObject()->className();
    EXPECT_GT(About->btnClose->y(), About->laAbout->y());
    EXPECT_GT(About->btnClose->x(), About->laAbout->x());
    EXPECT_EQ(About->Label5->text(), QStringLiteral("Домашняя страница:"));
    EXPECT_EQ(About->HLabel1->text(), AboutInfo::Author);
    EXPECT_EQ(About->HLabel2->text(), QString()) << "no home page in an empty settings file";
}

TEST_F(AboutTest, FrameRingsRunFromBlackToWhiteAndBack)
{
    const QImage img = About->grab().toImage();
    // Ring i lies i pixels in from each outer edge; on the left that edge is x = 100, not 0. The
    // fixed coordinates 300, 250 and 60 cross the straight sides, away from the rounded corners.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(img.pixelColor(300, i), Grey(RingGreys[i])) << "top side, ring " << i;
        EXPECT_EQ(img.pixelColor(img.width() - 1 - i, 250), Grey(RingGreys[i])) << "right side, ring " << i;
        EXPECT_EQ(img.pixelColor(100 + i, 60), Grey(RingGreys[i])) << "left side, ring " << i;
        EXPECT_EQ(img.pixelColor(300, img.height() - 1 - i), Grey(RingGreys[i])) << "bottom side, ring " << i;
    }
    EXPECT_EQ(img.pixelColor(300, 32), DarkBlue) << "inside";
    // x = 132 is the first column after the 32 rings that start at 100. The point (145, 40) below
    // lies 5 pixels inside the panel, whose corner is at (140, 35).
    EXPECT_EQ(img.pixelColor(132, 100), DarkBlue) << "inside";
    EXPECT_EQ(img.pixelColor(145, 40), DarkBlue) << "the panel has the inner colour";
}

TEST_F(AboutTest, RegionHoldsTheFigureAndLeavesOutTheKeyColour)
{
    // The shape is made for the first showing, before the window is mapped.
    About->show();
    const QRegion region = About->mask();
    ASSERT_FALSE(region.isEmpty());
    EXPECT_EQ(region, About->WindowRegion());
    const QImage picture = AboutPicture();
    ASSERT_EQ(picture.size(), QSize(350, 274));
    // The bottom left pixel supplies the key colour. QRgb keeps red in the high colour byte, so
    // the same colour reads 0x0080FF here and 0xFF8000 in KeyColor(). The mask 0xFFFFFF drops
    // alpha.
    const QRgb key = picture.pixel(0, picture.height() - 1);
    EXPECT_EQ(key & 0xFFFFFF, 0x0080FFu);
    EXPECT_EQ(picture.pixel(0, 0), key);
    // Left of the rounded rectangle only the figure is part of the window.
    int figure = 0, background = 0;
    // The picture starts at x = 2, so its columns 0 to 97 cover window columns 2 to 99, all left
    // of the frame at 100. There the region must match the picture pixel by pixel.
    for (int y = 0; y < 274; ++y)
        for (int x = 0; x < 98; ++x) {
            const bool isFigure = (picture.pixel(x, y) & 0xFFFFFF) != (key & 0xFFFFFF);
            (isFigure ? figure : background) += 1;
            // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 98 * 274 =
            // 26852 failures.
            ASSERT_EQ(region.contains(QPoint(x, y) + About->img->pos()), isFigure) << x << "," << y;
        }
    EXPECT_GT(figure, 1000) << "the figure reaches out left of the frame";
    EXPECT_GT(background, 1000);
    // Both points are left of the frame and above the picture, whose top is at y = 120 or lower,
    // so nothing is drawn there.
    EXPECT_FALSE(region.contains(QPoint(1, 10)));
    EXPECT_FALSE(region.contains(QPoint(90, 100)));
    // The rounded corners are cut off; the frame and the controls are in.
    EXPECT_FALSE(region.contains(QPoint(100, 0)));
    EXPECT_FALSE(region.contains(QPoint(About->width() - 1, 0)));
    EXPECT_FALSE(region.contains(QPoint(About->width() - 1, About->height() - 1)));
    // On the top edge, but 15 pixels right of the corner that is cut off, so the frame is already
    // present.
    EXPECT_TRUE(region.contains(QPoint(115, 1)));
    EXPECT_TRUE(region.contains(QPoint(300, 200)));
    for (QWidget* w : {static_cast<QWidget*>(About->laAbout), static_cast<QWidget*>(About->Label4),
                       static_cast<QWidget*>(About->pa)})
        EXPECT_TRUE(region.contains(w->geometry())) << w->metaObject()->className();
}

TEST_F(AboutTest, MainWindowTakesNoInputWhileShownAndGetsTheFocusBack)
{
    About->show();
    EXPECT_FALSE(MainForm->isEnabled());
    EXPECT_TRUE(About->isEnabled());
    QTest::mouseClick(About->btnClose, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(About->isHidden());
    EXPECT_TRUE(MainForm->isEnabled());
    // The window system may hand over activation with a delay, so the test waits for it before it
    // asks for the active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
    EXPECT_EQ(QApplication::activeWindow(), MainForm);
}

TEST_F(AboutTest, TextsAreWrittenOnEveryActivation)
{
    // The placeholder from before the first showing proves that the texts are not filled in at
    // construction.
    EXPECT_EQ(About->laName->text(), QStringLiteral("-  -  -"));
    About->show();
    EXPECT_EQ(About->AppName(), QStringLiteral("Кальмира"));
    EXPECT_EQ(About->AppDate(), AboutInfo::ReleaseDate);
    EXPECT_TRUE(About->AppText().startsWith(QStringLiteral("   ")));
    EXPECT_TRUE(About->AppText().endsWith(QLatin1Char('\r')));
    EXPECT_TRUE(About->AppText().contains(QStringLiteral("лабораторных работ")));
    // Overwrites both texts, then sends an activation by hand: only a handler that writes them on
    // each activation brings the old values back.
    About->SetAppName(QStringLiteral("x"));
    About->SetAppDate(QStringLiteral("y"));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(About, &activate);
    EXPECT_EQ(About->AppName(), QStringLiteral("Кальмира"));
    EXPECT_EQ(About->AppDate(), AboutInfo::ReleaseDate);
    EXPECT_TRUE(About->laAbout->wordWrap());
}

TEST_F(AboutTest, DescriptionNamesTheLicenceAndFitsItsLabel)
{
    About->show();
    EXPECT_TRUE(About->AppText().contains(QStringLiteral("по лицензии GNU GPL версии 3 или более поздней")));
    // Wrapped in the label's width, the whole text stays within its height.
    const QLabel* label = About->laAbout;
    // heightForWidth gives the height that the wrapped text needs at the present width, so a
    // longer description or a larger font fails here.
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the description is cut off";
}

TEST_F(AboutTest, LinksComeFromTheSettingsFileAndAnEmptyOneIsHidden)
{
    // One row holds the two settings as written in the file and the URLs expected from clicks;
    // nullptr means that the click must open nothing.
    struct Case {
        const char* mail;
        const char* home;
        const char* mailUrl;   // what a click on the author opens, nullptr: nothing
        const char* homeUrl;   // what a click on the home page opens, nullptr: nothing
    };
    const Case cases[] = {
        {"kafedra@univ.ru", "https://univ.ru/sapr", "mailto:kafedra@univ.ru", "https://univ.ru/sapr"},
        {"", "", nullptr, nullptr},
        {"нет адреса", "www.univ.ru", nullptr, "http://www.univ.ru"},
        {" a@b.ru ", "file:///etc/passwd", "mailto:a@b.ru", nullptr},
        // Not addresses: no name, no host, two "@", a space, brackets, a quote.
        {"@univ.ru", "", nullptr, nullptr},
        {"kafedra@", "", nullptr, nullptr},
        {"a@b@univ.ru", "", nullptr, nullptr},
        {"ka fedra@univ.ru", "", nullptr, nullptr},
        {"<kafedra@univ.ru>", "", nullptr, nullptr},
        {"ka\"fedra@univ.ru", "", nullptr, nullptr},
        {"кафедра@вуз.рф", "", "mailto:кафедра@вуз.рф", nullptr},
    };
    for (const Case& c : cases) {
        const QString home = QString::fromUtf8(c.home);
        // The settings are written before the menu handler runs, because the dialog must show and
        // open what the file holds at that moment.
        Settings->WriteString(AboutInfo::Section, AboutInfo::MailKey, QString::fromUtf8(c.mail));
        Settings->WriteString(AboutInfo::Section, AboutInfo::HomePageKey, home);
        MainForm->miAboutClick();
        QList<QUrl> opened;
        // Replaces the opener, so a click adds its URL to the list of this case instead of
        // starting another program.
        OpenExternalUrl = [&](const QUrl& url) { opened << url; };
        QTest::mouseClick(About->HLabel1, Qt::LeftButton, {}, QPoint(5, 5));
        if (About->HLabel2->isVisible())
            QTest::mouseClick(About->HLabel2, Qt::LeftButton, {}, QPoint(5, 5));
        // Built in the order of the clicks, mail before home page, since the list comparison
        // depends on order.
        QList<QUrl> expected;
        if (c.mailUrl)
            expected << QUrl(QString::fromUtf8(c.mailUrl));
        if (c.homeUrl)
            expected << QUrl(QString::fromUtf8(c.homeUrl));
        EXPECT_EQ(opened, expected) << c.mail << " | " << c.home;
        // What the student sees: the home page line only with an address.
        EXPECT_EQ(About->HLabel2->isVisible(), !home.isEmpty()) << c.home;
        // Visibility follows the text, not its validity: the file: address stays visible as text
        // but opens nothing and keeps the arrow cursor.
        EXPECT_EQ(About->Label5->isVisible(), !home.isEmpty()) << c.home;
        EXPECT_EQ(About->HLabel2->text(), home);
        EXPECT_EQ(About->HLabel1->text(), AboutInfo::Author);
        EXPECT_EQ(About->HLabel1->cursor().shape(), c.mailUrl ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.mail;
        EXPECT_EQ(About->HLabel2->cursor().shape(), c.homeUrl ? Qt::PointingHandCursor : Qt::ArrowCursor) << c.home;
        if (c.mailUrl) {
            opened.clear();
            // The double-click event is sent alone, without the press and release that come before
            // it on a real mouse, and must open the address exactly once.
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(About->HLabel1, &dbl);
            EXPECT_EQ(opened.size(), 1);
        }
        // Hiding the dialog makes the next case go through a new showing, with its own settings.
        About->hide();
    }
}

TEST_F(AboutTest, ShippedSettingsHoldEmptyLinks)
{
    // The file is decoded from code page 1251. The search string contains the CRLF line ends, so
    // the section header and both keys must stand directly below each other, in this order and
    // without values.
    const QString ini = FromCp1251(ReadBytes(SourceDir() + QStringLiteral("/data/kalmira.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[О программе]\r\nПочта автора=\r\nДомашняя страница=\r\n")))
        << "a teacher finds the keys to fill in";
    EXPECT_FALSE(ini.contains(QStringLiteral("example.org")));
}

TEST_F(AboutTest, DraggingTheFreePartMovesTheWindowButNotThePanel)
{
    About->move(100, 100);
    About->show();
    const QPoint start = About->pos();
    // On the picture: the window follows the pointer.
    SendMouse(About, QEvent::MouseButtonPress, QPoint(20, 300), start + QPoint(20, 300));
    // The global position moves from (20, 300) to (45, 310) relative to the window's start, so the
    // window has to shift by (25, 10).
    SendMouse(About, QEvent::MouseMove, QPoint(20, 300), start + QPoint(45, 310));
    SendMouse(About, QEvent::MouseButtonRelease, QPoint(20, 300), start + QPoint(45, 310));
    EXPECT_EQ(About->pos(), start + QPoint(25, 10));
    // On the panel: nothing moves.
    const QPoint now = About->pos();
    // (5, 5) in the panel is (145, 40) in the window, as the panel sits at (140, 35). The pointer
    // then travels (25, 25), which would show in the position if the panel passed the drag on.
    SendMouse(About->pa, QEvent::MouseButtonPress, QPoint(5, 5), now + QPoint(145, 40));
    SendMouse(About->pa, QEvent::MouseMove, QPoint(30, 30), now + QPoint(170, 65));
    SendMouse(About->pa, QEvent::MouseButtonRelease, QPoint(30, 30), now + QPoint(170, 65));
    EXPECT_EQ(About->pos(), now);
}

TEST_F(AboutTest, Screenshot)
{
    // Runs only on request: without the environment variable the test is reported as skipped, not
    // as passed.
    const QString dir = qEnvironmentVariable("KAL_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "KAL_SHOTS_DIR not set";
    QDir().mkpath(dir);
    MainForm->setGeometry(60, 60, 640, 480);
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    MainForm->miAboutClick();
    About->move(150, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(About));
    // An exposed window need not have finished painting, so the test leaves it 300 ms before the
    // picture is taken.
    QTest::qWait(300);
    // Window id 0 means the whole screen, so the picture shows the shaped dialog over the main
    // window behind it.
    About->screen()->grabWindow(0).save(dir + QStringLiteral("/about.png"));
}

} // namespace
