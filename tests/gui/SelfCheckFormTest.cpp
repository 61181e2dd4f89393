// The student's self-check in the running program: the entry form before a
// step's results, its marks and explanation, the answer, the record.
#include "gui/EntryForm.h"
#include "gui/MainWindow.h"
#include "core/base/IniFile.h"
#include "controls/GradientButton.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "common/CoreTestUtil.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace {

// Page 2 of «Вариант 01» row by row, ȳu and s²u. By hand for the first row:
// ȳ1 = (79,5 + 81,5 + 82,7 + 82,8 + 81) / 5 = 407,5 / 5 = 81,50;
// s²1 = (2² + 0² + 1,2² + 1,3² + 0,5²) / 4 = 7,38 / 4 = 1,845.
const char* const kStep2 = "81,50\t1,84\n85,70\t5,15\n72,68\t2,21\n77,20\t0,93\n73,56\t1,69\n76,44\t1,89\n"
                           "81,50\t1,53\n84,48\t1,71\n73,66\t1,82\n73,92\t1,73\n74,44\t0,62\n";

class SelfCheckForm : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CopyShippedData();
    }
    // The shipped settings with their «[Самопроверка]» section replaced.
    void WriteSelfCheckSettings(const QString& section)
    {
        QString ini = FromCp1251(ReadBytes(IniPath));
        ini.remove(QRegularExpression(QStringLiteral("\\[Самопроверка\\][^\\[]*")));
        WriteSettings(ini + QStringLiteral("\n[Самопроверка]\n") + section + QLatin1Char('\n'));
    }
    // The program with the self-check settings given, a new work begun and
    // «Вариант 01» chosen; the student answers the name question.
    void StartWithSelfCheck(const QString& section)
    {
        if (!section.isNull())   // null: the settings as shipped
            WriteSelfCheckSettings(section);
        StartApp();
        MainForm->resize(800, 600);
        MainForm->show();
        AskStudentDialog = [this](QWidget*, QString& student, QString& group) {
            ++NameQuestions;
            student = QStringLiteral("Петров П. П.");
            group = QStringLiteral("ТМ-31");
            return true;
        };
        RunAsUserAction([&] { MainForm->NewWork(); });
        Click(MainForm->btnNext);
        ClickVariant(0);
        ASSERT_EQ(Work->Reached, 1);
    }
    void Click(TGradientButton* b)
    {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
        RunAsUserAction([b] { b->click(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    }
    // «Далее» on step 2's message page: the form, not the page.
    TEntryForm* OpenStep2Form()
    {
        Click(MainForm->btnNext);
        Click(MainForm->btnNext);
        TEntryForm* form = MainForm->EntryView();
        EXPECT_TRUE(form && form->isVisible());
        EXPECT_FALSE(ViewForm->isVisible()) << "the page waits for the form";
        EXPECT_EQ(Work->Reached, 1) << "the step is not computed before the form is done";
        EXPECT_FALSE(MainForm->btnNext->isEnabled()) << "«Далее» cannot skip the form";
        return form;
    }
    void Paste(TEntryForm* form, int fromCell, const QString& text)
    {
        form->Grid()->setCurrentItem(form->Cell(fromCell));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(form->Grid(), Qt::Key_V, Qt::ControlModifier);
    }
    void PressEnter(QWidget* w)
    {
        RunAsUserAction([w] { QTest::keyClick(w, Qt::Key_Return); });
    }
    // What the cell shows: its label, value and mark.
    static QString Shown(TEntryForm* form, int cell)
    {
        return form->Cell(cell)->data(Qt::AccessibleTextRole).toString();
    }
    static QColor CellColour(TEntryForm* form, int cell)
    {
        QTableWidget* grid = form->Grid();
        const QRect r = grid->visualItemRect(form->Cell(cell));
        const QImage shot = grid->viewport()->grab().toImage();
        return shot.pixelColor(r.right() - 4, r.center().y());
    }
    // Cells filledFrom..filledTo hold the block's numbers, the others nothing.
    static void CheckFilled(TEntryForm* form, const char* block, int filledFrom, int filledTo)
    {
        QStringList numbers = QString::fromUtf8(block).split(QRegularExpression(QStringLiteral("[\\s;]+")),
                                                            Qt::SkipEmptyParts);
        for (int i = 0; i < 22; ++i) {
            const bool inBlock = i >= filledFrom && i <= filledTo;
            EXPECT_EQ(form->Cell(i)->text(), inBlock ? numbers.value(i - filledFrom) : QString())
                << block << " cell " << i;
        }
    }
    const TSelfCheckStep& Record(int step) { return Work->SelfCheck->Steps[step]; }

    int NameQuestions = 0;
};

} // namespace

TEST_F(SelfCheckForm, AWrongCheckIsMarkedAndExplainedARightOneLetsTheStepGoOn)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    EXPECT_EQ(NameQuestions, 1);
    EXPECT_EQ(LastStudentPurpose, TDialogs::ForSelfCheck);
    ASSERT_TRUE(Work->SelfCheck);
    EXPECT_EQ(Work->SelfCheck->Student, QStringLiteral("Петров П. П."));
    EXPECT_EQ(Work->SelfCheck->Group, QStringLiteral("ТМ-31"));
    EXPECT_TRUE(MainForm->miSelfCheck->isChecked());
    EXPECT_TRUE(MainForm->miSelfCheck->isEnabled());

    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Grid()->rowCount(), 11);
    ASSERT_EQ(form->Grid()->columnCount(), 2);
    // ȳ1 typed as the mean of four measurements instead of five.
    Paste(form, 0, QString::fromUtf8(kStep2).replace(QStringLiteral("81,50\t1,84"), QStringLiteral("101,88\t1,84")));
    EXPECT_EQ(form->ResultLabel()->text(), QStringLiteral("Вставлено значений: 22."));
    PressEnter(form->Grid());
    EXPECT_EQ(Shown(form, 0), QStringLiteral("ȳ1 = 101,88  ✗ неверно"));
    EXPECT_EQ(Shown(form, 1), QStringLiteral("s²1 = 1,84  ✓ верно"));
    const QString said = form->ResultLabel()->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Неверно значений: 1 из 22. Первое неверное — ȳ1:"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("(79,5 + 81,5 + 82,7 + 82,8 + 81) / 5 = 81,50; введено 101,88")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Осталось попыток до показа ответа: 2."))) << said.toStdString();
    const QColor wrong = CellColour(form, 0);
    EXPECT_GT(wrong.red(), wrong.green() + 20) << "a wrong cell is drawn reddish";
    EXPECT_FALSE(MainForm->btnNext->isEnabled());
    EXPECT_EQ(Work->Reached, 1);

    // Typed over in its cell, as a student corrects it.
    form->Cell(0)->setText(QStringLiteral("81.5"));
    PressEnter(form->Grid());
    EXPECT_EQ(form->ResultLabel()->text(),
              QStringLiteral("Все значения верны. Нажмите «Далее» (Enter), чтобы увидеть результаты шага."));
    const QColor right = CellColour(form, 0);
    EXPECT_GT(right.green(), right.red() + 10) << "a right cell is drawn greenish";
    EXPECT_TRUE(MainForm->btnNext->isEnabled());
    EXPECT_FALSE(form->CheckButton()->isEnabled());

    PressEnter(form->Grid());   // Enter now goes on
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Record(2).Attempts, 2);
    EXPECT_FALSE(Record(2).FirstRight);
    EXPECT_FALSE(Record(2).AnswerShown);
    EXPECT_EQ(Work->SelfCheck->Summary(), QStringLiteral("самопроверка: 0 из 1 с первой попытки, ответов показано 0"));

    // Step 3 right at once.
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    ASSERT_TRUE(form->isVisible());
    ASSERT_EQ(form->Step(), 3);
    form->Cell(0)->setText(QStringLiteral("0,244"));   // G = 5,15 / 21,12
    form->CheckValues();
    EXPECT_TRUE(form->Finished());
    EXPECT_TRUE(Record(3).FirstRight);
    EXPECT_EQ(Work->SelfCheck->Summary(), QStringLiteral("самопроверка: 1 из 2 с первой попытки, ответов показано 0"));
}

