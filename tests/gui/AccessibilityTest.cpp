// What a screen reader finds in the program's windows: every painted control
// on screen is reachable from its window, with a name and a role it can say;
// the pictures that only illustrate a command are not found at all.
#include "gui/AboutBox.h"
#include "gui/MainWindow.h"
#include "gui/WelcomeWindow.h"
#include "controls/Accessible.h"
#include "controls/GradientButton.h"
#include "controls/LinkLabel.h"
#include "controls/PictureButton.h"
#include "controls/SlidingPanel.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "core/work/Work_Int_Unit.h"
#include "gui/TaskPanel.h"
#include "gui/TableEditor.h"
#include "gui/VariantChoice.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// qobject_cast also accepts derived classes, so a subclass of one of these four is checked without
// being named here. Ordinary Qt widgets such as line edits give false, and Faults passes over
// them.
bool IsPainted(const QWidget* w)
{
    return qobject_cast<const TPictureControl*>(w) || qobject_cast<const TGradientButton*>(w) || qobject_cast<const TLinkLabel*>(w)
        || qobject_cast<const TSlidingPanel*>(w);
}

// Builds the words that open a fault line: the class name, then the caption in «» for the three
// kinds tested here. Another painted widget, such as a sliding panel, is known by its class name
// alone.
QString Describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (const auto* b = qobject_cast<const TPictureButton*>(w))
        text += QStringLiteral(" «%1»").arg(b->Caption());
    else if (const auto* c = qobject_cast<const TGradientButton*>(w))
        text += QStringLiteral(" «%1»").arg(c->text());
    else if (const auto* l = qobject_cast<const TLinkLabel*>(w))
        text += QStringLiteral(" «%1»").arg(l->text());
    return text;
}

// The objects a reader can reach from the window, going down its tree.
QSet<QObject*> Reachable(QWidget* window)
{
    // Serves both as the result and as the guard against visiting an object twice, so the walk
    // ends even where two paths lead to the same object.
    QSet<QObject*> seen;
    // An explicit stack takes the place of recursion. If the window has no interface, this single
    // null entry is dropped below and the result is empty.
    std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(window)};
    while (!todo.empty()) {
        QAccessibleInterface* iface = todo.back();
        todo.pop_back();
        // A child may be null or may have no QObject behind it. Neither can be recorded in the
        // set, so such a branch is not followed further.
        if (!iface || !iface->object() || seen.contains(iface->object()))
            continue;
        // Recorded before its role is looked at: a list or table is itself reachable although its
        // contents are not walked.
        seen.insert(iface->object());
        // A list's or a table's items are no widgets.
        const QAccessible::Role role = iface->role();
        if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree)
            continue;
        for (int i = 0; i < iface->childCount(); ++i)
            todo.push_back(iface->child(i));
    }
    return seen;
}

// Starts the program afresh for the test, then offers the steps a state needs: UserAction to act,
// SettlePanels to wait for movement to end, and Faults to examine the window that results.
class AccessibilityTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        InstallAccessibility();   // as the program does, before its windows
        StartShippedApp(false);
        Program->FinishStartup();
    }

    // What a reader would miss in the window: each fault in words. count
    // takes the painted controls looked at.
    static QStringList Faults(QWidget* window, int& count)
    {
        // Only adds to count, so the caller has to set it to zero first.
        QStringList faults;
        // Collected once for the whole window, as one walk serves all the lookups in the loop.
        const QSet<QObject*> reachable = Reachable(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // isVisible() is also false when a parent is hidden, so the controls of a panel not
            // shown in this state are neither checked nor counted.
            if (!IsPainted(w) || !w->isVisible())
                continue;
            ++count;
            const QString what = Describe(w);
            // For a decoration the rule is reversed: being found is the fault. Its name and role
            // are not examined, but it has already been counted.
            if (IsDecoration(w)) {
                if (reachable.contains(w))
                    faults << what + QStringLiteral(": a decoration a reader still finds");
                continue;
            }
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            // The checks below use the interface, so a control without one gets this single fault
            // and is left.
            if (!iface) {
                faults << what + QStringLiteral(": nothing for a reader");
                continue;
            }
            // This check and the two after it are independent, so one control can add up to three
            // lines. A name made of spaces counts as none.
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                faults << what + QStringLiteral(": no name");
            // Client is the role Qt's QAccessibleWidget takes when it is given no other, so it
            // tells a reader nothing about the control.
            if (iface->role() == QAccessible::Client || iface->role() == QAccessible::NoRole)
                faults << what + QStringLiteral(": no role");
            if (!reachable.contains(w))
                faults << what + QStringLiteral(": not reachable from its window");
        }
        return faults;
    }

    // The second round of event processing handles what the action itself has posted. A failed
    // ASSERT leaves only this function: the calling lambda goes on to its own checks.
    void UserAction(const std::function<void()>& action)
    {
        RunAsUserAction(action);
        QCoreApplication::processEvents();
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    }

    // Events are handled first, so that a slide still waiting in the queue has begun before
    // Sliding() is asked. Each panel then gets up to 5 seconds, and the wait ends as soon as it
    // stands still.
    void SettlePanels()
    {
        QCoreApplication::processEvents();
        for (TToolPanel* p : MainForm->findChildren<TToolPanel*>())
            EXPECT_TRUE(QTest::qWaitFor([p] { return !p->Sliding(); }, 5000));
    }
};

