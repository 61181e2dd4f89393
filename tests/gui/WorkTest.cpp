/*
 * Checks when the work object computes a step and when it only shows one. SetUp puts settings,
 * stored tables and page templates on disk and starts the program; the tests then steer it by
 * setting Current, Reached and CurrentTable and calling ShowStep. A step one past Reached is
 * computed from the tables before it and, for steps 2, 3, 6 and 9, from a stored table as well. A
 * reached step is shown from what it already holds, except that page 3 reads its stored table
 * again. Results are judged by the bytes of the tables, by Reached and by the text of "Temp.htm",
 * which a step stopped by an error must leave as they were.
 */
#include "core/experiment/ExperimentFixtures.h"
#include "core/base/KalError.h"
#include "common/TestUtil.h"
#include "gui/Startup.h"
#include "core/work/TaskTexts.h"
#include "gui/WindowWorkScreen.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "core/pages/PageText.h"
#include "gui/TableEditor.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QRegularExpression>
#include <cmath>

using namespace Experiment;

// The work object with the real globals: stored tables in a "Таблицы" store,
// a template per step, and the working page read back as the student sees it.
class WorkTest : public AppFixture {
protected:
    // The settings and the stored tables are written before StartApp, so the program starts with
    // them in place. The templates come after it, because their names are built from the loaded
    // Settings.
    void SetUp() override
    {
        AppFixture::SetUp();
        // Dir and Ext must agree with the folder and extension that WriteStored uses, or the store
        // would not find the tables.
        QString ini = QStringLiteral("[Количество шагов]\r\nКоличество Шагов=10\r\n"
                                     "[Задания]\r\nКоличество заданий=10\r\n"
                                     "[Таблицы]\r\nDir=Таблицы\r\nExt=tbl\r\n"
                                     "[Название Задачи]\r\n");
        for (int n = 1; n <= 10; ++n)
            ini += QStringLiteral("Задача №%1=Шаг%1\r\n").arg(n);
        WriteSettings(ini);
        QDir().mkpath(AppDirPath + QStringLiteral("/Сообщения"));
        QDir().mkpath(AppDirPath + QStringLiteral("/Таблицы"));
        Student = Fx::Block(4, 15);
        // Values is indexed [column][row] from 1. This cell gets a critical t of realistic size in
        // place of the block's filler value.
        Student.Values[3][14] = 2.015;
        Fisher = Fx::FisherTable();
        Cochran = Fx::Block(3, 8);
        WriteStored(PlanTableName(), Fx::PlanMatrix());
        WriteStored(StudentTableName(), Student);
        WriteStored(FisherTableName(), Fisher);
        WriteStored(CochranTableName(), Cochran);
        StartApp();
        Work->ShowMessagesEnabled = false;
        // -1 means that no message page is waiting. With messages off as well, the first ShowStep
        // of a test goes straight to the computation.
        Work->ShownMessageStep = -1;
        // One generic template serves every step: the values land in <p> cells
        // in order, a table in the first of them.
        QByteArray page = "<html><body>\r\n";
        // Thirty placeholders are more than the step pages checked here fill, so a leftover ~!VAL
        // shows where a step stopped writing.
        for (int i = 0; i < 30; ++i)
            page += "<p>~!VAL</p>\r\n";
        page += "</body></html>\r\n";
        // The range runs one past the ten steps at both ends, so numbers 0 and 11 have a template
        // too.
        for (int n = 0; n <= 11; ++n)
            WriteBytes(MessagesDir() + QStringLiteral("/~") + GetTaskName(Settings, n) + QStringLiteral(".htm"), page);
        WriteBytes(MessagesDir() + QStringLiteral("/Результатов нет.htm"), "<p>~!VAL</p>");
        *Work->Tables[1] = (Fx::Variant(Fx::Response));
    }

    void WriteStored(const QString& name, const TTableBlock& b)
    {
        WriteTableFile(AppDirPath + QStringLiteral("/Таблицы/") + name + QStringLiteral(".tbl"), b);
    }