TEST_F(SelfCheckForm, EmptyOrNonNumberCellsAreSaidAndCountNoAttempt)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    Paste(form, 0, QStringLiteral("81,50 1,84"));
    form->CheckValues();
    EXPECT_EQ(form->ResultLabel()->text(), QStringLiteral("Введите значение ȳ2: ячейка пуста."));
    EXPECT_EQ(form->Grid()->currentItem(), form->Cell(2));
    Paste(form, 0, QString::fromUtf8(kStep2).replace(QStringLiteral("85,70"), QStringLiteral("8x")));
    form->CheckValues();
    EXPECT_EQ(form->ResultLabel()->text(),
              QStringLiteral("В ячейке ȳ2 не число: «8x». Дробную часть отделяйте запятой или точкой."));
    EXPECT_EQ(Record(2).Attempts, 0);
}

// A block fills from the current cell on, row by row; what does not fit is said.
// Pasted while a cell is being typed in, it still fills the cells.
TEST_F(SelfCheckForm, APastedBlockFillsFromTheCurrentCell)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    const struct {
        int from;
        const char* block;
        int filledFrom, filledTo;   // cells that hold the block
        const char* said;
    } cases[] = {
        {0, "1\t2\r\n3\t4\r\n", 0, 3, "Вставлено значений: 4."},
        {20, "5;6\n7\n", 20, 21, "Вставлено значений: 2; лишние 1 не поместились и отброшены."},
        {3, "8 9 10", 3, 5, "Вставлено значений: 3."},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 22; ++i)
            form->Cell(i)->setText(QString());
        Paste(form, c.from, QString::fromUtf8(c.block));
        EXPECT_EQ(form->ResultLabel()->text(), QString::fromUtf8(c.said)) << c.block;
        CheckFilled(form, c.block, c.filledFrom, c.filledTo);
    }
    // The same block pasted in an open editor of cell 3.
    for (int i = 0; i < 22; ++i)
        form->Cell(i)->setText(QString());
    form->Grid()->setCurrentItem(form->Cell(3));
    form->Grid()->editItem(form->Cell(3));
    auto* editor = form->Grid()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QApplication::clipboard()->setText(QStringLiteral("8 9 10"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    CheckFilled(form, "8 9 10", 3, 5);
}


TEST_F(SelfCheckForm, TheAnswerComesAfterTheAttemptsOrOnRequest)
{
    StartWithSelfCheck(QStringLiteral("Включена=1\nПопыток=2"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    // Variances over m instead of m − 1: s²1 = 7,38 / 5.
    Paste(form, 0, QString::fromUtf8(kStep2).replace(QStringLiteral("1,84"), QStringLiteral("1,476")));
    form->CheckValues();
    EXPECT_FALSE(form->Finished());
    form->CheckValues();
    EXPECT_TRUE(form->Finished());
    EXPECT_EQ(form->Cell(1)->text(), QStringLiteral("1,84")) << "the right value is in the cell";
    EXPECT_EQ(Shown(form, 1), QStringLiteral("s²1 = 1,84  — ответ"));
    EXPECT_EQ(Shown(form, 0), QStringLiteral("ȳ1 = 81,50  ✓ верно")) << "a right value keeps its mark";
    EXPECT_TRUE(form->ResultLabel()->text().contains(QStringLiteral("Попытки исчерпаны")));
    EXPECT_TRUE(MainForm->btnNext->isEnabled());
    EXPECT_EQ(Record(2).Attempts, 2);
    EXPECT_TRUE(Record(2).AnswerShown);
    Click(MainForm->btnNext);
    EXPECT_EQ(Work->Reached, 2);

    // «Показать ответ» before any check.
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    ASSERT_EQ(form->Step(), 3);
    QTest::mouseClick(form->AnswerButton(), Qt::LeftButton);
    EXPECT_TRUE(form->Finished());
    EXPECT_EQ(Record(3).Attempts, 0);
    EXPECT_TRUE(Record(3).AnswerShown);
    EXPECT_EQ(Work->SelfCheck->Summary(), QStringLiteral("самопроверка: 0 из 2 с первой попытки, ответов показано 2"));
}

// Step 6's significance answers are check boxes; Space ticks the current one.
TEST_F(SelfCheckForm, SignificanceIsTickedInCheckBoxes)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    for (int step = 2; step <= 5; ++step) {
        if (step > 2) {
            Click(MainForm->btnNext);
            Click(MainForm->btnNext);
        }
        QTest::mouseClick(form->AnswerButton(), Qt::LeftButton);
        Click(MainForm->btnNext);
        ASSERT_EQ(Work->Reached, step);
    }
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    ASSERT_EQ(form->Step(), 6);
    QTableWidgetItem* b0 = form->Cell(1);
    EXPECT_TRUE(b0->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(b0->text(), QStringLiteral("b0 значим"));
    EXPECT_EQ(b0->checkState(), Qt::Unchecked);
    form->Grid()->setFocus();
    form->Grid()->setCurrentItem(b0);
    EXPECT_EQ(Shown(form, 1), QStringLiteral("b0 значим: нет"));
    QTest::keyClick(form->Grid(), Qt::Key_Space);
    EXPECT_EQ(b0->checkState(), Qt::Checked);
    EXPECT_EQ(Shown(form, 1), QStringLiteral("b0 значим: да"));
}

TEST_F(SelfCheckForm, BackReturnsToTheExplanationAndKeepsWhatWasTyped)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    Paste(form, 0, QStringLiteral("81,5\t1,84\n85,7"));
    Click(MainForm->btnBack);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Work->Current, 2);
    EXPECT_EQ(Work->ShownMessageStep, 2) << "the step's explanation again";
    Click(MainForm->btnNext);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->Cell(0)->text(), QStringLiteral("81,5"));
    EXPECT_EQ(form->Cell(2)->text(), QStringLiteral("85,7"));
}

