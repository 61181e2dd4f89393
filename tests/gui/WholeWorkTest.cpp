/*
 * Clicks through all ten steps of a work and compares its tables with the same steps computed
 * directly from the same input tables. It then changes the stored tables on disk, walks back to
 * step 3 and forward again, and expects the old results. A step computed anew would read the
 * changed numbers and give different bytes, which is how a recomputation is noticed.
 */
#include "core/experiment/ExperimentFixtures.h"
#include "gui/MainWindow.h"
#include "common/TestUtil.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "core/work/WorkUnit.h"
#include "core/pages/PageText.h"
#include "core/tables/TableFile.h"
#include "gui/VariantChoice.h"

#include <QAction>
#include <QTest>
#include <QTimer>

using namespace Experiment;

// A student's whole work in the real main window with the shipped data:
// a new work, every step with its message page, the verdict, then back to
// step 3 and forward again without anything being computed anew.
class WholeWork : public AppFixture {
protected:
    // Reads the page file as it is at the time of the call; the next step overwrites it, so a page
    // needed later must be kept in a variable.
    QString Page() { return FromCp1251(ReadBytes(MessagesDir() + QStringLiteral("/Temp.htm"))); }
    QString StoredPath(const QString& name) { return AppDirPath + QStringLiteral("/Таблицы/") + name + QStringLiteral(".tbl"); }

    // A failed ASSERT leaves only this helper, not the test; the checks of Current after each call
    // in the step loops are what stop the test.
    void ClickNext()
    {
        ASSERT_TRUE(MainForm->btnNext->isEnabled()) << "Next disabled on step " << Work->Current;
        QTest::mouseClick(MainForm->btnNext, Qt::LeftButton);
    }
    void ClickBack()
    {
        ASSERT_TRUE(MainForm->btnBack->isEnabled()) << "Back disabled on step " << Work->Current;
        QTest::mouseClick(MainForm->btnBack, Qt::LeftButton);
    }
};

TEST_F(WholeWork, NewWorkToTheVerdictThenBackToStepThreeAndForward)
{
    CopyShippedData();
    StartApp();
    ASSERT_EQ(Work->TaskCount, 10);
    MainForm->show();
    // trigger() toggles the item, so it is called only when messages are off.
    if (!MainForm->miShowStepMsg->isChecked())
        MainForm->miShowStepMsg->trigger();
    ASSERT_TRUE(Work->ShowMessagesEnabled);

    MainForm->NewWork();
    EXPECT_EQ(Work->Current, 1);
    EXPECT_EQ(Work->ShownMessageStep, 1);

    // Next on the message: the variant choice; the student takes the first variant.
    ClickNext();
    ASSERT_FALSE(VarSelForm->VariantButtons.isEmpty());
    const QString chosen = VarSelForm->VariantButtons.first()->Caption();
    ClickVariant(0);
    ASSERT_EQ(Work->Reached, 1);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(Work->VariantName, chosen);

    // The same work computed headless from the same stored tables.
    Fx::Tables expected;
    // The first table comes from the chosen variant, so it is copied as the input from which the
    // other steps are computed.
    expected[1] = *Work->Tables[1];
    TTableBlock plan, student, fisher;
    ReadTableFile(StoredPath(PlanTableName()), plan);
    ReadTableFile(StoredPath(StudentTableName()), student);
    ReadTableFile(StoredPath(FisherTableName()), fisher);
    ComputeAllSteps(expected.T, plan, student, fisher);

    // Each step takes two clicks. For step 2 the first shows its message with Reached still 1, and
    // the second computes it, so Reached becomes 2 and ShownMessageStep -1.
    for (int n = 2; n <= 10; ++n) {
        ClickNext();
        ASSERT_EQ(Work->Current, n);
        EXPECT_EQ(Work->ShownMessageStep, n) << "message page of step " << n;
        EXPECT_EQ(Work->Reached, n - 1) << "computed before its message was read, step " << n;
        ClickNext();
        ASSERT_EQ(Work->Current, n);
        ASSERT_EQ(Work->Reached, n) << "step " << n << " not completed";
        EXPECT_EQ(Work->ShownMessageStep, -1);
        // Tables 3 and 10 are not compared whole: one cell of table 3 is checked below, and the
        // verdict is checked through the page text.
        if (n != 3 && n != 10)
            EXPECT_EQ(Work->Tables[n]->ToBytes(), expected[n].ToBytes()) << "table of step " << n;
    }
    EXPECT_EQ(Work->Tables[3]->Cells[3][0], expected[3].Cells[3][0]);
    const QStringList verdict = Fx::Texts(VerdictValues(expected[5], expected[8], expected[9]));
    const QString verdictPage = Page();
    for (const QString& v : verdict)
        EXPECT_TRUE(verdictPage.contains(FromCp1251(ToPageBytes(v)))) << v.toStdString();
    EXPECT_FALSE(MainForm->btnNext->isEnabled());

    // The teacher edits the stored tables meanwhile.
    TTableBlock edited = plan;
    edited.Values[2][1] = 5;
    WriteTableFile(StoredPath(PlanTableName()), edited);
    edited = student;
    edited.Values[3][14] = 0.0001;
    WriteTableFile(StoredPath(StudentTableName()), edited);
    edited = fisher;
    // Values are indexed column first, so this fills row 5 with 1001, 1002 and so on.
    for (int c = 1; c <= edited.Cols; ++c)
        edited.Values[c][5] = 1000 + c;
    WriteTableFile(StoredPath(FisherTableName()), edited);

    // Eleven entries let the step number serve as the index; entry 0 stays empty.
    QByteArray before[11];
    for (int n = 1; n <= 10; ++n)
        before[n] = Work->Tables[n]->ToBytes();
    for (int n = 9; n >= 3; --n) {
        ClickBack();
        ASSERT_EQ(Work->Current, n);
        EXPECT_EQ(Work->ShownMessageStep, -1) << "a message on the way back, step " << n;
    }
    const QString page3 = Page();
    // The angle brackets require the number to be the entire text between two tags, not part of a
    // longer one.
    EXPECT_TRUE(page3.contains(QStringLiteral(">%1<").arg(FixedText(expected[3].Cells[3][0], 3))));
    // One click per step is enough now, since completed steps show no message.
    for (int n = 4; n <= 10; ++n) {
        ClickNext();
        ASSERT_EQ(Work->Current, n);
        EXPECT_EQ(Work->ShownMessageStep, -1) << "a message on a completed step " << n;
    }
    EXPECT_EQ(Work->Reached, 10);
    for (int n = 1; n <= 10; ++n)
        if (n != 3)
            EXPECT_EQ(Work->Tables[n]->ToBytes(), before[n]) << "table " << n << " recomputed";
    EXPECT_EQ(Page(), verdictPage);
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join(u'\n').toStdString();
}
