#include "common/TestUtil.h"
#include "gui/MainWindow.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorSide.h"
#include "gui/TableEditor.h"
#include "core/tables/TableListModel.h"
#include "core/tables/StepTable.h"
#include "gui/VariantChoice.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// The editor and the variant choice in the real main window with the shipped
// data. Set KAL_SHOT_DIR to keep the pictures.
class Look : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();
        ASSERT_NE(MainForm, nullptr);
        MainForm->resize(760, 520);
        QCoreApplication::processEvents();
    }
    static void Keep(const QImage& img, const char* name)
    {
        const QString dir = qEnvironmentVariable("KAL_SHOT_DIR");
        if (!dir.isEmpty())
            img.save(dir + QLatin1Char('/') + QLatin1String(name));
    }
};

TEST_F(Look, EditorWithATableOpen)
{
    TabEditForm->OpenVariants();
    TTableEditor* E = TabEditForm;
    ASSERT_GT(E->Items->rowCount(), 0) << "no shipped variants";
    auto settle = [E] {
        for (int i = 0; i < 100 && (E->tpTab->Sliding() || E->tpInf->Sliding()); ++i)
            QTest::qWait(20);
    };
    settle(); // the opening animation ends before a person picks a table
    E->SelectItem(0);
    E->lbClick();
    settle();
    const QImage shot = MainForm->grab().toImage();
    Keep(shot, "editor.png");
    // The editor lies over the work area, between the caption and button bars.
    EXPECT_EQ(E->parentWidget(), MainForm->paWork);
    EXPECT_EQ(E->geometry(), MainForm->paWork->rect());
    EXPECT_EQ(E->btnClose->parentWidget(), MainForm->paBtn);
    EXPECT_TRUE(E->btnClose->isVisible());
    EXPECT_TRUE(E->paLeft->isVisible());
    // Selecting opened the information panel and rolled the list up.
    EXPECT_FALSE(E->tpInf->Hiding());
    EXPECT_TRUE(E->tpTab->Hiding());
    EXPECT_EQ(E->tpTab->height(), 21);
    EXPECT_TRUE(E->edName->isVisible());
    EXPECT_EQ(E->edName->text(), E->Items->NameAt(0));
    EXPECT_TRUE(MainForm->paCap->isVisible());
    EXPECT_TRUE(MainForm->laCap->text().endsWith(E->Items->NameAt(0)));
    // The header cell of column 1 is drawn sky blue.
    const QRect cell = E->Grid->visualRect(E->Grid->model()->index(0, 1));
    const QPoint at = E->Grid->viewport()->mapTo(MainForm, cell.center() + QPoint(0, 4));
    EXPECT_EQ(QColor(shot.pixel(at * shot.devicePixelRatio())), QColor(166, 202, 240));
    // The grid area around the grid is the editor's own colour.
    const QPoint margin = E->mapTo(MainForm, QPoint(4, 4));
    EXPECT_EQ(QColor(shot.pixel(margin)), QColor(230, 227, 223));
}

TEST_F(Look, VariantChoice)
{
    bool shown = false;
    const TChosenVariant chosen = OfferAndChoose(0, [&] {
        ASSERT_FALSE(VarSelForm->VariantButtons.isEmpty());
        Keep(MainForm->grab().toImage(), "varsel.png");
        shown = VarSelForm->isVisible() && VarSelForm->VariantButtons[0]->isVisible();
        EXPECT_EQ(VarSelForm->geometry(), MainForm->paWork->rect());
        EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Выберите вариант"));
        EXPECT_EQ(MainForm->laHelp->text(), QStringLiteral("Чтобы выбрать вариант, нажмите на названии варианта."));
    });
    EXPECT_TRUE(shown);
    EXPECT_FALSE(chosen.Name.isEmpty());
    EXPECT_GT(chosen.Table.ColCount, 0);
    EXPECT_TRUE(MainForm->laHelp->isHidden());
}

TEST_F(Look, TheEditorOpensWholeAfterAVariantWasChosen)
{
    // The choice selects in the hidden editor; its panels must not suffer.
    ASSERT_TRUE(OfferAndChoose(1).Chosen);
    QTest::qWait(300);
    TabEditForm->OpenVariants();
    TTableEditor* E = TabEditForm;
    auto settle = [E] {
        for (int i = 0; i < 100 && (E->tpTab->Sliding() || E->tpInf->Sliding()); ++i)
            QTest::qWait(20);
    };
    settle();
    const int listHeight = E->tpTab->height();
    EXPECT_GT(listHeight, 100);
    EXPECT_EQ(E->tpInf->height(), 21);
    E->SelectItem(0);
    E->lbClick();
    settle();
    EXPECT_GT(E->tpInf->height(), 100);
    EXPECT_TRUE(E->edM->isVisible());
    EXPECT_EQ(E->tpTab->height(), 21);
    E->tpTab->SlideIn();
    settle();
    EXPECT_EQ(E->tpTab->height(), listHeight);
    EXPECT_EQ(E->tpInf->height(), 21);
}