// Switched off with the form on screen, the step goes on to its page; an
// empty record goes with it. A compulsory self-check cannot be switched off.
TEST_F(SelfCheckForm, TheMenuSwitchesItUnlessItIsCompulsory)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    AskStudentDialog = [](QWidget*, QString&, QString&) { return false; };
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    RunAsUserAction([&] { MainForm->miSelfCheck->trigger(); });
    EXPECT_FALSE(Work->SelfCheckOn());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_FALSE(Settings->ReadBool(QStringLiteral("Самопроверка"), QStringLiteral("Включена"), true))
        << "new works start as the student left it";
    ASSERT_TRUE(Work->SelfCheck) << "the name stays with the work";
    EXPECT_FALSE(Work->SelfCheck->Enabled);
    StopApp();

    ShownErrors.clear();
    StartWithSelfCheck(QStringLiteral("Включена=0\nОбязательна=1"));
    EXPECT_TRUE(Work->SelfCheckOn());
    EXPECT_TRUE(MainForm->miSelfCheck->isChecked());
    EXPECT_FALSE(MainForm->miSelfCheck->isEnabled());
}

// Without message pages the form comes straight after the previous step's page.
TEST_F(SelfCheckForm, WithoutMessagesTheFormFollowsThePreviousPage)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    RunAsUserAction([&] { MainForm->miShowStepMsg->trigger(); });
    ASSERT_FALSE(Work->ShowMessagesEnabled);
    Click(MainForm->btnNext);
    TEntryForm* form = MainForm->EntryView();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(Work->Reached, 1);
    EXPECT_FALSE(MainForm->btnNext->isEnabled());
    QTest::mouseClick(form->AnswerButton(), Qt::LeftButton);
    Click(MainForm->btnNext);
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->isVisible());
    // «Назад» from a form without an explanation goes to the step before.
    Click(MainForm->btnNext);
    ASSERT_TRUE(form->isVisible());
    Click(MainForm->btnBack);
    EXPECT_EQ(Work->Current, 2);
    EXPECT_TRUE(ViewForm->isVisible());
}

