/*
 * Runs the program's start-up and its save at exit against a settings file in a test folder, then
 * checks the window, the hosted views and the file's text. Most of it follows one path: write the
 * settings, start, look at the global objects, call SaveMainSettings and read the file back. The
 * settings have to be written before the start, because the window takes its geometry and options
 * from them then. A test that starts the program twice stops it in between. Failures are checked
 * through the list of shown errors or a caught exception.
 */
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "gui/MainWindow.h"
#include "gui/WelcomeWindow.h"
#include "gui/Startup.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"
#include "gui/VariantChoice.h"
#include "controls/PictureControl.h"
#include "controls/ToolPanel.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"
#include "tool/ToolTestUtil.h"

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Section name for reading single keys. The raw texts below spell the section out again, so a
// renamed section has to be changed there too.
const QString kMain = QStringLiteral("Главное окно");

// Returns the whole file decoded from CP1251, not just one section, so a contains() check on the
// result may match a line anywhere in it.
QString MainSectionLines(const QString& ini)
{
    return FromCp1251(ReadBytes(ini));
}

using StartupTest = AppFixture;

TEST_F(StartupTest, FirstRunWritesTheMainWindowSectionAtExit)
{
    // With no file beforehand, whatever is read later was written by the program itself.
    ASSERT_FALSE(QFile::exists(IniPath));
    StartApp();
    // Start-up itself fills in the step count and the task panel's colours.
    const QString started = FromCp1251(ReadBytes(IniPath));
    EXPECT_TRUE(started.contains(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=0\r\n")))
        << started.toStdString();
    // Only the presence of the colours is checked: a missing key reads as the empty default and
    // fails. Their values are left open.
    for (const char* key : {"Color Normal", "Color Selected", "Color Disabled", "Color Disabled Sh"})
        EXPECT_NE(TIniFile(IniPath).ReadString(QStringLiteral("Панель навигации"), QString::fromUtf8(key), {}),
                  QString())
            << key;
    // The window's own section must not be there yet; it first appears with the save below.
    EXPECT_FALSE(started.contains(kMain));
    // No place stored yet: the window opens in the middle of the screen.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The centres may differ by a pixel on each axis, since halving odd sizes such as 411 rounds.
    EXPECT_LE((MainForm->geometry().center() - avail.center()).manhattanLength(), 2);
    Program->SaveMainSettings();
    const QByteArray bytes = ReadBytes(IniPath);
    // One unbroken run of bytes, so the encoding, the CRLF ends and the order of the keys are
    // checked along with the values. The place is taken from the window because it depends on the
    // screen.
    const QByteArray expected = ToCp1251(QStringLiteral(
        "[Главное окно]\r\n"
        "Всплывающие подсказки=1\r\nОкно приветствия=1\r\nПоказывать заголовок=1\r\n"
        "Показ Сообщений=1\r\nЗапоминать размеры=1\r\n"
        "Слева=%1\r\nСверху=%2\r\nВысота=246\r\nШирина=411\r\nШирина Панели=150\r\n")
        .arg(MainForm->x()).arg(MainForm->y()));
    EXPECT_TRUE(bytes.contains(expected)) << FromCp1251(bytes).toStdString();
    // Saving the window's section must leave the step count written at the start in place.
    EXPECT_TRUE(bytes.contains(ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=0\r\n"))));
}

TEST_F(StartupTest, RememberSizeOffOpensAtDesignGeometryAndLeavesGeometryKeys)
{
    // The values differ from the design geometry, so applying them by mistake would show. The
    // panel width is in hexadecimal on purpose: writing it back as a number would change its
    // spelling and fail the text comparison.
    const QString geometry = QStringLiteral(
        "Слева=10\r\nСверху=20\r\nВысота=300\r\nШирина=500\r\nШирина Панели=0x00C8\r\n");
    WriteSettings(QStringLiteral("[Главное окно]\r\nЗапоминать размеры=0\r\n") + geometry);
    StartApp();
    EXPECT_FALSE(MainForm->miSaveSize->isChecked());
    // Design place and size, used although the file holds a place and a size of its own.
    EXPECT_EQ(MainForm->pos(), QPoint(196, 112));
    EXPECT_EQ(MainForm->size(), QSize(411, 246));
    EXPECT_EQ(MainForm->LeftPanelWidth(), 150);
    MainForm->show();
    // Gives the save a new size it could wrongly store; the last check looks for that 600.
    MainForm->resize(600, 400);
    Program->SaveMainSettings();
    const QString text = MainSectionLines(IniPath);
    EXPECT_TRUE(text.contains(geometry)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Запоминать размеры=0\r\n")));
    // This key was not in the file before, so the options are written even when the geometry is
    // not.
    EXPECT_TRUE(text.contains(QStringLiteral("Показ Сообщений=1\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("=600")));
}

TEST_F(StartupTest, StoredGeometryIsAppliedAndWrittenBackUnchanged)
{
    // The left coordinate is hexadecimal: 0x40 is 64. The value survives the round trip, but it
    // comes back in decimal.
    WriteSettings(QStringLiteral(
        "[Главное окно]\r\nСлева=0x40\r\nСверху=30\r\nВысота=300\r\nШирина=500\r\nШирина Панели=200\r\n"));
    StartApp();
    EXPECT_EQ(MainForm->pos(), QPoint(64, 30));
    EXPECT_EQ(MainForm->size(), QSize(500, 300));
    MainForm->show();
    EXPECT_EQ(MainForm->paLeft->width(), 200);
    EXPECT_EQ(MainForm->LeftPanelWidth(), 200);
    Program->SaveMainSettings();
    TIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadString(kMain, QStringLiteral("Слева"), {}), QStringLiteral("64"));
    EXPECT_EQ(ini.ReadInteger(kMain, QStringLiteral("Высота"), 0), 300);
    EXPECT_EQ(ini.ReadInteger(kMain, QStringLiteral("Ширина"), 0), 500);
    EXPECT_EQ(ini.ReadInteger(kMain, QStringLiteral("Ширина Панели"), 0), 200);
}

// The data set's settings file gives a first run a usable size; with no place
// stored the window is centred, and from then on it keeps what it had.
struct FirstRunCase {
    // Becomes the last part of the test's name, so it may hold only ASCII letters, digits and
    // underscores.
    const char* name;
    const char* mainSection;   // lines under "Главное окно"
    // True unless the file gives both coordinates as readable numbers; one alone does not count as
    // a place.
    bool centred;
};

class FirstRunGeometry : public AppFixture, public ::testing::WithParamInterface<FirstRunCase> {};

// A first window larger than the screen is made smaller, with room left for
// the title bar the window manager adds, so its button bar stays in sight.
void ExpectSizeOnScreen(QSize size, QSize wanted, const QRect& avail)
{
    // A wish that leaves 60 pixels free both ways must be met exactly. On a 1920 by 1080 area,
    // 1000 by 720 passes this test and 7000 by 5000 does not.
    if (wanted.width() <= avail.width() - 60 && wanted.height() <= avail.height() - 60) {
        EXPECT_EQ(size, wanted);
        return;
    }
    EXPECT_LE(size.width(), avail.width());
    EXPECT_LE(size.height() + 18, avail.height()) << "room for a title bar";
    // Together with the line above this gives a range: for a wish of 5000 on an area 1080 high,
    // the height must lie between 1020 and 1062.
    EXPECT_GE(size.height(), qMin(wanted.height(), avail.height() - 60)) << "not smaller than it must be";
}

TEST_P(FirstRunGeometry, SizeFromTheFileCentredWithoutAPlace)
{
    const FirstRunCase& c = GetParam();
    WriteSettings(QStringLiteral("[Главное окно]\r\n") + QString::fromUtf8(c.mainSection));
    StartApp();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The defaults are the design size, which is what the case without size keys must open at.
    const QSize fileSize(TIniFile(IniPath).ReadInteger(kMain, QStringLiteral("Ширина"), 411),
                         TIniFile(IniPath).ReadInteger(kMain, QStringLiteral("Высота"), 246));
    if (c.centred) {
        ExpectSizeOnScreen(MainForm->size(), fileSize, avail);
        EXPECT_LE((MainForm->geometry().center() - avail.center()).manhattanLength(), 2) << c.name;
        EXPECT_TRUE(avail.contains(MainForm->geometry())) << c.name;
    } else {
        // A stored place and size are taken as they are, without centring or shrinking.
        EXPECT_EQ(MainForm->pos(), QPoint(30, 40)) << c.name;
        EXPECT_EQ(MainForm->size(), fileSize) << c.name;
    }
}

// The cases differ in what is missing or unusable: no place, a size beyond the screen, one
// coordinate of two, a coordinate that is text. The last one is complete and must not be centred.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRunGeometry,
    ::testing::Values(FirstRunCase{"SizeOnly", "Высота=500\r\nШирина=700\r\n", true},
                      FirstRunCase{"TooBigForTheScreen", "Высота=5000\r\nШирина=7000\r\n", true},
                      FirstRunCase{"LeftOnly", "Слева=30\r\nВысота=300\r\nШирина=400\r\n", true},
                      FirstRunCase{"NotANumber", "Слева=где-то\r\nСверху=40\r\n", true},
                      FirstRunCase{"Placed", "Слева=30\r\nСверху=40\r\nВысота=300\r\nШирина=400\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ShippedSettingsOpenAWholePageAndTheSizeIsRememberedAfterwards)
{
    CopyShippedData();
    TIniFile shipped(IniPath);
    EXPECT_EQ(shipped.ReadInteger(kMain, QStringLiteral("Ширина"), 0), 1000);
    EXPECT_EQ(shipped.ReadInteger(kMain, QStringLiteral("Высота"), 0), 720);
    // The odd default tells a missing key from one that is present but empty.
    EXPECT_EQ(shipped.ReadString(kMain, QStringLiteral("Слева"), QStringLiteral("нет")), QStringLiteral("нет"));
    StartApp();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    ExpectSizeOnScreen(MainForm->size(), QSize(1000, 720), avail);
    EXPECT_LE((MainForm->geometry().center() - avail.center()).manhattanLength(), 2);
    // The student moves and resizes the window; the next run keeps it.
    MainForm->show();
    MainForm->setGeometry(20, 30, 640, 480);
    // Read back rather than assumed to be 20, 30: setGeometry places the inside of the window,
    // while pos() counts the frame.
    const QPoint placed = MainForm->pos();
    // The save has to come before the stop, or the second start would find no stored place.
    Program->SaveMainSettings();
    StopApp();
    StartApp();
    EXPECT_EQ(MainForm->pos(), placed);
    EXPECT_EQ(MainForm->size(), QSize(640, 480));
}

struct OptionCase {
    const char* key;
    // A pointer to member, because the cases are built before any main window exists; the test
    // applies it to MainForm once the program runs.
    QAction* TMainWindow::*item;
};

class StartupOptions : public AppFixture, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(StartupOptions, AZeroInTheFileUnchecksTheItemAndIsWrittenBack)
{
    const OptionCase c = GetParam();
    WriteSettings(QStringLiteral("[Главное окно]\r\n") + QString::fromUtf8(c.key) + QStringLiteral("=0\r\n"));
    StartApp();
    // Goes through the five items so that the others are checked too: their keys are missing from
    // the file, and they must come up checked.
    for (QAction* TMainWindow::*m : {&TMainWindow::miShowHint, &TMainWindow::miStartWin, &TMainWindow::miShowStepMsg,
                                   &TMainWindow::miShwCap, &TMainWindow::miSaveSize})
        EXPECT_EQ((MainForm->*m)->isChecked(), m != c.item) << c.key;
    Program->SaveMainSettings();
    TIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadString(kMain, QString::fromUtf8(c.key), {}), QStringLiteral("0"));
}

// No name function is given, so the cases are numbered 0 to 4; the Cyrillic keys would not do as
// test names.
INSTANTIATE_TEST_SUITE_P(Keys, StartupOptions,
                         ::testing::Values(OptionCase{"Всплывающие подсказки", &TMainWindow::miShowHint},
                                           OptionCase{"Окно приветствия", &TMainWindow::miStartWin},
                                           OptionCase{"Показ Сообщений", &TMainWindow::miShowStepMsg},
                                           OptionCase{"Показывать заголовок", &TMainWindow::miShwCap},
                                           OptionCase{"Запоминать размеры", &TMainWindow::miSaveSize}));

TEST_F(StartupTest, MessagesOffInTheFileSwitchesMessagesOff)
{
    WriteSettings(QStringLiteral("[Главное окно]\r\nПоказ Сообщений=0\r\n"));
    StartApp();
    EXPECT_FALSE(Work->ShowMessagesEnabled);
    // The menu item must change the running work at once, and the save then replaces the 0 in the
    // file with 1.
    MainForm->miShowStepMsg->trigger();
    EXPECT_TRUE(Work->ShowMessagesEnabled);
    Program->SaveMainSettings();
    EXPECT_EQ(TIniFile(IniPath).ReadString(kMain, QStringLiteral("Показ Сообщений"), {}), QStringLiteral("1"));
}

TEST_F(StartupTest, AnUnwritableSettingsFileStopsTheStartWithAnErrorNamingIt)
{
    // The folder does not exist, so the file cannot be created in it.
    const QString path = AppDirPath + QStringLiteral("/нет такого каталога/kalmira.ini");
    EXPECT_FALSE(StartProgram(path));
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QDir::toNativeSeparators(path))) << ShownErrors[0].toStdString();
    // A failed start must leave none of these global objects behind.
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(Work, nullptr);
    EXPECT_EQ(Settings, nullptr);
}

TEST_F(StartupTest, ExitWriteToAnUnwritableFileRaisesAnErrorNamingIt)
{
    StartApp();
    // The file has turned into a directory since the start.
    ASSERT_TRUE(QFile::remove(IniPath));
    // A directory under the file's name makes the write fail, whatever the user's rights are.
    ASSERT_TRUE(QDir().mkpath(IniPath));
    try {
        Program->SaveMainSettings();
        // Reached only if the save returns normally, so a silent failure to write also fails the
        // test.
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(IniPath))) << e.Message.toStdString();
    }
}

TEST_F(StartupTest, GlobalStateAndTitle)
{
    StartApp();
    EXPECT_EQ(AppDir, AppDirPath);
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->FileName(), IniPath);
    ASSERT_NE(Work, nullptr);
    // No step's message has been shown yet.
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Тарвелин"));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира"));
}

TEST_F(StartupTest, ViewsAreHostedInTheMainWindowPanels)
{
    ASSERT_TRUE(StartProgram(IniPath));
    EXPECT_EQ(paForm->tpSteps->parentWidget(), MainForm->paLeft);
    // The editor is split between two hosts: its left part sits in the main window's left panel,
    // the rest in the work area.
    EXPECT_EQ(TabEditForm->paLeft->parentWidget(), MainForm->paLeft);
    EXPECT_EQ(TabEditForm->parentWidget(), MainForm->paWork);
    EXPECT_EQ(ViewForm->parentWidget(), MainForm->paWork);
    EXPECT_EQ(VarSelForm->parentWidget(), MainForm->paWork);
    // Needed for the check below to mean anything: a child of a hidden window is never visible,
    // whatever its own state.
    MainForm->show();
    // Nothing of the views shows before it is asked for.
    for (QWidget* w : {static_cast<QWidget*>(paForm->tpSteps), TabEditForm->paLeft, static_cast<QWidget*>(TabEditForm),
                       static_cast<QWidget*>(ViewForm), static_cast<QWidget*>(VarSelForm)})
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

TEST_F(StartupTest, ViewsFillTheirHosts)
{
    StartApp();
    MainForm->show();
    MainForm->resize(640, 480);
    ViewForm->ShowView();
    TabEditForm->show();
    VarSelForm->show();
    QApplication::processEvents();
    EXPECT_EQ(ViewForm->geometry(), MainForm->paWork->rect());
    EXPECT_EQ(VarSelForm->geometry(), MainForm->paWork->rect());
    EXPECT_EQ(TabEditForm->geometry(), MainForm->paWork->rect());
    // With both bars shown the editor keeps clear of them.
    MainForm->ShowCaption(QStringLiteral("Редактор"));
    MainForm->ShowStepButtons();
    QApplication::processEvents();   // the layouts run on the next turn of the loop
    // The editor's own coordinates are relative to the work area, so they are mapped to the right
    // panel, which also holds the two bars.
    const QRect inRight(TabEditForm->mapTo(MainForm->paRight, QPoint(0, 0)), TabEditForm->size());
    // With a panel 300 high, a caption of 25 and buttons of 39, the editor would start at 25 and
    // be 236 high.
    EXPECT_EQ(inRight, QRect(0, MainForm->paCap->height(), MainForm->paRight->width(),
                             MainForm->paRight->height() - MainForm->paCap->height() - MainForm->paBtn->height()));
    EXPECT_GE(MainForm->paCap->height(), 25);
    EXPECT_GE(MainForm->paBtn->height(), 39);
    // The editor lies over the other views of the work area.
    TabEditForm->raise();
    // Qt keeps child widgets in stacking order and raise() moves one to the end of the list, so
    // the last child is the topmost.
    EXPECT_EQ(MainForm->paWork->children().last(), TabEditForm);
}

TEST_F(StartupTest, TopViewsOfTheLeftPanelStackAboveTheHelpText)
{
    StartApp();
    MainForm->show();
    TToolPanel* tp = paForm->tpSteps;
    tp->resize(tp->width(), 120);
    tp->show();
    MainForm->ShowHelpText(QStringLiteral("Подсказка"));
    QApplication::processEvents();
    // A margin of 5 on either side takes 10 off the width; the height set above is kept.
    EXPECT_EQ(tp->geometry(), QRect(5, 5, MainForm->paLeft->width() - 10, 120));
    EXPECT_EQ(MainForm->laHelp->y(), 125);
    // QRect::bottom() is y + height - 1, so a margin of 5 below the text gives the panel's height
    // minus 6.
    EXPECT_EQ(MainForm->laHelp->geometry().bottom(), MainForm->paLeft->height() - 6);
    // A panel rolling up gives its room to the help text.
    tp->resize(tp->width(), 20);
    QApplication::processEvents();
    // The top margin of 5 plus the rolled-up height of 20.
    EXPECT_EQ(MainForm->laHelp->y(), 25);
    tp->hide();
    QApplication::processEvents();
    // A hidden panel takes no room, so the text moves up to the margin.
    EXPECT_EQ(MainForm->laHelp->y(), 5);
}

// The welcome window is painted first; once start-up is over, what it hid
// is ready: the table editor shows the variant store's counts.
TEST_F(StartupTest, AfterTheWelcomeWindowTheEditorIsReady)
{
    ASSERT_TRUE(StartProgram(IniPath));
    int paints = 0;
    QObject::connect(StartForm, &TWelcomeWindow::Painted, StartForm, [&] { ++paints; });
    // The field may not exist yet while the welcome window is up, hence the test for null before
    // its text is read.
    const auto ready = [&] { return TabEditForm->edN && TabEditForm->edN->text() == QStringLiteral("5"); };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (paints > 0 && ready())
            StartForm->hide();
    });
    poll.start(10);
    // A way out after three seconds: if the editor never gets ready, the window is closed anyway
    // and the checks below fail instead of the test hanging.
    QTimer::singleShot(3000, StartForm, [&] { StartForm->hide(); });
    RunWelcome();
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(ready()) << "the editor's count field after start-up";
}