    // The table store reads the files written above.
    bool StoreIsReal()
    {
        // Loading through the form proves that the section, folder and extension work together.
        // Block fills a cell with column + row / 100, so column 2, row 7 must come back as 2.07.
        TabEditForm->StoreSection = QStringLiteral("Таблицы");
        TabEditForm->OpenStore();
        TabEditForm->LoadTable(CochranTableName());
        return TabEditForm->edN->text() == QStringLiteral("3") && TabEditForm->edM->text() == QStringLiteral("8")
            && TabEditForm->Values[2][7] == 2.07;
    }

    // Reset has read the step count from the settings.
    bool EngineIsReal() { return Work->TaskCount == 10; }

    // Enters step n for the first time, as navigation does with messages off.
    void Enter(int n)
    {
        // Reached = n - 1 makes n the next step due, which is what lets ShowStep compute it.
        // CurrentTable has to be moved together with Current, since ShowStep is called without
        // arguments.
        Work->Current = n;
        Work->Reached = n - 1;
        Work->CurrentTable = Work->Tables[n];
        Work->ShowStep();
    }

    // Goes back to an already reached step.
    void Revisit(int n)
    {
        // Reached is left alone, so ShowStep finds the step already done and must not compute it
        // again.
        Work->Current = n;
        Work->CurrentTable = Work->Tables[n];
        Work->ShowStep();
    }

    // "Temp.htm" holds the page last built, so this has to be read before another step is shown.
    QString Page() { return FromCp1251(ReadBytes(MessagesDir() + QStringLiteral("/Temp.htm"))); }
    // The paragraphs' texts; a character the code page lacks ("≥") is read
    // back from its reference.
    QStringList Paragraphs()
    {
        QStringList out;
        // The pattern does not cross a line break, so a paragraph whose content spans several
        // lines is left out of the list and does not count in its indexes.
        auto it = QRegularExpression(QStringLiteral("<p>([^\r\n]*?)</p>")).globalMatch(Page());
        static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
        while (it.hasNext()) {
            QString text = it.next().captured(1);
            // Each replacement shortens the text, so the search starts afresh instead of using old
            // offsets: "&#8805;" is seven characters and becomes the single "≥".
            for (auto m = reference.match(text); m.hasMatch(); m = reference.match(text)) {
                const char32_t c = m.captured(1).toUInt();
                text.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&c, 1));
            }
            out << text;
        }
        return out;
    }
    // Lists the cells of all tables on the page in reading order, without row boundaries; a test
    // must know the column count to find a cell. Cells with nested tags are not matched.
    QStringList Cells()
    {
        QStringList out;
        auto it = QRegularExpression(QStringLiteral("<td>([^<]*)</td>")).globalMatch(Page());
        while (it.hasNext())
            out << it.next().captured(1);
        return out;
    }

    // Copies of what SetUp stored. Tests compute expected results from them, or edit them and
    // write them back; changing a copy alone does not touch the store.
    TTableBlock Student, Fisher, Cochran;
};

namespace {
// Steps 2 and 3 computed from the fixture, as a store would feed them.
void Prefill(TWorkInt* w)
{
    // The order matters: step 3 works on the variances that step 2 leaves in the tables. Step 3
    // gets an empty block, so its table holds no Cochran values until page 3 is shown.
    ComputeStep(2, w->Tables, Fx::PlanMatrix());
    ComputeStep(3, w->Tables, TTableBlock());
}
} // namespace

