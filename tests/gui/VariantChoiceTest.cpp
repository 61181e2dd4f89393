/*
 * Drives the variant choice view over a directory of table files. A test writes the files, calls
 * Offer, clicks the buttons the view has built and looks at the name and table its signal hands
 * on. The fixture keeps these in two lists, so an empty list means that nothing was chosen. Files
 * must be written before Offer, which takes its list of variants at that moment, and the event
 * loop must run before button positions are read.
 */
#include "StoreFixture.h"
#include "core/base/KalError.h"
#include "gui/MainWindow.h"
#include "controls/PictureButton.h"
#include "core/tables/StepTable.h"
#include "core/tables/TableStore.h"
#include "gui/VariantChoice.h"

#include <QApplication>
#include <QFontMetrics>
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
        // The base class goes first, because VarSelForm is read right after it.
        StoreFixture::SetUp();
        V = VarSelForm;
        ASSERT_NE(V, nullptr);
        // A shown window of fixed size gives the view a real area to lay its buttons out in.
        if (MainForm) {
            MainForm->resize(600, 400);
            MainForm->show();
        }
        // Every variant handed on, in order.
        QObject::connect(V, &TVariantChoice::VariantChosen, &Context, [this](const QString& name, const TStepTable& table) {
            // Name and table are added together, so Tables[i] belongs to Chosen[i].
            Chosen << name;
            Tables.push_back(table);
        });
    }

    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); }

    TVariantChoice* V = nullptr;
    // The connection is tied to this object and ends with it, so the lambda that captures the
    // fixture is not called after the fixture is gone.
    QObject Context;
    QStringList Chosen;
    std::vector<TStepTable> Tables;
};

TEST_F(VarSel, AnEmptyStoreOffersNothingAndSaysSo)
{
    EXPECT_FALSE(V->Offer());
    EXPECT_FALSE(V->Offering());
    // Offer returns false, yet the view stays up, since it has the "no variants" text to show.
    EXPECT_FALSE(V->isHidden());
    // isVisibleTo asks whether the label would be seen if the view were, so the answer does not
    // depend on the window around it.
    EXPECT_TRUE(V->la->isVisibleTo(V));
    EXPECT_EQ(V->la->text(), QStringLiteral("Нет вариантов"));
    EXPECT_TRUE(V->VariantButtons.isEmpty());
    EXPECT_TRUE(Chosen.isEmpty());
}

TEST_F(VarSel, OneButtonPerVariantInListOrder)
{
    // Written in the order 3, 1, 2, so that the sorted captions below cannot come from the order
    // of creation.
    for (const char* n : {"Вариант 3", "Вариант 1", "Вариант 2"})
        WriteBytes(VarPath(QString::fromUtf8(n)), TableBytes(5, 5));
    ASSERT_TRUE(V->Offer());
    QApplication::processEvents();   // the layouts run on the next turn of the loop
    QStringList captions;
    QList<int> tags;
    int below = 0;   // the bottom edge of the button above
    for (TPictureButton* b : V->VariantButtons) {
        captions << b->Caption();
        tags << b->Tag();
        // One under another, 24 pixels down to the first and 8 between them,
        // each at least 24 pixels tall; the list's width less a right margin.
        EXPECT_EQ(b->y(), below == 0 ? 24 : below + 8) << b->Caption().toStdString();
        EXPECT_GE(b->height(), 24);
        EXPECT_EQ(b->x(), 0);
        EXPECT_EQ(b->width(), V->Scroll->viewport()->width() - 50);
        EXPECT_TRUE(b->isVisibleTo(V));
        // QRect::bottom() is the last row inside the rectangle, hence the 1. A first button 24
        // pixels tall has y 24 and bottom 47, so below becomes 48 and the next button must start
        // at 56.
        below = b->geometry().bottom() + 1;
    }
    // A second store opened on the same directory gives the list order that the buttons must
    // follow.
    TTableStore store;
    store.Open(Settings, AppDir, QStringLiteral("Варианты"));
    EXPECT_EQ(captions, store.Names());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Вариант 1"), QStringLiteral("Вариант 2"), QStringLiteral("Вариант 3")}));
    EXPECT_EQ(tags, (QList<int>{0, 1, 2}));
    EXPECT_FALSE(V->la->isVisibleTo(V));
    V->hide();
    EXPECT_FALSE(V->Offering());
    EXPECT_TRUE(Chosen.isEmpty()) << "hiding the view chooses nothing";
}

