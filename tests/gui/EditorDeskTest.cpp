// The editor as a student and a teacher meet it in the running program: a
// half-typed size, deleting, closing it in the middle of a work, its list
// and its close button.
#include "StoreFixture.h"
#include "gui/Dialogs.h"
#include "AppTestUtil.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "core/tables/StepTable.h"
#include "gui/VariantChoice.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <QtEndian>

namespace {

void Settle(TTableEditor* e)
{
    for (int i = 0; i < 100 && (e->tpTab->Sliding() || e->tpInf->Sliding()); ++i)
        QTest::qWait(20);
}

} // namespace

class EditorDesk : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_NE(MainForm, nullptr);
        MainForm->resize(800, 600);
        MainForm->show();
    }
};

// Clearing "Столбцов" and closing once locked every later store opening.
TEST_F(EditorDesk, AnEmptyColumnCountThenCloseLeavesTheStoresUsable)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 4));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(4, 6, 2.0));
    TabEditForm->OpenVariants();
    Settle(E);
    Select(QStringLiteral("Альфа"));
    Settle(E);
    E->edN->setFocus();
    E->edN->selectAll();
    QTest::keyClick(E->edN, Qt::Key_Backspace);
    ASSERT_TRUE(E->edN->text().isEmpty());
    EXPECT_TRUE(ShownErrors.isEmpty());
    // A cell typed meanwhile is kept, with the table's own column count.
    E->Model->setData(E->Model->index(2, 2), QStringLiteral("7"));
    const QByteArray saved = ReadBytes(VarPath(QStringLiteral("Альфа")));
    ASSERT_EQ(saved.size(), 5416);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData()), 3);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData() + 4), 4);

    QTest::mouseClick(E->btnClose, Qt::LeftButton);
    EXPECT_TRUE(E->isHidden());
    EXPECT_EQ(E->edN->text(), QStringLiteral("3")) << "the field shows the table's count again";

    RunAsUserAction([&] { TabEditForm->OpenVariants(); });
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    EXPECT_TRUE(E->btnClose->isVisible());
    Settle(E);
    EXPECT_FALSE(E->tpTab->Hiding());
    EXPECT_TRUE(E->lb->isVisible());
    QTest::mouseClick(E->btnClose, Qt::LeftButton);

    // A new work's variant choice lists the variants and loads the chosen one.
    const TChosenVariant chosen = OfferAndChoose(1);
    EXPECT_EQ(chosen.Name, QStringLiteral("Бета"));
    EXPECT_EQ(chosen.Table.ColCount, 4);
    EXPECT_EQ(chosen.Table.RowCount, 6);
    EXPECT_EQ(chosen.Table.Cells[4][6], 200 + 40 + 3.0);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

// Whatever a size field holds while being typed, reading a store goes on.
TEST_F(EditorDesk, AHalfTypedCountNeverStopsReadingAStore)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 4));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(4, 6, 2.0));
    const QString texts[] = {QString(), QStringLiteral("три"), QStringLiteral(" ")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        OpenVariants();
        Select(QStringLiteral("Альфа"));
        ShownErrors.clear();
        E->edM->setText(text);
        EXPECT_EQ(E->RowCount(), 4);
        EXPECT_NO_THROW(E->OpenStore());
        EXPECT_EQ(Entries().size(), 2);
        EXPECT_NO_THROW(E->LoadTable(QStringLiteral("Бета")));
        EXPECT_EQ(E->edN->text(), QStringLiteral("4"));
        EXPECT_EQ(E->edM->text(), QStringLiteral("6"));
        EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Альфа"))), TableBytes(3, 4));
    }
}

// The shipped data set, for a whole work.
class EditorInWork : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();
        ASSERT_NE(MainForm, nullptr);
        MainForm->resize(800, 600);
        E = TabEditForm;
    }
    TTableEditor* E = nullptr;
};

