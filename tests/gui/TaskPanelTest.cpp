#include "TaskPanelTestUtil.h"
#include "core/base/IniFile.h"
#include "gui/MainWindow.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "gui/TaskPanel.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QTest>

namespace {

class TaskPanel : public EngineFixture {
protected:
    TPictureButton* Button(int i) const { return paForm->TaskButtons.at(i - 1); }
    // Which of the task buttons are enabled, as "1110000000".
    QString EnabledMask() const
    {
        QString s;
        for (TPictureButton* b : paForm->TaskButtons)
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // The buttons whose caption is drawn in the highlight colour.
    QList<int> Highlighted() const
    {
        QList<int> l;
        for (int i = 1; i <= paForm->TaskButtons.size(); ++i)
            if (Button(i)->FontColor() == paForm->ColorSelected)
                l << i;
        return l;
    }
    void NewWork()
    {
        Nav()->Reset();
        Nav()->ShowStep();
    }
};

TEST_F(TaskPanel, NoStepsGiveNoButtonsAndTheDesignHeight)
{
    WriteSettings(QString());
    StartApp(false);
    paForm->BuildTaskList(Settings);
    EXPECT_EQ(paForm->TaskCount, 0);
    EXPECT_TRUE(paForm->TaskButtons.isEmpty());
    EXPECT_TRUE(paForm->tpSteps->findChildren<TPictureButton*>().size() <= 1) << "only the caption's own button";
    EXPECT_EQ(paForm->tpSteps->height(), 88);
    EXPECT_EQ(paForm->tpSteps->width(), 165);
    // The colours are written back with their defaults, in Windows-1251.
    EXPECT_TRUE(ReadBytes(IniPath).contains(ToCp1251(QStringLiteral(
        "[Панель навигации]\r\nColor Disabled=45056\r\nColor Disabled Sh=16711680\r\n"
        "Color Normal=16777215\r\nColor Selected=65535\r\n"))));
}

// The buttons of tp stand one under another in task order below the caption
// bar, with equal gaps at the left and right, and the panel ends a little
// below the last one.
void ExpectStackedInOrder(const TToolPanel* tp, const QList<TPictureButton*>& buttons)
{
    ASSERT_FALSE(buttons.isEmpty());
    int below = tp->CapHeight();
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QRect g = buttons[i]->geometry();
        EXPECT_EQ(buttons[i]->parentWidget(), tp);
        EXPECT_EQ(buttons[i]->Tag(), i + 1);
        EXPECT_GE(g.top(), below) << "below the caption bar and the task before";
        EXPECT_LE(g.top(), below + 5) << "without a hole in the list";
        EXPECT_GE(g.height(), 18);
        EXPECT_GT(g.left(), 0);
        EXPECT_EQ(tp->width() - 1 - g.right(), g.left()) << "the same gap at both sides";
        below = g.bottom() + 1;
    }
    EXPECT_GT(tp->height(), below) << "the panel ends below the last task";
    EXPECT_LE(tp->height(), below + 10) << "with a small gap";
}

TEST_F(TaskPanel, TenTasksStackInOrderAndThePanelEndsBelowTheLast)
{
    StartEngine(QStringLiteral("[Название Задачи]\r\nЗадача №1=Выбор варианта\r\nЗадача №10=Адекватность\r\n"
                               "[Всплывающая Подсказака Задачи]\r\nЗадача №2=Второй шаг\r\n"));
    TToolPanel* tp = paForm->tpSteps;
    ASSERT_EQ(paForm->TaskButtons.size(), 10);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        TPictureButton* b = Button(i);
        EXPECT_EQ(b->height(), 18) << "one line of the task font, as before";
        EXPECT_FALSE(b->isEnabled()) << "disabled until the first marking";
        EXPECT_FALSE(b->isHidden());
        EXPECT_EQ(b->Alignment(), Qt::AlignLeft);
        EXPECT_EQ(b->FontColor(), 16777215u);
        EXPECT_EQ(b->ColorDis(), 45056u);
        EXPECT_EQ(b->ColorDisSh(), 16711680u);
    }
    ExpectStackedInOrder(tp, paForm->TaskButtons);
    EXPECT_EQ(Button(1)->Caption(), QStringLiteral("Выбор варианта"));
    EXPECT_EQ(Button(5)->Caption(), QStringLiteral("Нет названия"));
    EXPECT_EQ(Button(10)->Caption(), QStringLiteral("Адекватность"));
    EXPECT_EQ(Button(2)->toolTip(), QStringLiteral("Второй шаг"));
    EXPECT_EQ(Button(3)->toolTip(), QStringLiteral("Нет подсказки"));
    // The buttons follow the panel's width in the main window's left column.
    const int before = Button(4)->width();
    const int panelBefore = tp->width();
    MainForm->resize(700, 500);
    MainForm->show();
    tp->show();
    MainForm->SetLeftPanelWidth(150);
    QApplication::processEvents();
    ASSERT_EQ(tp->width(), 140);
    ExpectStackedInOrder(tp, paForm->TaskButtons);
    EXPECT_EQ(Button(4)->width() - before, tp->width() - panelBefore);
}