TEST_F(WorkTest, ReachedStepIsShownFromItsTableNotRecomputed)
{
    Prefill(Work);
    for (int n = 4; n <= 5; ++n) {
        Enter(n);
        ASSERT_EQ(Work->Reached, n);
    }
    // Both the table and its first shown value are kept, so the test can tell a recomputed table
    // from a page that merely shows something else.
    const QByteArray t4 = Work->Tables[4]->ToBytes();
    const QString b0 = FixedText(Work->Tables[4]->Cells[0][1], 3);
    // The experiment table changes under the completed step 4.
    for (int r = 1; r <= 11; ++r)
        Work->Tables[2]->Cells[14][r] += 100;
    Revisit(4);
    EXPECT_EQ(Work->Tables[4]->ToBytes(), t4);
    EXPECT_EQ(Paragraphs().value(0), b0);
    // Going back to step 4 does not withdraw step 5.
    EXPECT_EQ(Work->Reached, 5);
}

TEST_F(WorkTest, PendingMessagePageDefersTheComputation)
{
    Prefill(Work);
    // A message page still on screen (messages since switched off): nothing is computed.
    Work->Current = 4;
    Work->Reached = 3;
    // Step 4 is due, since Reached is 3, but a message marked as shown for the current step holds
    // it back.
    Work->ShownMessageStep = 4;
    const QByteArray before = Work->Tables[4]->ToBytes();
    Work->ShowStep();
    EXPECT_EQ(Work->Tables[4]->ToBytes(), before);
    EXPECT_EQ(Work->Reached, 3);
    ASSERT_TRUE(EngineIsReal());
    // Messages on: entering shows the message first, the next ShowStep computes.
    WriteBytes(MessagesDir() + QStringLiteral("/Default.htm"), "<p>message</p>");
    Work->ShowMessagesEnabled = true;
    // Back to no waiting message, so the second half starts from a fresh entry and not from the
    // state set up above.
    Work->ShownMessageStep = -1;
    Work->ShowStep();
    EXPECT_EQ(Work->ShownMessageStep, 4);
    EXPECT_EQ(Work->Tables[4]->ToBytes(), before);
    EXPECT_EQ(Work->Reached, 3);
    // This call finds the message for step 4 already shown, so it clears the mark, computes the
    // step and replaces the message by the step's page.
    Work->ShowStep();
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_EQ(Work->Reached, 4);
    EXPECT_EQ(Paragraphs().value(0), FixedText(Work->Tables[4]->Cells[0][1], 3));
    EXPECT_NE(Work->Tables[4]->ToBytes(), before);
}

TEST_F(WorkTest, StepTenComputesNothingAndShowsTheVerdict)
{
    // F is the adequacy variance over s2: 6 / 2 = 3, exactly the critical value 3 in table 9.
    // Equality therefore has to count as a rejection, and the page must say "≥".
    Work->Tables[5]->Cells[1][0] = 2;
    Work->Tables[8]->Cells[0][0] = 6;
    Work->Tables[9]->Cells[0][0] = 3;
    QByteArray before[11];
    for (int n = 1; n <= 10; ++n)
        before[n] = Work->Tables[n]->ToBytes();
    Enter(10);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Work->Tables[n]->ToBytes(), before[n]) << n;
    EXPECT_EQ(Paragraphs().mid(0, 2), (QStringList{"3,0000 ≥ Fкр = 3,0000", "Нуль-гипотеза отвергается: уравнение неадекватно"}));
}

TEST_F(WorkTest, StepOutsideTheWorkIsNeverMarkedReached)
{
    // With Reached at -1, step 0 looks like the next one due, so only a check of the step range
    // can keep it from being marked.
    Work->Current = 0;
    Work->Reached = -1;
    Work->ShowStep();
    EXPECT_EQ(Work->Reached, -1);
}

// The responses depend on the run number alone, so repeated measurements within a run are equal
// and every variance is 0. Step 2 accepts this; step 3 would have to divide by the zero sum.
TEST_F(WorkTest, ZeroVarianceSumStopsStepThreeUnreached)
{
    *Work->Tables[1] = (Fx::Variant([](int r, int) { return 1.0 * r; }));
    ComputeStep(2, Work->Tables, Fx::PlanMatrix());
    // The marker text stands in for an earlier page. If it survives, the error came before
    // anything was written to the page file.
    WriteBytes(MessagesDir() + QStringLiteral("/Temp.htm"), "untouched");
    try {
        Enter(3);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Ошибка: сумма дисперсий равна 0."));
    }
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_EQ(Page(), QStringLiteral("untouched"));
}