// A page asked for before start-up is over is shown all the same.
TEST_F(StartupTest, APageShownBeforeStartUpIsOverIsShown)
{
    ASSERT_TRUE(StartProgram(IniPath));
    const QString page = AppDirPath + QStringLiteral("/Страница.htm");
    // The page is in CP1251 and does not declare it, so the text comparison below also checks how
    // the viewer decodes it.
    WriteBytes(page, ToCp1251(QStringLiteral("<html><body><p>Шаг 1. Выбор варианта</p></body></html>")));
    MainForm->resize(640, 480);
    MainForm->show();
    ViewForm->Navigate(page);
    ViewForm->ShowView();
    ASSERT_NE(ViewForm->Browser, nullptr);
    EXPECT_TRUE(ViewForm->Browser->isVisible());
    EXPECT_EQ(ViewForm->Browser->toPlainText(), QStringLiteral("Шаг 1. Выбор варианта"));
    EXPECT_EQ(ViewForm->Browser->geometry(), ViewForm->rect());
}

TEST_F(StartupTest, ErrorsOfUserActionsAreShownAndTheProgramGoesOn)
{
    StartApp();
    bool after = false;
    // The exception must stop inside RunAsUserAction and end up in the list of shown errors; if it
    // got out, the test would break off here.
    RunAsUserAction([&] { throw EKalmira(QStringLiteral("Проба ошибки")); });
    RunAsUserAction([&after] { after = true; });
    EXPECT_EQ(ShownErrors, QStringList{QStringLiteral("Проба ошибки")});
    EXPECT_TRUE(after);
}

} // namespace

