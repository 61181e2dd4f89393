// Navigation of the real work object, headless: the screen is a recording one.
#include "NavWork.h"
#include "core/base/KalError.h"
#include "core/base/IniFile.h"
#include "core/tables/StepTable.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// New stands for Reset followed by ShowStep. Next takes arg as the number of presses and Open
// takes it as the step; Back ignores it. The last three flip a setting and call nothing on the
// work, so their rows show that the switch alone moves nothing.
enum Action { New, Next, Back, Open, MsgOff, MsgOn, NoVariant };

// One user action and what the work looks like afterwards. shown/computed
// list what happened during this action only ("V" = the variant choice ran).
struct NavRow {
    Action act;
    int arg;
    int cur, reached, msg;
    bool canNext, canBack, needsSave;
    const char* shown;
    const char* computed;
};

// The rows of a case run in order on one engine, so each builds on the state the row before it
// left. The messages field is the starting value of ShowMessagesEnabled.
struct NavCase {
    const char* name;
    bool messages;
    std::vector<NavRow> rows;
};

// Joins the entries that start at index from: {1, 2, 3} with from 1 gives "2,3". When from equals
// the size the result is empty, which is how a row says that nothing was recorded.
QString Join(const QList<int>& l, int from)
{
    QStringList s;
    for (int i = from; i < l.size(); ++i)
        s << QString::number(l[i]);
    return s.join(QLatin1Char(','));
}

// With messages on, a new step from 2 onwards takes two presses: the first shows its message and
// leaves Reached behind, the second computes it and raises Reached. Step 2 thus goes from reached
// 1, msg 2 to reached 2, msg -1. A step already reached shows its stored page in one press. In
// LastStepDisablesNext nine presses lead from step 1 to step 10, and the computed list ends at 9.
const NavCase NavCases[] = {
    {"MessagesOn", true, {
        {New, 0, 1, 0, 1, true, false, false, "", ""},          // step 1's message page
        {Next, 1, 1, 1, -1, true, false, false, "1", "V"},       // variant chosen, its page
        {Next, 1, 2, 1, 2, true, true, true, "", ""},            // step 2's message page
        {Next, 1, 2, 2, -1, true, true, true, "2", "2"},         // step 2 computed
        {Next, 1, 3, 2, 3, true, true, true, "", ""},
        {Next, 1, 3, 3, -1, true, true, true, "3", "3"},
        {Back, 1, 2, 3, -1, true, true, true, "2", ""},          // stored result, no message
        {Next, 1, 3, 3, -1, true, true, true, "3", ""},          // stored result again
        {Open, 5, 3, 3, -1, true, true, true, "", ""},           // above Reached: nothing
        {Open, 1, 1, 3, -1, true, false, false, "1", ""},        // variant page, no new choice
        {Back, 1, 1, 3, -1, true, false, false, "", ""},         // nothing before step 1
    }},
    {"MessagesOff", false, {
        {New, 0, 1, 1, -1, true, false, false, "1", "V"},        // the choice starts at once
        {Next, 1, 2, 2, -1, true, true, true, "2", "2"},         // straight to the computation
        {Next, 1, 3, 3, -1, true, true, true, "3", "3"},
        {Back, 1, 2, 3, -1, true, true, true, "2", ""},
        {Back, 1, 1, 3, -1, true, false, false, "1", ""},
    }},
    {"LastStepDisablesNext", false, {
        {New, 0, 1, 1, -1, true, false, false, "1", "V"},
        {Next, 9, 10, 10, -1, false, true, true, "2,3,4,5,6,7,8,9,10", "2,3,4,5,6,7,8,9"}, // 10 computes nothing
        {Next, 1, 10, 10, -1, false, true, true, "10", ""},     // stays, no recomputation
    }},
    {"NoVariantChosen", false, {
        {NoVariant, 0, -1, -1, -1, true, false, false, "", ""},
        {New, 0, 1, 0, -1, false, false, false, "1", "V"},       // step 1 stays not completed
    }},
    {"MessagesSwitchedOffOnMessagePage", true, {
        {New, 0, 1, 0, 1, true, false, false, "", ""},
        {Next, 1, 1, 1, -1, true, false, false, "1", "V"},
        {Next, 1, 2, 1, 2, true, true, true, "", ""},
        {MsgOff, 0, 2, 1, 2, true, true, true, "", ""},
        {Next, 1, 2, 1, 2, true, true, true, "", ""},            // Next changes nothing
        {Next, 1, 2, 1, 2, true, true, true, "", ""},
        {Back, 1, 1, 1, -1, true, false, false, "1", ""},        // Back still works
        {MsgOn, 0, 1, 1, -1, true, false, false, "", ""},
        {Next, 1, 2, 1, 2, true, true, true, "", ""},            // the message again
    }},
};

