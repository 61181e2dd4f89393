#include "StoreFixture.h"
#include "base/KalError.h"
#include "app/MainUnit.h"
#include "controls/ImButton.h"
#include "tables/VDataUnit.h"
#include "base/Globals.h"
#include "tables/TableStore.h"
#include "tables/VarSelUnit.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

class VarSel : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        V = VarSelForm;
        ASSERT_NE(V, nullptr);
        if (MainForm) {
            MainForm->resize(600, 400);
            MainForm->show();
        }
    }

    // Runs action once the selection waits.
    static void DuringWait(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    TVarSelForm* V = nullptr;
};

TEST_F(VarSel, AnEmptyStoreEndsAtOnceShowingNoVariants)
{
    TData t;
    t.ColCount = 2;
    t.Cells[1][1] = 3.5;
    QString name = QStringLiteral("прежний");
    bool timerFired = false;
    // The context ends with the test, so a timer still pending then never
    // writes to this test's stack.
    QObject timerContext;
    QTimer::singleShot(0, &timerContext, [&] { timerFired = true; });
    EXPECT_FALSE(ChooseVariant(t, name));
    EXPECT_FALSE(timerFired); // nothing waited
    EXPECT_EQ(name, QStringLiteral("прежний"));
    EXPECT_EQ(t.ColCount, 2);
    EXPECT_EQ(t.Cells[1][1], 3.5);
    EXPECT_FALSE(V->isHidden());
    EXPECT_TRUE(V->la->isVisibleTo(V));
    EXPECT_EQ(V->la->text(), QStringLiteral("Нет Вариантов"));
    EXPECT_TRUE(V->VariantButtons.isEmpty());
}

TEST_F(VarSel, OneButtonPerVariantInListOrder)
{
    for (const char* n : {"Вариант 3", "Вариант 1", "Вариант 2"})
        WriteBytes(VarPath(QString::fromUtf8(n)), TableBytes(5, 5));
    QList<int> tops;
    QStringList captions, listed;
    QList<int> tags;
    bool labelShown = true;
    DuringWait([&] {
        for (TImButton* b : V->VariantButtons) {
            tops << b->geometry().top();
            captions << b->Caption();
            tags << b->Tag();
            EXPECT_EQ(b->height(), 24);
            EXPECT_EQ(b->x(), 0);
            EXPECT_EQ(b->width(), V->Scroll->viewport()->width() - 50);
            EXPECT_TRUE(b->isVisibleTo(V));
        }
        TTableStore store;
        store.Open(Settings, AppDir, QStringLiteral("Варианты"));
        listed = store.Names();
        labelShown = V->la->isVisibleTo(V);
        V->hide();
    });
    TData t;
    QString name;
    EXPECT_FALSE(ChooseVariant(t, name));
    EXPECT_EQ(tops, (QList<int>{24, 56, 88}));
    EXPECT_EQ(captions, listed);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Вариант 1"), QStringLiteral("Вариант 2"), QStringLiteral("Вариант 3")}));
    EXPECT_EQ(tags, (QList<int>{0, 1, 2}));
    EXPECT_FALSE(labelShown);
    EXPECT_TRUE(V->VariantButtons.isEmpty());
}

TEST_F(VarSel, ChoosingAVariantCopiesExactlyItsUsedRegion)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(5, 5, 1.0));
    WriteBytes(VarPath(QStringLiteral("Вариант 4x6")), TableBytes(4, 6, 2.0));
    DuringWait([&] {
        ASSERT_EQ(V->VariantButtons.size(), 2);
        Click(V->VariantButtons[1]);
    });
    TData t;
    for (int c = 0; c < 51; ++c)
        for (int r = 0; r < 51; ++r)
            t.Cells[c][r] = -1;
    QString name;
    ASSERT_TRUE(ChooseVariant(t, name));
    EXPECT_EQ(name, QStringLiteral("Вариант 4x6"));
    EXPECT_EQ(t.ColCount, 4);
    EXPECT_EQ(t.RowCount, 6);
    int wrong = 0;
    for (int c = 0; c < 51; ++c)
        for (int r = 0; r < 51; ++r) {
            const bool used = c >= 1 && c <= 4 && r >= 1 && r <= 6;
            const double want = used ? 200 + c * 10 + r * 0.5 : 0.0;
            wrong += t.Cells[c][r] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(V->isHidden());
    EXPECT_TRUE(V->VariantButtons.isEmpty());
}