TEST_F(WorkTest, SizeFieldThatIsNotAWholeNumberStopsTheStep)
{
    // Without the file, loading does not overwrite the size fields, so the typed "8,5" is what the
    // step reads as the number of columns.
    QFile::remove(AppDirPath + QStringLiteral("/Таблицы/") + PlanTableName() + QStringLiteral(".tbl"));
    TabEditForm->edN->setText(QStringLiteral("8,5"));
    ShownErrors.clear();
    const QByteArray before = Work->Tables[2]->ToBytes();
    EXPECT_THROW(Enter(2), EKalmira);
    EXPECT_EQ(Work->Reached, 1);
    EXPECT_EQ(Work->Tables[2]->ToBytes(), before);
}

TEST_F(WorkTest, WholeExperimentFromTheStore)
{
    ASSERT_TRUE(StoreIsReal());
    // The expected tables are computed directly from the fixture blocks, bypassing the store and
    // the form, so a value lost on the way through them shows up as a difference.
    Fx::Tables expected;
    expected[1] = *Work->Tables[1];
    ComputeAllSteps(expected.T, Fx::PlanMatrix(), Student, Fisher);
    // Steps are entered in ascending order because each builds on earlier tables. Table 3 also
    // carries the Cochran table read for its page, so only its statistic is compared below; step
    // 10 is judged by its verdict.
    for (int n = 2; n <= 10; ++n) {
        Enter(n);
        ASSERT_EQ(Work->Reached, n) << "step " << n << " not marked reached";
        if (n != 3 && n != 10)
            EXPECT_EQ(Work->Tables[n]->ToBytes(), expected[n].ToBytes()) << "step " << n;
    }
    EXPECT_EQ(Work->Tables[3]->Cells[3][0], expected[3].Cells[3][0]);
    EXPECT_EQ(Work->Tables[3]->ColCount, 3); // the Cochran table's size
    EXPECT_EQ(Work->Tables[3]->RowCount, 8);
    const QStringList verdict = Paragraphs().mid(0, 2);
    EXPECT_EQ(verdict, Fx::Texts(VerdictValues(expected[5], expected[8], expected[9])));

    // The stored tables are edited; the completed steps keep what they read.
    TTableBlock plan = Fx::PlanMatrix();
    plan.Values[2][1] = 7;
    WriteStored(PlanTableName(), plan);
    Student.Values[3][14] = 0.001;
    WriteStored(StudentTableName(), Student);
    for (int c = 2; c <= 13; ++c)
        Fisher.Values[c][3] = 99; // the row of k2 = 44
    WriteStored(FisherTableName(), Fisher);
    QByteArray before[11];
    for (int n = 1; n <= 10; ++n)
        before[n] = Work->Tables[n]->ToBytes();
    // Goes back through the steps and then forward again, as a student may. Table 3 is left out of
    // the comparison because its page reads the store each time. The walk ends on 10, so the page
    // checked next is the verdict.
    for (int n : {9, 8, 7, 6, 5, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        Revisit(n);
        EXPECT_EQ(Work->Reached, 10);
        for (int k = 1; k <= 10; ++k)
            if (k != 3)
                ASSERT_EQ(Work->Tables[k]->ToBytes(), before[k]) << "table " << k << " after showing " << n;
    }
    EXPECT_EQ(Paragraphs().mid(0, 2), verdict);
    Revisit(2);
    // The table has 16 cells to a row, so index 16 starts the second row and 17 is its second
    // cell. It would no longer be -1 if the edited plan had been read.
    EXPECT_EQ(Cells().value(16 + 1), QStringLiteral("-1")); // X1 of run 1 as read at first
}

TEST_F(WorkTest, PageThreeReReadsTheCochranTableEachTimeItIsShown)
{
    ASSERT_TRUE(StoreIsReal());
    Prefill(Work);
    // Prefill has already computed the statistic; zeroing it shows that entering the step really
    // computes it and does not keep the old value.
    Work->Tables[3]->Cells[3][0] = 0; // recomputed on entering
    Enter(3);
    ASSERT_EQ(Work->Reached, 3);
    const QStringList first = Paragraphs();
    const QString g = FixedText(Work->Tables[3]->Cells[3][0], 3);
    ASSERT_GE(first.size(), 5);
    EXPECT_EQ(first[2], g);
    EXPECT_EQ(first[3], QString()); // consumed by the table laid out without header
    EXPECT_EQ(first[4], QStringLiteral("2,070"));
    EXPECT_EQ(Cells().mid(0, 4), (QStringList{"1", "2", "3", "1"}));

    // The new block has another shape, 2 × 9 = 18 cells, and a new value at column 2, row 7, where
    // the page takes its critical value. The statistic belongs to the completed step and must stay
    // the same.
    TTableBlock edited = Fx::Block(2, 9);
    edited.Values[2][7] = 0.5;
    WriteStored(CochranTableName(), edited);
    Revisit(3);
    const QStringList second = Paragraphs();
    EXPECT_EQ(second[2], g);
    EXPECT_EQ(second[4], QStringLiteral("0,500"));
    EXPECT_EQ(Work->Tables[3]->ColCount, 2);
    EXPECT_EQ(Work->Tables[3]->RowCount, 9);
    EXPECT_EQ(Cells().size(), 18);
}

TEST_F(WorkTest, PlanningMatrixOfAnotherSizeIsRefused)
{
    ASSERT_TRUE(StoreIsReal());
    TTableBlock plan = Fx::PlanMatrix();
    // Only the declared column count changes; the values are still there. The step must go by the
    // count and name both the size it needs and the size it found.
    plan.Cols = 7;
    WriteStored(PlanTableName(), plan);
    WriteBytes(MessagesDir() + QStringLiteral("/Temp.htm"), "untouched");
    const QByteArray before = Work->Tables[2]->ToBytes();
    try {
        Enter(2);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("8 × 11"))) << e.what();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("7 × 11"))) << e.what();
    }
    EXPECT_EQ(Work->Reached, 1);
    EXPECT_EQ(Work->Tables[2]->ToBytes(), before);
    EXPECT_EQ(Page(), QStringLiteral("untouched"));
}