// The drawn caption, as the font measures it, lies inside its button, and the
// panel grows to hold the taller buttons: a long task name wraps onto more
// lines, at the task font and at twice its size. (A single word wider than
// the left column cannot be helped by the panel.)
TEST_F(TaskPanel, ALongTaskNameAtALargerFontIsNotCut)
{
    const QString longName = QStringLiteral("Проверка однородности дисперсий опытов по критерию Кохрена");
    StartEngine(QStringLiteral("[Название Задачи]\r\nЗадача №3=") + longName + QStringLiteral("\r\n"));
    TToolPanel* tp = paForm->tpSteps;
    MainForm->resize(800, 900);   // a left column tall enough for the grown panel
    MainForm->show();
    tp->show();
    MainForm->SetLeftPanelWidth(220);
    MainForm->ShowHelpText(QStringLiteral("Подсказка"));
    QApplication::processEvents();
    const int normalHeight = tp->height();
    const int pixels = Button(1)->font().pixelSize();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        for (TPictureButton* b : paForm->TaskButtons) {
            QFont f = b->font();
            f.setPixelSize(pixels * scale);
            b->setFont(f);
        }
        // The buttons' new heights reach the panel, and the panel's the left
        // column, each on a turn of the loop.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(Button(3)->Caption(), longName);
        for (TPictureButton* b : paForm->TaskButtons) {
            SCOPED_TRACE(b->Caption().toStdString());
            b->grab();   // lays the caption out as a paint does
            int flags = Qt::AlignTop | Qt::AlignLeft;
            if (b->WordWrap())
                flags |= Qt::TextWordWrap;
            const QRect text = QFontMetrics(b->font()).boundingRect(b->TextRect(), flags, b->Caption());
            EXPECT_TRUE(b->rect().contains(text)) << "text " << text.x() << "," << text.y() << " " << text.width()
                                                  << "x" << text.height() << " in " << b->width() << "x" << b->height();
        }
        EXPECT_GT(Button(3)->height(), Button(2)->height()) << "the long name takes more lines";
        ExpectStackedInOrder(tp, paForm->TaskButtons);
        // The left column makes room for the grown panel above the help text.
        EXPECT_GT(MainForm->laHelp->y(), tp->geometry().bottom());
        if (scale == 2)
            EXPECT_GT(tp->height(), normalHeight);
    }
}

// Rolling up, the panel covers its buttons like a blind: they keep their
// places and sizes while it is shorter, and it rolls out to its full height.
TEST_F(TaskPanel, RollingUpCoversTheButtonsWithoutSqueezingThem)
{
    StartEngine();
    TToolPanel* tp = paForm->tpSteps;
    MainForm->resize(700, 500);
    MainForm->show();
    tp->show();
    QApplication::processEvents();
    const int full = tp->height();
    QList<QRect> places;
    for (TPictureButton* b : paForm->TaskButtons)
        places << b->geometry();
    auto expectInPlace = [&](const char* when) {
        for (int i = 0; i < places.size(); ++i)
            EXPECT_EQ(paForm->TaskButtons[i]->geometry(), places[i]) << when << ", task " << i + 1;
    };

    tp->Toggle();
    for (int tick = 0; tp->Sliding() && tick < 20; ++tick) {
        tp->SlideTick();
        QApplication::processEvents();
        expectInPlace("rolling up");
    }
    ASSERT_FALSE(tp->Sliding());
    EXPECT_LT(tp->height(), Button(1)->geometry().bottom()) << "rolled up to the caption bar";
    tp->Toggle();
    for (int tick = 0; tp->Sliding() && tick < 20; ++tick) {
        tp->SlideTick();
        QApplication::processEvents();
        expectInPlace("rolling out");
    }
    EXPECT_EQ(tp->height(), full);
}