TEST_F(VarSel, HidingTheViewDuringTheWaitEndsItWithFalse)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(5, 5));
    DuringWait([&] { V->hide(); });
    TData t;
    t.ColCount = 9;
    QString name = QStringLiteral("прежний");
    EXPECT_FALSE(ChooseVariant(t, name));
    EXPECT_EQ(t.ColCount, 9);
    EXPECT_EQ(name, QStringLiteral("прежний"));
}

TEST_F(VarSel, ASecondSelectionEndsTheFirstWithFalse)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(2, 2, 1.0));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(3, 3, 2.0));
    TData first, second;
    first.ColCount = 7;
    QString firstName = QStringLiteral("первый"), secondName;
    bool secondResult = false;
    QList<QPointer<TImButton>> firstButtons;
    bool firstButtonsGone = false;
    bool staleClickIgnored = false;
    DuringWait([&] {
        for (TImButton* b : V->VariantButtons)
            firstButtons << b;
        DuringWait([&] {
            firstButtonsGone = true;
            for (const auto& b : firstButtons)
                firstButtonsGone = firstButtonsGone && (!b || (b->isHidden() && !V->VariantButtons.contains(b.data())));
            // A button of the ended selection does nothing.
            if (firstButtons[0]) {
                V->btnClick(firstButtons[0]);
                staleClickIgnored = !V->isHidden() && V->SelIndex == -1;
            }
            ASSERT_EQ(V->VariantButtons.size(), 2);
            Click(V->VariantButtons[1]);
        });
        secondResult = ChooseVariant(second, secondName);
    });
    const bool firstResult = ChooseVariant(first, firstName);
    EXPECT_FALSE(firstResult);
    EXPECT_EQ(firstName, QStringLiteral("первый"));
    EXPECT_EQ(first.ColCount, 7);
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(secondName, QStringLiteral("Бета"));
    EXPECT_EQ(second.ColCount, 3);
    EXPECT_EQ(second.Cells[3][3], 200 + 30 + 1.5);
    EXPECT_TRUE(firstButtonsGone);
    EXPECT_TRUE(staleClickIgnored);
}

TEST_F(VarSel, AVariantThatFailsToLoadLetsTheStudentChooseAgain)
{
    WriteBytes(VarPath(QStringLiteral("Битый")), QByteArray(100, '\0'));
    WriteBytes(VarPath(QStringLiteral("Целый")), TableBytes(2, 3, 4.0));
    bool stillWaiting = false;
    DuringWait([&] {
        Click(V->VariantButtons[0]); // "Битый"
        stillWaiting = !V->isHidden();
        Click(V->VariantButtons[1]);
    });
    TData t;
    QString name;
    ASSERT_TRUE(ChooseVariant(t, name));
    EXPECT_TRUE(stillWaiting);
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("Битый")));
    EXPECT_EQ(name, QStringLiteral("Целый"));
    EXPECT_EQ(t.RowCount, 3);
}

TEST_F(VarSel, AFailedLoadIsNoChoiceWhenTheWaitEnds)
{
    WriteBytes(VarPath(QStringLiteral("Битый")), QByteArray(100, '\0'));
    DuringWait([&] {
        Click(V->VariantButtons[0]);
        V->hide();
    });
    TData t;
    QString name = QStringLiteral("прежний");
    EXPECT_FALSE(ChooseVariant(t, name));
    EXPECT_EQ(name, QStringLiteral("прежний"));
}

TEST_F(VarSel, AButtonChoosesItsOwnVariantAfterAnotherStoreWasOpened)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(2, 2, 1.0));
    WriteBytes(TabPath(QStringLiteral("Кохрена")), TableBytes(9, 9, 3.0));
    DuringWait([&] {
        TabEditForm->StoreSection = QStringLiteral("Таблицы");
        TabEditForm->OpenStore();
        Click(V->VariantButtons[0]);
    });
    TData t;
    QString name;
    ASSERT_TRUE(ChooseVariant(t, name));
    EXPECT_EQ(name, QStringLiteral("Альфа"));
    EXPECT_EQ(t.ColCount, 2);
    EXPECT_EQ(t.Cells[1][1], 100 + 10 + 0.5);
}

TEST_F(VarSel, ManyVariantsScroll)
{
    for (int i = 0; i < 30; ++i)
        WriteBytes(VarPath(QStringLiteral("Вариант %1").arg(i, 2, 10, QLatin1Char('0'))), TableBytes(5, 5));
    bool scrolls = false;
    int lastTop = 0;
    DuringWait([&] {
        scrolls = V->Scroll->verticalScrollBar()->maximum() > 0;
        lastTop = V->VariantButtons.last()->y();
        V->hide();
    });
    TData t;
    QString name;
    ChooseVariant(t, name);
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(lastTop, 24 + 32 * 29);
}