// The drawn caption, as the font measures it, lies inside its button: at the
// view's own font and at twice its size, for a short name, a name longer than
// the view is wide and a single word longer than the view.
TEST_F(VarSel, CaptionsAreNotCutAtALargerFont)
{
    // The names stand in the order in which the store lists them: button 1 is the long name and
    // button 2 the single word, which the checks by index below count on.
    const QStringList names{QStringLiteral("Вариант 1"),
                            QStringLiteral("Вариант для группы вечернего отделения с длинным названием"),
                            QStringLiteral("Сверхдлинноеназваниевариантабезпробелов")};
    for (const QString& n : names)
        WriteBytes(VarPath(n), TableBytes(5, 5));
    const QFont normal = V->font();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        QFont f = normal;
        // pixelSize() is -1 for a font sized in points, so the doubling needs a view font that is
        // sized in pixels.
        f.setPixelSize(normal.pixelSize() * scale);
        V->setFont(f);
        // Offered anew for each font, so the buttons are built with the size just set.
        ASSERT_TRUE(V->Offer());
        QApplication::processEvents();
        ASSERT_EQ(V->VariantButtons.size(), names.size());
        const QFontMetrics fm(f);
        int below = 0;
        for (TPictureButton* b : V->VariantButtons) {
            SCOPED_TRACE(b->Caption().toStdString());
            EXPECT_EQ(b->font().pixelSize(), f.pixelSize());
            b->grab();   // lays the caption out as a paint does
            int flags = Qt::AlignTop | Qt::AlignHCenter;
            if (b->WordWrap())
                flags |= Qt::TextWordWrap;
            // The result is not clipped to the rectangle passed in: a caption that needs more room
            // gives a larger rectangle, and the check against the button fails.
            const QRect text = fm.boundingRect(b->TextRect(), flags, b->Caption());
            EXPECT_TRUE(b->rect().contains(text)) << "text " << text.x() << "," << text.y() << " " << text.width()
                                                  << "x" << text.height() << " in " << b->width() << "x" << b->height();
            EXPECT_GE(b->y(), below) << "buttons must not overlap";
            below = b->geometry().bottom() + 1;
        }
        // The tallest caption is the long name wrapped onto more lines.
        EXPECT_GT(V->VariantButtons[1]->height(), V->VariantButtons[0]->height());
        // A word wider than the view is reached by scrolling sideways.
        const int word = fm.horizontalAdvance(names[2]);
        // At the smaller font the word may fit, and then there is nothing to scroll.
        if (word > V->Scroll->viewport()->width())
            EXPECT_GT(V->Scroll->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(VarSel, ChoosingAVariantHandsOnExactlyItsUsedRegion)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(5, 5, 1.0));
    WriteBytes(VarPath(QStringLiteral("Вариант 4x6")), TableBytes(4, 6, 2.0));
    ASSERT_TRUE(V->Offer());
    ASSERT_EQ(V->VariantButtons.size(), 2);
    // The second button, so that a view which hands on its first variant whatever is clicked would
    // fail.
    Click(V->VariantButtons[1]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Вариант 4x6")});
    const TStepTable& t = Tables[0];
    EXPECT_EQ(t.ColCount, 4);
    EXPECT_EQ(t.RowCount, 6);
    int wrong = 0;
    // The whole 51 by 51 array is checked. Index 0 is unused, so row 0, column 0 and all cells
    // beyond 4 by 6 must be zero. Mismatches are counted to give one failure instead of up to
    // 2601.
    for (int c = 0; c < 51; ++c)
        for (int r = 0; r < 51; ++r) {
            const bool used = c >= 1 && c <= 4 && r >= 1 && r <= 6;
            // The third argument of TableBytes supplies the hundreds: 2.0 gives 200, so cell
            // [4][6] is 200 + 40 + 3 = 243. Multiples of 0.5 are exact in a double, which allows
            // the plain comparison.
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
    // A QPointer turns null when its button is deleted, so the old buttons can be looked at after
    // the second offer.
    QList<QPointer<TPictureButton>> firstButtons;
    for (TPictureButton* b : V->VariantButtons)
        firstButtons << b;
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(3, 3, 2.0));
    ASSERT_TRUE(V->Offer());
    // Objects released with deleteLater go away when this event is delivered; sending it here
    // brings that about before the check.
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
    // 231.5 can come just from the second file; the first one has 2 by 2 cells and values from 100
    // up.
    EXPECT_EQ(Tables[0].Cells[3][3], 200 + 30 + 1.5);
    // Once chosen, the offer is over: a stale click chooses nothing more.
    V->btnClick(firstButtons.value(0));
    EXPECT_EQ(Chosen.size(), 1);
}

TEST_F(VarSel, AVariantThatFailsToLoadLetsTheStudentChooseAgain)
{
    // A hundred zero bytes do not load as a table. This name sorts ahead of the other, which makes
    // it button 0.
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
    // The table editor opens another store while the offer stands. If the buttons took their file
    // from whichever store was opened last, the click would load the 9 by 9 table, whose cell
    // [1][1] is 310.5 and not 110.5.
    TabEditForm->StoreSection = QStringLiteral("Таблицы");
    TabEditForm->OpenStore();
    Click(V->VariantButtons[0]);
    ASSERT_EQ(Chosen, QStringList{QStringLiteral("Альфа")});
    EXPECT_EQ(Tables[0].ColCount, 2);
    EXPECT_EQ(Tables[0].Cells[1][1], 100 + 10 + 0.5);
}

TEST_F(VarSel, ManyVariantsScroll)
{
    // The numbers are padded to two digits, 00 to 29, so that 29 is last even in a plain text
    // sort; unpadded, 9 would follow it.
    for (int i = 0; i < 30; ++i)
        WriteBytes(VarPath(QStringLiteral("Вариант %1").arg(i, 2, 10, QLatin1Char('0'))), TableBytes(5, 5));
    ASSERT_TRUE(V->Offer());
    QApplication::processEvents();
    QApplication::processEvents();
    QScrollBar* bar = V->Scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    TPictureButton* last = V->VariantButtons.last();
    const QWidget* view = V->Scroll->viewport();
    // Puts the button into the viewport's coordinates and asks for all of it, so a button cut by
    // the edge does not count as seen.
    auto inView = [&] { return view->rect().contains(QRect(last->mapTo(view, QPoint(0, 0)), last->size())); };
    EXPECT_FALSE(inView()) << "the last variant is below the view";
    bar->setValue(bar->maximum());
    EXPECT_TRUE(inView()) << "scrolled to the end, the last variant is seen whole";
    EXPECT_EQ(last->Caption(), QStringLiteral("Вариант 29"));
}