TEST_F(TaskPanel, PanelSettings)
{
    StartEngine();
    TToolPanel* tp = paForm->tpSteps;
    EXPECT_EQ(tp->Caption(), QStringLiteral("- Задачи -"));
    EXPECT_EQ(tp->CapHeight(), 18);
    EXPECT_EQ(tp->Color_Border(), 16481625u);
    EXPECT_EQ(tp->Color_Hi(), 0x800000u);
    EXPECT_EQ(tp->SlideTo(), sTop);
    EXPECT_EQ(tp->SlideSpeed(), 15);
    EXPECT_EQ(tp->SlideSteps(), 5);
    EXPECT_FALSE(tp->CanDrag());
    EXPECT_FALSE(tp->CanResize());
    EXPECT_FALSE(tp->AutoHide());
    EXPECT_TRUE(tp->font().bold());
    EXPECT_EQ(tp->font().pixelSize(), 13);
    EXPECT_TRUE(tp->isHidden());
}

TEST_F(TaskPanel, NewWorkWithMessagesEnablesAndHighlightsTaskOneOnly)
{
    StartEngine();
    Work->ShowMessagesEnabled = true;
    NewWork();
    ASSERT_EQ(Work->ShownMessageStep, 1);
    EXPECT_EQ(EnabledMask(), QStringLiteral("1000000000"));
    EXPECT_EQ(Highlighted(), QList<int>{1});
    EXPECT_EQ(Button(1)->FontColor(), 65535u);
    EXPECT_EQ(Button(2)->FontColor(), 16777215u);
    EXPECT_FALSE(paForm->tpSteps->isHidden()) << "marking shows the panel";
}

TEST_F(TaskPanel, EnabledTasksFollowTheMessageOption)
{
    struct Case { bool messages; int current, reached, shownMsg; const char* mask; };
    const Case cases[] = {
        {false, 3, 3, -1, "1111000000"},   // messages off: the next task is reachable
        {true, 3, 3, -1, "1111000000"},    // on, no message on screen
        {true, 4, 3, 4, "1110000000"},     // on, step 4's message on screen
        {true, 2, 3, -1, "1110000000"},    // on, behind the reached step
        {false, 2, 3, -1, "1111000000"},
    };
    StartEngine();
    for (const Case& c : cases) {
        Work->ShowMessagesEnabled = c.messages;
        Nav()->Current = c.current;
        Nav()->Reached = c.reached;
        Work->ShownMessageStep = c.shownMsg;
        paForm->MarkTasks(c.current);
        EXPECT_EQ(EnabledMask(), QString::fromUtf8(c.mask)) << c.messages << " " << c.current << " " << c.shownMsg;
        EXPECT_EQ(Highlighted(), QList<int>{c.current});
    }
}