class Navigation : public HeadlessEngine, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, FollowsTheWizardRules)
{
    StartEngine();
    const NavCase& c = GetParam();
    Work->ShowMessagesEnabled = c.messages;
    TNavWork* w = Nav();
    int row = 0;
    for (const NavRow& r : c.rows) {
        SCOPED_TRACE(testing::Message() << c.name << " row " << row++);
        // The recording lists grow over the whole case, so their sizes before the action mark
        // where this row's entries begin.
        const int shownBefore = w->Shown.size();
        const int computedBefore = w->Computed.size();
        const int choicesBefore = w->VariantChoices;
        switch (r.act) {
        case New: w->Reset(); w->ShowStep(); break;
        case Next: for (int i = 0; i < r.arg; ++i) w->GoNext(); break;
        case Back: w->GoBack(); break;
        case Open: w->OpenStep(r.arg); break;
        case MsgOff: Work->ShowMessagesEnabled = false; break;
        case MsgOn: Work->ShowMessagesEnabled = true; break;
        case NoVariant: w->VariantAnswer = false; break;
        }
        EXPECT_EQ(w->Current, r.cur);
        EXPECT_EQ(w->Reached, r.reached);
        EXPECT_EQ(Work->ShownMessageStep, r.msg);
        EXPECT_EQ(w->CanGoNext(), r.canNext);
        EXPECT_EQ(w->CanGoBack(), r.canBack);
        EXPECT_EQ(w->NeedsSave(), r.needsSave);
        EXPECT_EQ(Join(w->Shown, shownBefore), QString::fromUtf8(r.shown));
        QString computed = Join(w->Computed, computedBefore);
        if (w->VariantChoices > choicesBefore)
            computed = QStringLiteral("V") + computed;
        EXPECT_EQ(computed, QString::fromUtf8(r.computed));
        if (r.msg > 0 && r.act != MsgOff)
            EXPECT_TRUE(Scr.PageShown) << "the message page is not on screen";
        // Before the first New, Current is -1 and cannot index Tables.
        if (r.cur >= 1)
            EXPECT_EQ(w->CurrentTable, w->Tables[r.cur]);
    }
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Navigation, ::testing::ValuesIn(NavCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WorkState : public HeadlessEngine {};

// The caption is set when the variant is chosen and stays through the next step. Reset takes back
// the position but keeps the variant's name and its table, so the data outlives a restart of the
// navigation.
TEST_F(WorkState, CaptionTakesTheVariantWithTheChoice)
{
    StartEngine();
    Work->ShowMessagesEnabled = false;
    TNavWork* w = Nav();
    w->Reset();
    w->ShowStep();   // this screen chooses the first variant at once
    EXPECT_EQ(Scr.MainCaption, QStringLiteral("Кальмира : Вариант 1"));
    w->GoNext();
    EXPECT_EQ(Scr.MainCaption, QStringLiteral("Кальмира : Вариант 1"));
    w->Reset();
    EXPECT_EQ(w->VariantName, QStringLiteral("Вариант 1"));
    EXPECT_EQ(w->Current, -1);
    EXPECT_EQ(w->Reached, -1);
    EXPECT_TRUE(w->Saved);
    EXPECT_EQ(w->Tables[1]->ColCount, 5) << "Reset must keep the tables";
}

TEST_F(WorkState, SetStepIgnoresStepsOutsideTheCount)
{
    StartEngine();
    TNavWork* w = Nav();
    for (int n : {-1, 11}) {
        w->SetStep(n);
        EXPECT_EQ(w->Current, -1) << n;
        EXPECT_EQ(w->Reached, -1) << n;
    }
    // A jump straight to step 4 puts Reached at 3, one behind Current, until MarkReached raises it
    // to 4.
    w->SetStep(4);
    EXPECT_EQ(w->Current, 4);
    EXPECT_EQ(w->Reached, 3) << "every step before a current one counts as completed";
    EXPECT_EQ(w->CurrentTable, w->Tables[4]);
    w->MarkReached();
    EXPECT_EQ(w->Reached, 4);
    w->SetStep(2);
    w->MarkReached();
    EXPECT_EQ(w->Reached, 4) << "MarkReached behind Reached changes nothing";
}

// Settings that name more steps than there are tables are limited to ten.
TEST(StepCount, AboveTenIsLimitedToTen)
{
    // The constructor and Reset take the count of steps, LoadSettings the count of tasks. With 7
    // and 3, TaskCount is 7, then 3, then 7 again after Reset. Counts above ten are cut to 10; a
    // negative or absent one gives 0.
    struct Case { const char* ini; int afterReset; int afterLoadSettings; };
    const Case cases[] = {
        {"[Количество шагов]\r\nКоличество Шагов=12\r\n[Задания]\r\nКоличество заданий=15\r\n", 10, 10},
        {"[Количество шагов]\r\nКоличество Шагов=7\r\n[Задания]\r\nКоличество заданий=3\r\n", 7, 3},
        {"[Количество шагов]\r\nКоличество Шагов=-4\r\n", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/k.ini");
        WriteBytes(ini, ToCp1251(QString::fromUtf8(c.ini)));
        TWorkSession session(dir.path(), ini, {});
        TIniFile& settings = session.Settings();
        {
            TWorkInt w(&session);
            EXPECT_EQ(w.TaskCount, c.afterReset) << c.ini;
            w.LoadSettings(&settings);
            EXPECT_EQ(w.TaskCount, c.afterLoadSettings) << c.ini;
            w.Reset();
            EXPECT_EQ(w.TaskCount, c.afterReset) << c.ini;
            w.SetStep(11);
            EXPECT_EQ(w.Current, -1);
        }
    }
}

} // namespace

namespace {

class ResultPages : public HeadlessEngine {
protected:
    QString TempPage() const { return FromCp1251(ReadBytes(MessagesPath() + QStringLiteral("/Temp.htm"))); }
};

TEST_F(ResultPages, VariantPageListsTheTableRowByRow)
{
    StartEngine();
    Work->ShowMessagesEnabled = false;
    Nav()->Reset();
    Nav()->ShowStep();   // the choice fills 5 x 11 cells with column * 100 + row
    const QString page = TempPage();
    // The variant name, column count and row count fill the first three ~!VAL marks of the
    // template in turn; the fourth, inside the table, takes the cells.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html>Вариант 1 5 11<table>"))) << page.left(60).toStdString();
    QList<int> cells;
    // The pattern includes the line break and the four spaces before each cell, so a change of the
    // page's layout also makes the test fail.
    static const QRegularExpression cell(QStringLiteral("\r\n    <td>(\\d+)</td>"));
    for (auto it = cell.globalMatch(page); it.hasNext();)
        cells << it.next().captured(1).toInt();
    // After the five header numbers come 55 cells, row by row: 101, 201, 301, 401, 501, then 102
    // and so on.
    QList<int> expected = {1, 2, 3, 4, 5};   // the numbered header
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 5; ++c)
            expected << c * 100 + r;
    EXPECT_EQ(cells, expected);
    EXPECT_TRUE(page.endsWith(QStringLiteral("</table></html>")));
    EXPECT_TRUE(Scr.PageShown);
    EXPECT_EQ(Scr.PagePath, MessagesPath() + QStringLiteral("/Temp.htm"));
}

// A result page starts from the no-results page with the task's name; when
// the step's own template is missing, that is what stays on screen, with the
// error naming the template.
TEST_F(ResultPages, OtherStepsGetTheNoResultsPageWithTheTaskName)
{
    StartEngine(QStringLiteral("[Название Задачи]\r\nЗадача №7=Уравнение\r\n[Подсказака Задачи]\r\nЗадача №7=Смотрите\r\n"));
    // Pretends that a message page is on screen, so that its clearing to -1 can be seen.
    Work->ShownMessageStep = 3;
    try {
        Nav()->ShowResults(7);
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("~Уравнение.htm"))) << e.Message.toStdString();
    }
    // What follows was already done when the error was raised: the message mark is cleared, the
    // page is written and shown, and the caption and help text are set.
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_EQ(TempPage(), QStringLiteral("<html>Уравнение</html>"));
    EXPECT_TRUE(Scr.PageShown);
    EXPECT_EQ(Scr.Caption, QStringLiteral("Уравнение"));
    EXPECT_EQ(Scr.HelpText, QStringLiteral("Смотрите"));
}

} // namespace