TEST_F(EditorInWork, ClosingTheEditorReturnsToTheWorkOnItsStep)
{
    // Nothing in progress: the window stays empty.
    TabEditForm->OpenVariants();
    QTest::mouseClick(E->btnClose, Qt::LeftButton);
    EXPECT_TRUE(paForm->tpSteps->isHidden());
    EXPECT_TRUE(MainForm->btnNext->isHidden());

    // Waiting for the variant choice: the choice comes back and still works.
    MainForm->miShowStepMsg->trigger();
    ASSERT_FALSE(Work->ShowMessagesEnabled);
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(VarSelForm->isVisible());
    RunAsUserAction([&] { TabEditForm->OpenVariants(); });
    EXPECT_TRUE(paForm->tpSteps->isHidden());
    RunAsUserAction([this] { QTest::mouseClick(E->btnClose, Qt::LeftButton); });
    EXPECT_TRUE(VarSelForm->isVisible());
    EXPECT_FALSE(paForm->tpSteps->isHidden());
    EXPECT_TRUE(MainForm->btnNext->isHidden()) << "no Next during the choice";
    EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Выберите вариант"));
    EXPECT_FALSE(MainForm->paCap->isHidden());
    ClickVariant(2);
    ASSERT_EQ(Work->Reached, 1);
    const QString variant = Work->VariantName;
    ASSERT_FALSE(variant.isEmpty());

    // A computed step: its stored page, the task panel and both step buttons.
    RunAsUserAction([&] { MainForm->btnNext->click(); });
    RunAsUserAction([&] { MainForm->btnNext->click(); });
    ASSERT_EQ(Work->Current, 3);
    ASSERT_EQ(Work->Reached, 3);
    RunAsUserAction([&] { MainForm->miVarEdit->trigger(); });
    ASSERT_FALSE(E->isHidden());
    EXPECT_TRUE(paForm->tpSteps->isHidden());
    EXPECT_TRUE(ViewForm->isHidden());
    RunAsUserAction([this] { QTest::mouseClick(E->btnClose, Qt::LeftButton); });
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_TRUE(E->isHidden());
    EXPECT_EQ(Work->Current, 3);
    EXPECT_EQ(Work->Reached, 3);
    EXPECT_FALSE(paForm->tpSteps->isHidden());
    EXPECT_EQ(paForm->TaskButtons[2]->FontColor(), paForm->ColorSelected);
    EXPECT_TRUE(MainForm->btnNext->isVisible());
    EXPECT_TRUE(MainForm->btnBack->isVisible());
    EXPECT_TRUE(MainForm->btnNext->isEnabled());
    EXPECT_TRUE(MainForm->btnBack->isEnabled());
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_EQ(MainForm->laCap->text(), GetTaskName(Settings, 3));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : ") + variant);

    // A step whose message page was on screen shows that page again.
    MainForm->miShowStepMsg->trigger();
    ASSERT_TRUE(Work->ShowMessagesEnabled);
    RunAsUserAction([&] { MainForm->btnNext->click(); });
    ASSERT_EQ(Work->ShownMessageStep, 4);
    RunAsUserAction([&] { MainForm->miTabEdit->trigger(); });
    RunAsUserAction([this] { QTest::mouseClick(E->btnClose, Qt::LeftButton); });
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(Work->Current, 4);
    EXPECT_EQ(Work->Reached, 3);
    EXPECT_EQ(Work->ShownMessageStep, 4);
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_TRUE(MainForm->btnNext->isEnabled());
    // And Next goes on from there as before.
    RunAsUserAction([&] { MainForm->btnNext->click(); });
    EXPECT_EQ(Work->Reached, 4);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
}