TEST_F(WorkTest, StoredTableCountsStayInsideTheValueBlock)
{
    // 25 × 25 is the largest size accepted, and with indexes from 1 the last cell is [25][25]. A
    // table that fills the block must come back whole.
    TTableBlock big = Fx::Block(25, 25);
    WriteStored(QStringLiteral("Большая"), big);
    TTableBlock b;
    LoadStoredTable(&Program->Session(), QStringLiteral("Большая"), b);
    EXPECT_EQ(b.Cols, 25);
    EXPECT_EQ(b.Rows, 25);
    EXPECT_EQ(b.Values[25][25], 25.25);
    // Counts typed past the limits (no file to reset them) read as 0..25.
    TabEditForm->edN->setText(QStringLiteral("30"));
    TabEditForm->edM->setText(QStringLiteral("-3"));
    try {
        LoadStoredTable(&Program->Session(), QStringLiteral("Нет такой"), b);
        EXPECT_GE(b.Cols, 0);
        EXPECT_LE(b.Cols, 25);
        EXPECT_GE(b.Rows, 0);
        EXPECT_LE(b.Rows, 25);
    } catch (const EKalmira&) {
        // refusing the sizes is as good as bounding them
    }
}

// A reference table a step needs is missing: the step stops before writing
// anything, stays unreached, and runs once the table is back.
class MissingTable : public WorkTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingTable, StepStopsUnreachedAndGoesOnOnceTheTableIsBack)
{
    const int step = GetParam();
    ASSERT_TRUE(StoreIsReal());
    // Guards the parameter list: a step that uses no stored table would have nothing to miss.
    const QString name = StoredTableFor(step);
    ASSERT_FALSE(name.isEmpty());
    Fx::Tables done;
    done[1] = *Work->Tables[1];
    ComputeAllSteps(done.T, Fx::PlanMatrix(), Student, Fisher);
    // The earlier steps are filled in directly, so the step under test has its inputs and the
    // missing table is the one thing that can stop it.
    for (int n = 2; n < step; ++n)
        *Work->Tables[n] = done[n];
    const QString file = AppDirPath + QStringLiteral("/Таблицы/") + name + QStringLiteral(".tbl");
    const QString aside = AppDirPath + QStringLiteral("/отложена.tbl");
    // The file is moved aside, not deleted, so that the very same table can be put back for the
    // second attempt.
    ASSERT_TRUE(QFile::rename(file, aside));
    WriteBytes(MessagesDir() + QStringLiteral("/Temp.htm"), "untouched");
    const QByteArray before = Work->Tables[step]->ToBytes();
    try {
        Enter(step);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Таблица «%1» не найдена в хранилище «Таблицы»").arg(name)))
            << e.what();
        EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(AppDirPath + QStringLiteral("/Таблицы")))) << e.what();
    }
    EXPECT_EQ(Work->Reached, step - 1);
    EXPECT_EQ(Work->Tables[step]->ToBytes(), before);
    EXPECT_EQ(Page(), QStringLiteral("untouched"));

    ASSERT_TRUE(QFile::rename(aside, file));
    // The failed attempt left no trace that blocks a new one: the same step now computes the
    // result it would have given the first time.
    Enter(step);
    EXPECT_EQ(Work->Reached, step);
    // Table 3 also holds the Cochran table loaded for the page, so its bytes differ from the
    // directly computed ones and just the statistic is compared.
    if (step != 3)
        EXPECT_EQ(Work->Tables[step]->ToBytes(), done[step].ToBytes());
    else
        EXPECT_EQ(Work->Tables[3]->Cells[3][0], done[3].Cells[3][0]);
}