namespace {

// The one decision "what does «Далее» do now", read off the state alone.
TEST(NextAction, FollowsTheStateOfTheWork)
{
    struct Case {
        const char* what;
        int current, reached, shown;
        bool messages;
        TStepAction::Kind kind;
        int step;
    };
    // Reached decides between a stored page and new work. With Current 3 and Reached 6, step 4 is
    // already completed and gives its page even with messages on. With Current 1 and Reached 1,
    // step 2 is new and gives its message, or its computation when messages are off. At the end
    // there is no step 11, so a completed step 10 gives its own page again.
    const Case cases[] = {
        {"new work, messages on: step 1's message", -1, -1, -1, true, TStepAction::Message, 1},
        {"new work, messages off: the variant choice", -1, -1, -1, false, TStepAction::ChooseVariant, 1},
        {"step 1's message on screen: the variant choice", 1, 0, 1, true, TStepAction::ChooseVariant, 1},
        {"variant chosen: step 2's message", 1, 1, -1, true, TStepAction::Message, 2},
        {"step 2's message on screen: its computation", 2, 1, 2, true, TStepAction::Compute, 2},
        {"variant chosen, messages off: step 2 computed", 1, 1, -1, false, TStepAction::Compute, 2},
        {"back on a completed step: the next page as stored", 3, 6, -1, true, TStepAction::Page, 4},
        {"step 9 done: step 10 (no computation of its own)", 9, 9, -1, false, TStepAction::Compute, 10},
        {"the last step: its page again", 10, 10, -1, true, TStepAction::Page, 10},
        {"a message left on screen after switching messages off", 4, 3, 4, false, TStepAction::Nothing, 4},
    };
    for (const Case& c : cases) {
        TWorkInt w;
        w.TaskCount = 10;
        w.Current = c.current;
        w.Reached = c.reached;
        w.ShownMessageStep = c.shown;
        w.ShowMessagesEnabled = c.messages;
        EXPECT_EQ(w.NextAction(), (TStepAction{c.kind, c.step})) << c.what;
    }
}

} // namespace