// The task panel's steps as a reader hears them: the current one checked and
// said to be current, the steps not reached yet unavailable.
void ExpectSteps(const TTaskPanel* panel, TWorkInt* work, TIniFile* settings)
{
    // The loop indexes the buttons by step number, so a different size ends the check here. Steps
    // count from 1 and buttons from 0: step 2 is TaskButtons[1].
    ASSERT_EQ(panel->TaskButtons.size(), work->TaskCount);
    for (int i = 1; i <= work->TaskCount; ++i) {
        QAccessibleInterface* step = QAccessible::queryAccessibleInterface(panel->TaskButtons[i - 1]);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->text(QAccessible::Name), GetTaskName(settings, i)) << i;
        EXPECT_EQ(step->state().checked, i == work->Current) << i;
        EXPECT_EQ(step->text(QAccessible::Description).startsWith(QStringLiteral("текущий шаг")), i == work->Current)
            << i;
        // Unavailable as it is greyed on screen; a step beyond the next to reach always is.
        EXPECT_EQ(step->state().disabled, !panel->TaskButtons[i - 1]->isEnabled()) << i;
        // The comparison above only ties the reader's view to the button. This one fixes the state
        // itself for far steps: with Reached at 1, step 3 and later must be disabled, while step 2
        // may be either.
        if (i > work->Reached + 1)
            EXPECT_TRUE(step->state().disabled) << i;
    }
}

// Leads one running program through its windows and examines each in turn. The states are not
// independent: each Go continues from where the one before left the program, so their order cannot
// be changed.
TEST_F(AccessibilityTest, EveryPaintedControlHasANameAndARole)
{
    struct TState {
        const char* Name;
        std::function<QWidget*()> Go;
        // A lower bound that keeps a state from passing because nothing was on screen: a window
        // without painted controls would give no faults at all.
        int AtLeast;   // painted controls the state shows
    };
    const TState states[] = {
        {"welcome window", [this] {
             Program->ShowWelcome();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(StartForm));
             return static_cast<QWidget*>(StartForm);
         }, 8},
        {"variant choice", [this] {
             StartForm->hide();
             Program->ShowMainWindow();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(MainForm));
             UserAction([this] { MainForm->NewWork(); });
             UserAction([this] { MainForm->btnNext->click(); });
             EXPECT_TRUE(VarSelForm->Offering());
             return static_cast<QWidget*>(MainForm);
         }, 5},
        {"step 2 with the task panel", [this] {
             EXPECT_TRUE(ClickVariant(0));
             UserAction([this] { MainForm->btnNext->click(); });
             EXPECT_EQ(Work->Current, 2);
             EXPECT_TRUE(paForm->tpSteps->isVisible());
             ExpectSteps(paForm, Work, Settings);
             return static_cast<QWidget*>(MainForm);
         }, 12},
        {"step 1 again, pressed in the task panel", [this] {
             // value(0) gives a null pointer for an empty list where indexing would be invalid.
             // The null then ends as a failed expectation, and the press is skipped.
             QAccessibleInterface* first = QAccessible::queryAccessibleInterface(paForm->TaskButtons.value(0));
             EXPECT_NE(first, nullptr);
             if (first)
                 UserAction([first] { first->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); });
             EXPECT_EQ(Work->Current, 1);
             EXPECT_EQ(MainForm->laCap->text(), GetTaskName(Settings, 1));
             ExpectSteps(paForm, Work, Settings);
             return static_cast<QWidget*>(MainForm);
         }, 12},
        {"table editor", [this] {
             // The main window is returned below, so the editor is examined as part of it.
             UserAction([this] { MainForm->miTabEdit->trigger(); });
             SettlePanels();
             // Its fields are named by their labels.
             const std::pair<QLineEdit*, const char*> fields[] = {
                 {TabEditForm->edName, "Название"}, {TabEditForm->edN, "Столбцов"}, {TabEditForm->edM, "Строк"}};
             for (const auto& [field, label] : fields)
                 EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).trimmed(),
                           QString::fromUtf8(label));
             return static_cast<QWidget*>(MainForm);
         }, 6},
        {"about box", [this] {
             UserAction([this] { MainForm->miAbout->trigger(); });
             EXPECT_TRUE(QTest::qWaitForWindowExposed(About));
             EXPECT_EQ(QAccessible::queryAccessibleInterface(About)->text(QAccessible::Name), QStringLiteral("О программе"));
             return static_cast<QWidget*>(About);
         }, 3},
    };
    for (const TState& s : states) {
        QWidget* window = s.Go();
        // Ends the whole test, since there is nothing to examine and the later states build on
        // this one. The two expectations below let the remaining states run.
        ASSERT_NE(window, nullptr) << s.Name;
        int count = 0;
        const QStringList faults = Faults(window, count);
        EXPECT_TRUE(faults.isEmpty()) << s.Name << ":\n" << faults.join('\n').toStdString();
        EXPECT_GE(count, s.AtLeast) << s.Name;
    }
}

} // namespace