// In this order the steps read the planning matrix and the Cochran, Student and Fisher tables.
INSTANTIATE_TEST_SUITE_P(Steps, MissingTable, ::testing::Values(2, 3, 6, 9));

TEST_F(WorkTest, MissingStudentTableNoLongerMakesEveryCoefficientSignificant)
{
    ASSERT_TRUE(StoreIsReal());
    Prefill(Work);
    // Step 6 compares the t values of step 5 with the critical t, so steps 4 and 5 must be done
    // first. Against a critical t of 0, any nonzero |t| would pass as significant.
    Enter(4);
    Enter(5);
    QFile::remove(AppDirPath + QStringLiteral("/Таблицы/") + StudentTableName() + QStringLiteral(".tbl"));
    EXPECT_THROW(Enter(6), EKalmira);
    EXPECT_EQ(Work->Reached, 5);
    EXPECT_EQ(Work->Tables[6]->Cells[0][0], 0); // no critical t of 0 stored
}

TEST_F(WorkTest, FisherTableWithoutTheColumnOfF1StopsStepNine)
{
    ASSERT_TRUE(StoreIsReal());
    TTableBlock evenOnly = Fisher;
    // Row 1 holds the k1 headings. Column 2 is headed 2, column 5 is headed 8 and column 13 is
    // headed 24, so no odd f1 has a column.
    for (int c = 2; c <= 13; ++c)
        evenOnly.Values[c][1] = 2 * (c - 1); // the old layout: k1 = 2, 4, ..., 24
    WriteStored(FisherTableName(), evenOnly);
    // f1 is 11 minus this count, so 4 gives 7, for which there is no heading; the 3 set further
    // down gives 8, which has one.
    Work->Tables[7]->Cells[0][9] = 4; // f1 = 7
    WriteBytes(MessagesDir() + QStringLiteral("/Temp.htm"), "untouched");
    const QByteArray before = Work->Tables[9]->ToBytes();
    try {
        Enter(9);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("В таблице «Фишера» нет столбца f1 = 7."))) << e.what();
    }
    EXPECT_EQ(Work->Reached, 8);
    EXPECT_EQ(Work->Tables[9]->ToBytes(), before);
    EXPECT_EQ(Page(), QStringLiteral("untouched"));
    // f1 = 8 has its column in that table: 2.1572 under k1 = 8, in the row of 44.
    Work->Tables[7]->Cells[0][9] = 3;
    Enter(9);
    EXPECT_EQ(Work->Reached, 9);
    EXPECT_EQ(Work->Tables[9]->Cells[0][0], Fisher.Values[5][3]); // column 5 is now headed 8
    // This corner cell keeps the f1 that the step used: 11 - 3 = 8.
    EXPECT_EQ(Work->Tables[9]->Cells[24][24], 8);
}