// With the self-check on, a step with an entry waits for its form: nothing is
// computed and «Далее» stays off until the form is done (right, or the answer
// shown), and no page is laid out ahead for it. Step 7 has no entry.
TEST_F(WorkState, StepsWithAnEntryWaitForTheirForm)
{
    StartEngine(QStringLiteral("[Самопроверка]\r\nВключена=1\r\n"));
    TNavWork* w = Nav();
    w->ShowMessagesEnabled = false;
    w->Reset();
    ASSERT_TRUE(w->SelfCheckOn());
    w->ShowStep();
    ASSERT_EQ(w->Reached, 1);
    for (int step = 2; step <= 10; ++step) {
        const qsizetype computed = w->Computed.size();
        Experiment::TResultPage ahead;
        // Asked while the step before is still current, so the answer is about this step; true
        // means that its page could be laid out ahead.
        EXPECT_EQ(w->PredictNextPage(ahead), step == 7) << step;
        w->GoNext();
        EXPECT_EQ(w->Current, step);
        if (step == 7) {
            EXPECT_FALSE(Scr.Entries.contains(7));
            EXPECT_EQ(w->Reached, 7);
            continue;
        }
        EXPECT_EQ(Scr.Entries.last(), step);
        EXPECT_EQ(w->Reached, step - 1) << step;
        EXPECT_EQ(w->Computed.size(), computed) << step;
        EXPECT_FALSE(w->CanGoNext()) << step;
        // A wrong answer is recorded as an attempt but does not release the step.
        w->NoteEntryChecked(step, {1, 2}, false);
        EXPECT_FALSE(w->CanGoNext()) << step;
        if (step % 2 == 0)
            w->NoteEntryChecked(step, {3, 4}, true);
        else
            w->NoteAnswerShown(step);
        EXPECT_TRUE(w->CanGoNext()) << step;
        w->GoNext();
        EXPECT_EQ(w->Reached, step) << step;
        EXPECT_EQ(w->Shown.last(), step);
    }
    const TSelfCheckRecord& r = *w->SelfCheck;
    EXPECT_EQ(r.Steps.size(), 8);
    // Step 2 was checked twice and keeps the values of the last check; step 3 was checked once and
    // keeps its wrong values.
    EXPECT_EQ(r.Steps[2], (TSelfCheckStep{2, false, false, true, {3, 4}}));
    EXPECT_EQ(r.Steps[3], (TSelfCheckStep{1, false, true, true, {1, 2}}));   // the answers of 3, 5 and 9 shown
    // The first check of each step was wrong, so none of the eight counts as right at the first
    // try.
    EXPECT_EQ(r.Summary(), QStringLiteral("самопроверка: 0 из 8 с первой попытки, ответов показано 3"));
    // A done step keeps how it went.
    w->NoteEntryChecked(2, {5}, true);
    w->NoteAnswerShown(2);
    // The count stays 2 and the values stay {3, 4}: neither the late check with {5} nor the late
    // showing of the answer is recorded.
    EXPECT_EQ(r.Steps[2], (TSelfCheckStep{2, false, false, true, {3, 4}}));
}

// A screen that shows no form, and the self-check off: computed at once.
TEST_F(WorkState, WithoutAFormTheStepIsComputedAtOnce)
{
    StartEngine(QStringLiteral("[Самопроверка]\r\nВключена=1\r\n"));
    TNavWork* w = Nav();
    w->ShowMessagesEnabled = false;
    // AskEntry is still called and noted, but its false tells the work that no form is coming, so
    // the step is computed within the same GoNext.
    Scr.EntryShown = false;
    w->Reset();
    w->ShowStep();
    w->GoNext();
    EXPECT_EQ(Scr.Entries, QList<int>{2});
    EXPECT_EQ(w->Reached, 2);
    w->SetSelfCheckEnabled(false);
    EXPECT_FALSE(w->SelfCheck) << "an empty record goes with the mode";
    w->GoNext();
    // The list has not grown: with the mode off the screen is not even asked.
    EXPECT_EQ(Scr.Entries, QList<int>{2});
    EXPECT_EQ(w->Reached, 3);
}
