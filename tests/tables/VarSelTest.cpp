/*
 * Drives the variant chooser through files in a temporary store: a test writes table files, calls
 * Offer(), clicks the buttons it built and looks at what VariantChosen delivered. The fixture
 * appends every emitted name and table to two parallel lists, so entry i of one belongs to entry i
 * of the other. Files have to be written before the Offer() that should show them, and button
 * indexes follow the sorted names, not the order of writing.
 */
#include "StoreFixture.h"
#include "base/KalError.h"
#include "app/MainUnit.h"
#include "controls/ImButton.h"
#include "tables/VDataUnit.h"
#include "tables/TableStore.h"
#include "tables/VarSelUnit.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <vector>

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
        // Every variant handed on, in order.
        QObject::connect(V, &TVarSelForm::VariantChosen, &Context, [this](const QString& name, const TData& table) {
            Chosen << name;
            Tables.push_back(table);
        });
    }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    TVarSelForm* V = nullptr;
    // Receiver of the connection made in SetUp: when it is destroyed with the fixture the
    // connection ends, so the lambda holding this cannot run afterwards.
    QObject Context;
    QStringList Chosen;
    std::vector<TData> Tables;
};

TEST_F(VarSel, AnEmptyStoreOffersNothingAndSaysSo)
{
    EXPECT_FALSE(V->Offer());
    EXPECT_FALSE(V->Offering());
    EXPECT_FALSE(V->isHidden());
    EXPECT_TRUE(V->la->isVisibleTo(V));
    EXPECT_EQ(V->la->text(), QStringLiteral("Нет Вариантов"));
    EXPECT_TRUE(V->VariantButtons.isEmpty());
    EXPECT_TRUE(Chosen.isEmpty());
}

TEST_F(VarSel, OneButtonPerVariantInListOrder)
{
    // Written out of order on purpose, so that sorted captions cannot come from the order of
    // creation.
    for (const char* n : {"Вариант 3", "Вариант 1", "Вариант 2"})
        WriteBytes(VarPath(QString::fromUtf8(n)), TableBytes(5, 5));
    ASSERT_TRUE(V->Offer());
    QList<int> tops;
    QStringList captions;
    QList<int> tags;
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
    EXPECT_EQ(captions, store.Names());
    // The first button starts at 24 and each next one 32 lower, a height of 24 plus a gap of 8:
    // 24, 56, 88.
    EXPECT_EQ(tops, (QList<int>{24, 56, 88}));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Вариант 1"), QStringLiteral("Вариант 2"), QStringLiteral("Вариант 3")}));
    EXPECT_EQ(tags, (QList<int>{0, 1, 2}));
    EXPECT_FALSE(V->la->isVisibleTo(V));
    V->hide();
    EXPECT_FALSE(V->Offering());
    EXPECT_TRUE(Chosen.isEmpty()) << "hiding the view chooses nothing";
}