TEST_F(WorkTest, PageFiveShowsBothCoefficientVariancesAndEightT)
{
    Prefill(Work);
    Enter(4);
    Enter(5);
    // In table 5, column 1 of row 0 holds s2, column 2 holds s2 / 55 and column 0 holds s2 / 40;
    // the eight t values are in column 0, rows 1 to 8.
    const TStepTable& t5 = *Work->Tables[5];
    // s2 / 55 and s2 / 40 as computed, four significant digits each.
    EXPECT_EQ(t5.Cells[2][0], t5.Cells[1][0] / 55);
    EXPECT_EQ(t5.Cells[0][0], t5.Cells[1][0] / 40);
    const QStringList p = Paragraphs();
    ASSERT_GE(p.size(), 11);
    EXPECT_EQ(p[0], FixedText(t5.Cells[1][0], 3));
    EXPECT_EQ(p[1], SignificantText(t5.Cells[1][0] / 55));
    EXPECT_EQ(p[2], SignificantText(t5.Cells[1][0] / 40));
    // With three fixed decimals a variance below 0.0005 would be shown as zero, which is why the
    // page uses significant digits here.
    EXPECT_NE(p[1], QStringLiteral("0,000"));
    // The t values follow the three variances: j = 1 is paragraph 3 and j = 8 is paragraph 10, so
    // paragraph 11 must still hold its placeholder.
    for (int j = 1; j <= 8; ++j)
        EXPECT_EQ(p[2 + j], FixedText(t5.Cells[0][j], 3)) << j;
    EXPECT_EQ(p.value(11), QStringLiteral("~!VAL")); // eleven values, no more
}