// With room in the left panel the list shows the whole store, and the help
// text keeps its place below.
TEST_F(EditorDesk, TheListUsesTheRoomOfTheLeftPanel)
{
    WriteBytes(VarPath(QStringLiteral("Один")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Settle(E);
    EXPECT_EQ(E->tpTab->height(), 177) << "a short list keeps the design height";
    QTest::mouseClick(E->btnClose, Qt::LeftButton);

    for (int i = 1; i <= 24; ++i)
        WriteBytes(VarPath(QStringLiteral("Вариант %1").arg(i, 2, 10, QLatin1Char('0'))), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Settle(E);
    QCoreApplication::processEvents();
    auto fullyShown = [this] {
        int n = 0;
        for (int i = 0; i < E->Items->rowCount(); ++i)
            if (E->lb->viewport()->rect().contains(E->lb->visualRect(E->Items->index(i))))
                ++n;
        return n;
    };
    EXPECT_EQ(fullyShown(), 25);
    EXPECT_GE(MainForm->laHelp->height(), 100);
    EXPECT_FALSE(MainForm->laHelp->isHidden());
    // Rolled up and out again, it comes back at that height.
    const int full = E->tpTab->height();
    Select(QStringLiteral("Вариант 05"));
    Settle(E);
    E->tpTab->SlideIn();
    Settle(E);
    EXPECT_EQ(E->tpTab->height(), full);

    // A smaller window: the list shrinks (it scrolls), the help keeps its room.
    MainForm->resize(800, 420);
    QCoreApplication::processEvents();
    Settle(E);
    EXPECT_LT(fullyShown(), 25);
    EXPECT_GT(fullyShown(), 8);
    EXPECT_GE(MainForm->laHelp->height(), 100);
    EXPECT_TRUE(E->btnAdd->isVisible());
    EXPECT_LE(E->btnAdd->mapTo(MainForm, QPoint(0, E->btnAdd->height())).y(),
              MainForm->laHelp->mapTo(MainForm, QPoint(0, 0)).y());
}

// The editor's grid, list and fields are made once the welcome window is on
// screen; a teacher who opens the editor before then gets the same editor.
TEST_F(EditorDesk, OpenedBeforeStartUpIsOverItIsTheSameEditor)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 4));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(4, 6, 2.0));
    auto openAndShoot = [this](bool startUpOver) {
        StopApp();
        EXPECT_TRUE(StartProgram(IniPath));
        if (startUpOver)
            Program->FinishStartup();
        E = TabEditForm;
        MainForm->resize(800, 600);
        MainForm->show();
        TabEditForm->OpenVariants();
        Settle(E);
        Select(QStringLiteral("Бета"));
        Settle(E);
        QCoreApplication::processEvents();
        return MainForm->grab().toImage();
    };
    const QImage early = openAndShoot(false);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    EXPECT_EQ(E->edN->text(), QStringLiteral("4"));
    EXPECT_EQ(GridRows(), 7);
    EXPECT_TRUE(E->edName->isVisible());
    const QImage usual = openAndShoot(true);
    EXPECT_EQ(early, usual);
}

// "Закрыть" is drawn inside its button's frame.
TEST_F(EditorDesk, TheCloseCaptionStaysInsideItsButton)
{
    TabEditForm->OpenVariants();
    QCoreApplication::processEvents();
    TGradientButton* b = E->btnClose;
    ASSERT_TRUE(b->isVisible());
    const QImage img = b->grab().toImage();
    if (!qEnvironmentVariable("KAL_SHOT_DIR").isEmpty())
        img.save(qEnvironmentVariable("KAL_SHOT_DIR") + QStringLiteral("/close.png"));
    int first = img.width(), last = -1;
    for (int y = 4; y < img.height() - 4; ++y)
        for (int x = 1; x < img.width() - 2; ++x) // column 0: the default button's black rim
            if (QColor(img.pixel(x, y)) == QColor(Qt::black)) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    ASSERT_GE(last, 0) << "no caption drawn";
    EXPECT_GE(first, 3);
    EXPECT_LE(last, img.width() - 4);
    // Still on the bar's right edge, where the step buttons start.
    EXPECT_EQ(b->x() + b->width(), MainForm->paBtn->width() - 10);
}