TEST_F(VarSel, ChoosingAVariantHandsOnExactlyItsUsedRegion)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(5, 5, 1.0));
    WriteBytes(VarPath(QStringLiteral("Вариант 4x6")), TableBytes(4, 6, 2.0));
    ASSERT_TRUE(V->Offer());
    ASSERT_EQ(V->VariantButtons.size(), 2);
    Click(V->VariantButtons[1]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Вариант 4x6")});
    const TData& t = Tables[0];
    EXPECT_EQ(t.ColCount, 4);
    EXPECT_EQ(t.RowCount, 6);
    int wrong = 0;
    for (int c = 0; c < 51; ++c)
        for (int r = 0; r < 51; ++r) {
            // Used cells count from 1, so row 0 and column 0 must be zero like everything beyond
            // 4x6. A used cell holds 100 times the seed plus c * 10 + r * 0.5; with seed 2.0 cell
            // (4, 6) is 200 + 40 + 3 = 243.
            const bool used = c >= 1 && c <= 4 && r >= 1 && r <= 6;
            const double want = used ? 200 + c * 10 + r * 0.5 : 0.0;
            wrong += t.Cells[c][r] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(V->isHidden());
    EXPECT_FALSE(V->Offering());
    EXPECT_TRUE(V->VariantButtons.isEmpty());
}

TEST_F(VarSel, ASecondOfferReplacesTheFirstsButtons)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(2, 2, 1.0));
    ASSERT_TRUE(V->Offer());
    // QPointer turns null when its button is deleted, so the test accepts both a deleted button
    // and one merely hidden and dropped from the list.
    QList<QPointer<TImButton>> firstButtons;
    for (TImButton* b : V->VariantButtons)
        firstButtons << b;
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(3, 3, 2.0));
    ASSERT_TRUE(V->Offer());
    // Deferred deletions normally wait for an event loop; this delivers them now, before the old
    // buttons are examined.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& b : firstButtons)
        EXPECT_TRUE(!b || (b->isHidden() && !V->VariantButtons.contains(b.data())));
    // A button of the replaced offer does nothing.
    if (firstButtons[0])
        V->btnClick(firstButtons[0]);
    EXPECT_TRUE(Chosen.isEmpty());
    EXPECT_FALSE(V->isHidden());
    ASSERT_EQ(V->VariantButtons.size(), 2);
    Click(V->VariantButtons[1]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Бета")});
    EXPECT_EQ(Tables[0].ColCount, 3);
    EXPECT_EQ(Tables[0].Cells[3][3], 200 + 30 + 1.5);
    // Once chosen, the offer is over: a stale click chooses nothing more.
    V->btnClick(firstButtons.value(0));
    EXPECT_EQ(Chosen.size(), 1);
}

TEST_F(VarSel, AVariantThatFailsToLoadLetsTheStudentChooseAgain)
{
    // A hundred zero bytes still get a button, because the offer goes by the file's name; the
    // failure shows only when the variant is loaded.
    WriteBytes(VarPath(QStringLiteral("Битый")), QByteArray(100, '\0'));
    WriteBytes(VarPath(QStringLiteral("Целый")), TableBytes(2, 3, 4.0));
    ASSERT_TRUE(V->Offer());
    Click(V->VariantButtons[0]); // "Битый"
    EXPECT_FALSE(V->isHidden());
    EXPECT_TRUE(V->Offering());
    EXPECT_TRUE(Chosen.isEmpty());
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("Битый")));
    Click(V->VariantButtons[1]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Целый")});
    EXPECT_EQ(Tables[0].RowCount, 3);
}

TEST_F(VarSel, AButtonChoosesItsOwnVariantAfterAnotherStoreWasOpened)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(2, 2, 1.0));
    WriteBytes(TabPath(QStringLiteral("Кохрена")), TableBytes(9, 9, 3.0));
    ASSERT_TRUE(V->Offer());
    // Opens a different store between the offer and the click. Had the button followed it, the
    // result would be the 9x9 table with 310.5 in cell (1, 1) instead of 110.5.
    TabEditForm->StoreSection = QStringLiteral("Таблицы");
    TabEditForm->OpenStore();
    Click(V->VariantButtons[0]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Альфа")});
    EXPECT_EQ(Tables[0].ColCount, 2);
    EXPECT_EQ(Tables[0].Cells[1][1], 100 + 10 + 0.5);
}

TEST_F(VarSel, ManyVariantsScroll)
{
    // Two-digit numbers with a leading zero keep name order equal to numeric order, so the last
    // button is number 29, at 24 + 32 * 29 = 952, far below the 400-pixel window.
    for (int i = 0; i < 30; ++i)
        WriteBytes(VarPath(QStringLiteral("Вариант %1").arg(i, 2, 10, QLatin1Char('0'))), TableBytes(5, 5));
    ASSERT_TRUE(V->Offer());
    EXPECT_GT(V->Scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(V->VariantButtons.last()->y(), 24 + 32 * 29);
}