// Switched off before anything was asked or entered, the work is saved as a
// work without the self-check: no record after the tables.
TEST_F(SelfCheckForm, SwitchedOffAtOnceTheWorkHasNoRecord)
{
    WriteSelfCheckSettings(QStringLiteral("Включена=1"));
    StartApp();
    MainForm->show();
    AskStudentDialog = [](QWidget*, QString&, QString&) { return false; };   // no name given
    RunAsUserAction([&] { MainForm->NewWork(); });
    ASSERT_TRUE(Work->SelfCheckOn());
    RunAsUserAction([&] { MainForm->miSelfCheck->trigger(); });
    EXPECT_FALSE(Work->SelfCheck);
    Click(MainForm->btnNext);
    ClickVariant(0);
    const QByteArray bytes = Work->FileBytes();
    EXPECT_FALSE(bytes.contains("KALMSELF"));
}

// A work whose record is damaged opens without it, and the student is told.
TEST_F(SelfCheckForm, ADamagedRecordIsSaidAndTheWorkOpens)
{
    StartWithSelfCheck(QStringLiteral("Включена=1"));
    TEntryForm* form = OpenStep2Form();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->AnswerButton(), Qt::LeftButton);
    Click(MainForm->btnNext);
    QByteArray bytes = Work->FileBytes();
    const qsizetype tag = bytes.indexOf("KALMSELF");
    ASSERT_GT(tag, 0);
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x5a);   // the check sum no longer fits
    const QString path = AppDirPath + QStringLiteral("/повреждена.раб");
    WriteBytes(path, bytes);
    Work->Saved = true;
    OpenFileDialog = [path](QWidget*, const QString&, const QString&) { return path; };
    RunAsUserAction([&] { MainForm->OpenWork(); });
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].startsWith(QStringLiteral("Запись самопроверки в файле повреждена ("))) << ShownErrors[0].toStdString();
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->isVisible());
}

// As shipped, the self-check is off: the flow is as it always was, and no
// name is asked.
TEST_F(SelfCheckForm, OffByDefault)
{
    StartWithSelfCheck(QString());
    EXPECT_EQ(NameQuestions, 0);
    EXPECT_FALSE(Work->SelfCheck);
    EXPECT_FALSE(MainForm->miSelfCheck->isChecked());
    Click(MainForm->btnNext);
    Click(MainForm->btnNext);
    EXPECT_EQ(Work->Reached, 2);
    EXPECT_TRUE(ViewForm->isVisible());
}