// A work saved by the earlier program (one coefficient variance s2 / 55, the
// adequacy variance without the factor 5, f1 = 7 read from column 4 of a
// table headed 2, 4, 6, ...) still opens and shows what it holds.
TEST_F(WorkTest, WorkSavedBeforeTheStatisticsChangedOpensAndShowsItsPages)
{
    Fx::Tables old;
    old[1] = *Work->Tables[1];
    ComputeAllSteps(old.T, Fx::PlanMatrix(), Student, Fisher);
    const double s2 = old[5].Cells[1][0];
    old[5].Cells[0][0] = s2 / 55;
    // A zero here is how a work with a single coefficient variance looks; page 5 then shows the
    // value of Cells[0][0] in both places, as checked below.
    old[5].Cells[2][0] = 0;
    for (int j = 1; j <= 8; ++j)
        old[5].Cells[0][j] = std::fabs(old[4].Cells[0][j]) / std::sqrt(s2 / 55);
    // Takes the factor 5 out again, turning the freshly computed variance into the one such a work
    // holds.
    old[8].Cells[0][0] /= 5;
    old[9].Clear();
    old[9].ColCount = 8;
    old[9].RowCount = 6;
    old[9].Cells[24][24] = 11 - old[7].Cells[0][9];
    old[9].Cells[0][0] = 2.5837;
    for (int n = 1; n <= 10; ++n)
        *Work->Tables[n] = old[n];
    Work->Reached = 10;
    Work->Current = 10;
    const QString path = AppDirPath + QStringLiteral("/старая.раб");
    Work->SaveToPath(path);
    // Clearing the tables after saving ensures that whatever is shown later came from the file and
    // not from memory.
    for (int n = 1; n <= 10; ++n)
        Work->Tables[n]->Clear();

    Work->LoadFromPath(path);
    ASSERT_EQ(Work->Reached, 10);
    // Nothing is recomputed on the way through the reached steps.
    for (int n : {5, 8, 9, 10}) {
        Revisit(n);
        EXPECT_EQ(Work->Tables[n]->ToBytes(), old[n].ToBytes()) << n;
    }
    Revisit(5);
    const QStringList p5 = Paragraphs();
    ASSERT_GE(p5.size(), 11);
    EXPECT_EQ(p5[1], SignificantText(s2 / 55));
    EXPECT_EQ(p5[2], SignificantText(s2 / 55));
    EXPECT_EQ(p5[3], FixedText(old[5].Cells[0][1], 3));
    Revisit(8);
    EXPECT_EQ(Paragraphs().value(11), FixedText(old[8].Cells[0][0], 4));
    Revisit(10);
    EXPECT_EQ(Paragraphs().mid(0, 2), Fx::Texts(VerdictValues(old[5], old[8], old[9])));
    EXPECT_EQ(Work->Reached, 10);
}

// A step's page is filled in several passes through "Temp.htm"; only the
// finished page is laid out on screen, once per step.
TEST_F(WorkTest, EachStepLaysOutOnlyItsFinishedPage)
{
    ASSERT_TRUE(StoreIsReal());
    struct TCountingScreen : TWindowWorkScreen {
        using TWindowWorkScreen::TWindowWorkScreen;
        QStringList Shown;
        // Both overrides record the page first and then pass it on to the real screen, so the
        // browser is still filled and can be compared with the file.
        void ShowPage(const QString& path) override
        {
            Shown << FromCp1251(ReadBytes(path));
            TWindowWorkScreen::ShowPage(path);
        }
        // Here the page arrives as bytes, so these are recorded directly without reading the file.
        void ShowBuiltPage(const QString& path, const QByteArray& bytes) override
        {
            Shown << FromCp1251(bytes);
            TWindowWorkScreen::ShowBuiltPage(path, bytes);
        }
    } counting(Program->Session(), *MainForm);
    TWorkScreen* programScreen = Program->Session().Screen();
    // Put in place of the program's own screen, so the work object's calls are counted without any
    // change to the work itself.
    Program->Session().SetScreen(&counting);
    for (int n = 2; n <= 10; ++n) {
        // Emptied before each step, so that the count of 1 applies to this step alone.
        counting.Shown.clear();
        Enter(n);
        ASSERT_EQ(Work->Reached, n);
        ASSERT_EQ(counting.Shown.size(), 1) << "step " << n;
        // The page as the step left it, not a pass before.
        EXPECT_EQ(counting.Shown[0], Page()) << "step " << n;
        // Plain text is compared because the browser rewrites the markup; the file goes through
        // the same conversion, so equal pages give equal text.
        const QString onScreen = ViewForm->Browser->toPlainText();
        const QString inFile = QTextDocumentFragment::fromHtml(DecodePageBytes(ReadBytes(MessagesDir() + QStringLiteral("/Temp.htm")))).toPlainText();
        EXPECT_EQ(onScreen.toStdString(), inFile.toStdString()) << "step " << n;
    }
    // Shown again from a completed step: once as well.
    counting.Shown.clear();
    Revisit(6);
    EXPECT_EQ(counting.Shown.size(), 1);
    // The counting screen is local to this test, so the session must get the program's screen back
    // before it goes out of scope.
    Program->Session().SetScreen(programScreen);
}