namespace {

// A «.раб» file opened from the file manager starts the program with it:
// the work comes up on its step, in a folder with spaces and Cyrillic
// letters; a file that cannot be read is said and the welcome window follows.
TEST_F(StartupTest, AWorkNamedOnTheCommandLineOpensOnItsStep)
{
    // The first argument is the program itself and an option is not a file, so neither yields a
    // work.
    EXPECT_EQ(WorkFileArgument({QStringLiteral("kalmira")}), QString());
    EXPECT_EQ(WorkFileArgument({QStringLiteral("kalmira"), QStringLiteral("--version")}), QString());
    // The expected path goes through QFileInfo too, because an absolute path may gain a drive
    // letter on Windows.
    EXPECT_EQ(WorkFileArgument({QStringLiteral("kalmira"), QStringLiteral("/д/моя работа.раб")}),
              QFileInfo(QStringLiteral("/д/моя работа.раб")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(WorkFileArgument({QStringLiteral("kalmira"), QStringLiteral("w.раб")})).isAbsolute());

    StartShippedApp(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Мои работы/работа Иванова.раб"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // The command-line tool makes a real solved work, using the same data folder as the running
    // program.
    const TToolRun solved = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 07"), QStringLiteral("--data"),
                                     AppDir, QStringLiteral("--out"), file},
                                    true);
    ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();

    ASSERT_TRUE(Program->OpenWorkAtStart(file));
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : Вариант 07"));
    // A solved work opens on step 10, not at its beginning.
    EXPECT_EQ(Work->Current, 10);
    // The first run has to end before the second begins; the temporary folder outlives both.
    StopApp();

    StartShippedApp(false);
    const QString broken = dir.filePath(QStringLiteral("Мои работы/не работа.раб"));
    WriteBytes(broken, "not a work");
    EXPECT_FALSE(Program->OpenWorkAtStart(broken));
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QDir::toNativeSeparators(broken))) << ShownErrors[0].toStdString();
    // The main window stays hidden, which leaves the screen to the welcome window.
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(StartupTest, AWindowStoredOffEveryScreenComesBackToItsDesignPlace)
{
    WriteSettings(QStringLiteral("[Главное окно]\r\nСлева=-5000\r\nСверху=9000\r\n"));
    StartApp();
    // The start applies the stored place as it is; bringing the window back is left to
    // KeepOnScreen.
    EXPECT_EQ(MainForm->pos(), QPoint(-5000, 9000));
    MainForm->KeepOnScreen();
    EXPECT_EQ(MainForm->pos(), QPoint(196, 112));
    MainForm->move(64, 30);
    MainForm->KeepOnScreen();
    // A window that is already in sight must not be moved.
    EXPECT_EQ(MainForm->pos(), QPoint(64, 30));
}

} // namespace