TEST_F(TaskPanel, SelectedColourFromTheSettingsIsWhatIsPainted)
{
    StartEngine(QStringLiteral("[Панель навигации]\r\nColor Selected=255\r\n"));
    Work->ShowMessagesEnabled = false;
    NewWork();
    ASSERT_EQ(Nav()->Current, 1);
    EXPECT_EQ(Button(1)->FontColor(), 255u);
    EXPECT_EQ(Button(2)->FontColor(), 16777215u);
    EXPECT_TRUE(ReadBytes(IniPath).contains(ToCp1251(QStringLiteral("Color Selected=255\r\n"))));

    // Red text on the task; none on the others.
    auto redPixels = [](TPictureButton* b) {
        const QImage img = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    EXPECT_GT(redPixels(Button(1)), 0);
    EXPECT_EQ(redPixels(Button(2)), 0);
}

TEST_F(TaskPanel, PaintingTheHighlightRestoresTheCurrentTask)
{
    StartEngine();
    Work->ShowMessagesEnabled = false;
    NewWork();
    Button(1)->SetFontColor(0);
    paForm->tpStepsPaint();
    EXPECT_EQ(Button(1)->FontColor(), paForm->ColorSelected);
    Nav()->Current = 11;   // no such button: nothing happens
    paForm->tpStepsPaint();
}

TEST_F(TaskPanel, MouseOverPaintsBlackAndLeavingRestoresTheColour)
{
    StartEngine();
    Work->ShowMessagesEnabled = false;
    NewWork();
    NewWork();
    Nav()->GoNext();   // step 2 current
    for (int i : {1, 2}) {
        Button(i)->MouseEnter();
        EXPECT_EQ(Button(i)->FontColor(), 0u);
        Button(i)->MouseLeave();
        EXPECT_EQ(Button(i)->FontColor(), i == 2 ? paForm->ColorSelected : paForm->ColorNormal);
    }
}

// The window system does not report leaving in these cases; the caption must
// not stay black with its halo once the pointer is elsewhere.
TEST_F(TaskPanel, AHoveredTaskLetsGoWhenAMenuOrWindowTakesThePointer)
{
    StartEngine();
    Work->ShowMessagesEnabled = false;
    NewWork();
    NewWork();
    Nav()->GoNext();   // step 2 current, task 1 completed
    ASSERT_NE(MainForm, nullptr);
    MainForm->resize(700, 500);
    MainForm->show();
    QCoreApplication::processEvents();
    TPictureButton* b = Button(1);
    ASSERT_TRUE(b->isVisible());
    ASSERT_TRUE(b->isEnabled());
    const QPoint over = b->mapToGlobal(b->rect().center());
    QCursor::setPos(over);

    auto enter = [&] {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(over));
        QCoreApplication::sendEvent(b, &e);
        ASSERT_EQ(b->State(), imHighLight);
        ASSERT_EQ(b->FontColor(), 0u);
    };
    auto expectLetGo = [&](const char* how) {
        EXPECT_EQ(b->State(), imNormal) << how;
        EXPECT_EQ(b->FontColor(), paForm->ColorNormal) << how;
    };

    // The panel hidden under the pointer (the editor opened from the keyboard).
    enter();
    MainForm->HideTaskPanel();
    MainForm->ShowTaskPanel();
    expectLetGo("panel hidden");

    // A popup opening under the pointer, which then moves inside it.
    enter();
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(QRect(over - QPoint(20, 20), QSize(120, 80)));
    popup.show();
    expectLetGo("popup shown over the pointer");
    popup.hide();

    // The pointer moving over another window without a leave for the task.
    enter();
    QWidget other;
    other.setGeometry(QRect(over + QPoint(300, 0), QSize(100, 100)));
    other.show();
    EXPECT_EQ(b->State(), imHighLight) << "a window elsewhere changes nothing";
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(over + QPoint(305, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &move);
    expectLetGo("moved over another window");

    // Still hovering works as before afterwards.
    enter();
    b->MouseLeave();
    expectLetGo("plain leave");
}

TEST_F(TaskPanel, ClickingACompletedTaskOnAnotherTasksMessageShowsItsResult)
{
    StartEngine();
    Work->ShowMessagesEnabled = true;
    NewWork();
    for (int i = 0; i < 4; ++i)
        Nav()->GoNext();   // variant, step 2's message, step 2, step 3's message
    ASSERT_EQ(Nav()->Current, 3);
    ASSERT_EQ(Nav()->Reached, 2);
    ASSERT_EQ(Work->ShownMessageStep, 3);
    paForm->show();
    paForm->tpSteps->show();
    Nav()->Shown.clear();

    QTest::mouseClick(Button(2), Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_EQ(Nav()->Current, 2);
    EXPECT_EQ(Nav()->Shown, QList<int>{2});
    EXPECT_TRUE(Nav()->Computed == QList<int>{2}) << "no recomputation";
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_EQ(Highlighted(), QList<int>{2});
    EXPECT_EQ(EnabledMask(), QStringLiteral("1110000000"));

    // The task after the reached one is enabled but changes no step.
    QTest::mouseClick(Button(3), Qt::LeftButton, {}, QPoint(10, 9));
    EXPECT_EQ(Nav()->Current, 2);
    EXPECT_EQ(Nav()->Shown, QList<int>{2});
    EXPECT_EQ(Highlighted(), QList<int>{2});
}

TEST_F(TaskPanel, ShowAndHide)
{
    StartEngine();
    MainForm->ShowTaskPanel();
    EXPECT_FALSE(paForm->tpSteps->isHidden());
    TabEditForm->paLeft->show();
    MainForm->HideTaskPanel();
    EXPECT_TRUE(paForm->tpSteps->isHidden());
    EXPECT_TRUE(TabEditForm->paLeft->isHidden());
}

} // namespace

TEST_F(TaskPanel, BodyIsTheLeftPanelsDarkBlueUnderTheWhiteCaptions)
{
    StartEngine();
    TToolPanel* tp = paForm->tpSteps;
    tp->resize(165, 88);
    tp->show();
    const QImage img = tp->grab().toImage();
    // A point of the body between the caption bar and the first task's text.
    EXPECT_EQ(QColor(img.pixel(3, 20)), QColor(0, 0, 147));
    EXPECT_EQ(QColor(img.pixel(tp->width() - 4, tp->height() - 4)), QColor(0, 0, 147));
}
