// What a screen reader learns of each painted control: its role, its name,
// its state, and that its "press" does what a click does.
#include "ControlsTestUtil.h"
#include "controls/Accessible.h"
#include "controls/GradientButton.h"
#include "controls/LinkLabel.h"
#include "controls/PictureButton.h"
#include "controls/SlidingPanel.h"
#include "controls/ToolPanel.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// The control made on host; clicks counts what a click on it does.
using TMake = std::function<QWidget*(QWidget* host, int& clicks)>;

// Each OnClick signal adds one to the caller's counter, which must still exist whenever the
// control is clicked.
TPictureButton* Button(QWidget* host, int& clicks, const QString& caption)
{
    auto* b = new TPictureButton(host);
    b->SetCaption(caption);
    b->setGeometry(10, 10, 200, 30);
    QObject::connect(b, &TPictureControl::OnClick, host, [&clicks] { ++clicks; });
    return b;
}

// One control and what its accessible interface must report. ClicksPerPress also says whether a
// press is offered: 1 means offered and clicking once, 0 means present but without effect.
struct TCase {
    const char* Kind;
    TMake Make;
    QAccessible::Role Role;
    const char* Name;
    const char* Description;
    bool Disabled;
    bool Checked;
    int ClicksPerPress;   // -1: nothing to press
};

// Make builds a fresh control for each test, so no state passes from one row to the next.
const TCase Cases[] = {
    {"image button with a hint", [](QWidget* h, int& n) {
         TPictureButton* b = Button(h, n, QStringLiteral("Завершить работу"));
         // The status tip is expected back as the description, while the name comes from the
         // caption.
         b->setStatusTip(QStringLiteral("Если хотите выйти из программы, то нажмите эту кнопку"));
         return b;
     },
     QAccessible::Button, "Завершить работу", "Если хотите выйти из программы, то нажмите эту кнопку", false, false, 1},
    {"step not reached yet", [](QWidget* h, int& n) {
         TPictureButton* b = Button(h, n, QStringLiteral("Критерий Кохрена"));
         // A disabled button must not offer a press, and neither a click nor a forced press may
         // reach the counter.
         b->setEnabled(false);
         return b;
     },
     QAccessible::Button, "Критерий Кохрена", "", true, false, 0},
    {"current step", [](QWidget* h, int& n) {
         TPictureButton* b = Button(h, n, QStringLiteral("Выбор варианта"));
         // The note about the current step comes first and the tool tip follows it, giving
         // "текущий шаг. Выбор варианта из списка". Being current is also reported as the checked
         // state.
         b->setToolTip(QStringLiteral("Выбор варианта из списка"));
         SetAccessibleCurrent(b, true);
         return b;
     },
     QAccessible::Button, "Выбор варианта", "текущий шаг. Выбор варианта из списка", false, true, 1},
    {"step no longer current", [](QWidget* h, int& n) {
         TPictureButton* b = Button(h, n, QStringLiteral("Выбор варианта"));
         SetAccessibleCurrent(b, true);
         // Clearing the mark must leave nothing behind: the checked state is off again and the
         // description is empty.
         SetAccessibleCurrent(b, false);
         return b;
     },
     QAccessible::Button, "Выбор варианта", "", false, false, 1},
    {"tool panel's caption bar", [](QWidget* h, int& n) {
         auto* p = new TToolPanel(h);
         // The dashes and spaces around the caption are decoration, and the expected name is plain
         // "Задачи".
         p->SetCaption(QStringLiteral("- Задачи -"));
         p->setGeometry(10, 10, 160, 100);
         QObject::connect(p->CaptionButton(), &TPictureControl::OnClick, h, [&n] { ++n; });
         // The control under test is the bar inside the panel, so the panel's own role does not
         // matter here.
         return p->CaptionButton();
     },
     QAccessible::Button, "Задачи", "", false, false, 1},
    {"tool panel", [](QWidget* h, int&) {
         auto* p = new TToolPanel(h);
         // The trailing space is deliberate input: the expected name has none.
         p->SetCaption(QStringLiteral("Информация "));
         p->setGeometry(10, 10, 160, 100);
         return p;
     },
     QAccessible::Grouping, "Информация", "", false, false, -1},
    {"sliding panel", [](QWidget* h, int&) {
         auto* p = new TSlidingPanel(h);
         // This panel is given no caption, so its name is set directly.
         p->setAccessibleName(QStringLiteral("О программе"));
         p->setGeometry(10, 10, 160, 100);
         return p;
     },
     QAccessible::Grouping, "О программе", "", false, false, -1},
    {"hover label opening a link", [](QWidget* h, int& n) {
         auto* l = new TLinkLabel(h);
         l->setText(QStringLiteral("Кафедра САПР ТП"));
         // The hand cursor and the open mouse input set this label apart from the next one, which
         // has the same text but must be read as static text without a press.
         l->setCursor(Qt::PointingHandCursor);
         l->setGeometry(10, 10, 150, 20);
         QObject::connect(l, &TLinkLabel::OnClick, h, [&n] { ++n; });
         return l;
     },
     QAccessible::Link, "Кафедра САПР ТП", "", false, false, 1},
    {"hover label with nothing to open", [](QWidget* h, int& n) {
         auto* l = new TLinkLabel(h);
         l->setText(QStringLiteral("Кафедра САПР ТП"));
         l->setAttribute(Qt::WA_TransparentForMouseEvents);
         l->setGeometry(10, 10, 150, 20);
         QObject::connect(l, &TLinkLabel::OnClick, h, [&n] { ++n; });
         return l;
     },
     QAccessible::StaticText, "Кафедра САПР ТП", "", false, false, -1},
    {"gradient button", [](QWidget* h, int& n) {
         auto* b = new TGradientButton(QStringLiteral("Далее"), h);
         b->setGeometry(10, 10, 90, 25);
         QObject::connect(b, &QPushButton::clicked, h, [&n] { ++n; });
         return b;
     },
     QAccessible::Button, "Далее", "", false, false, 1},
};

// GoogleTest finds this by argument lookup and prints the row's kind in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Kind; }

class AccessibleTest : public ::testing::TestWithParam<TCase> {
protected:
    // Runs before each test body, so the program's accessibility support is in place before a
    // control is first queried.
    void SetUp() override { InstallAccessibility(); }
};

// A left click in the middle of w, as the window system delivers it.
void Click(QWidget* w)
{
    // The events go straight to the widget and skip the window system's hit test. QWidget itself
    // drops mouse events while disabled, which is why the row with 0 clicks stays at 0.
    const QPoint at = w->rect().center();
    SendMouse(w, QEvent::MouseButtonPress, at);
    SendMouse(w, QEvent::MouseButtonRelease, at);
}

TEST_P(AccessibleTest, RoleNameStateAndPress)
{
    const TCase& c = GetParam();
    QWidget host;
    host.resize(300, 200);
    int clicks = 0;
    QWidget* w = c.Make(&host, clicks);
    // The host must be shown before the states are read, since a child of a hidden window would be
    // reported as invisible.
    host.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.Role);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.Name));
    EXPECT_EQ(iface->text(QAccessible::Description), QString::fromUtf8(c.Description));
    EXPECT_EQ(iface->state().disabled, c.Disabled);
    EXPECT_EQ(iface->state().checked, c.Checked);
    EXPECT_FALSE(iface->state().invisible);
    // Readers find it among its parent's children.
    ASSERT_NE(iface->parent(), nullptr);
    // indexOfChild gives -1 for a child its parent does not list, and a reader walking the tree
    // from the top would then miss the control.
    EXPECT_GE(iface->parent()->indexOfChild(iface), 0);

    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    const bool offered = actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    // Both 0 and -1 expect no press among the action names. They differ only in what follows.
    EXPECT_EQ(offered, c.ClicksPerPress > 0);
    // Rows with -1 end here: they have no click counter worth checking.
    if (c.ClicksPerPress < 0)
        return;
    Click(w);
    EXPECT_EQ(clicks, c.ClicksPerPress) << "a click";
    // Starting again from zero lets the press be counted apart from the click before it.
    clicks = 0;
    // Also carried out for the row with 0, where the action was not offered: asking for it anyway
    // must do nothing.
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Qt's push button shows itself pressed for a moment before its click.
    if (c.ClicksPerPress > 0)
        (void)QTest::qWaitFor([&clicks] { return clicks > 0; }, 5000);
    EXPECT_EQ(clicks, c.ClicksPerPress) << "a press";
}

INSTANTIATE_TEST_SUITE_P(Controls, AccessibleTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "tool panel's caption bar" becomes
                             // "tool_panel_s_caption_bar". Kinds must stay distinct after the
                             // replacement, because duplicate names are rejected.
                             std::string name = info.param.Kind;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The caption bar tells whether its panel is rolled out, and a press rolls
// it up as a click does.
TEST(AccessiblePanelTest, CaptionBarSaysRolledOutOrUp)
{
    // A plain TEST has no fixture to do this, so it is called here.
    InstallAccessibility();
    QWidget host;
    host.resize(300, 200);
    auto* p = new TToolPanel(&host);
    p->SetCaption(QStringLiteral("- Задачи -"));
    p->setGeometry(10, 10, 160, 100);
    host.show();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(p->CaptionButton());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->state().expandable);
    EXPECT_TRUE(bar->state().expanded);
    EXPECT_FALSE(bar->state().collapsed);
    bar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Checked without waiting: the panel must count as rolled up as soon as the press returns. The
    // same interface is then read again, so its state has to follow the panel and not be
    // remembered from the first query.
    EXPECT_TRUE(p->Hiding());
    EXPECT_FALSE(bar->state().expanded);
    EXPECT_TRUE(bar->state().collapsed);
}

// A picture beside the command it illustrates is left out: the command is
// heard once, and nothing is heard as an unnamed image.
TEST(AccessibleDecorationTest, PictureBesideItsCommandIsLeftOut)
{
    InstallAccessibility();
    QWidget host;
    host.resize(300, 100);
    auto* picture = new TPictureControl(&host);
    picture->setGeometry(0, 0, 52, 52);
    SetDecoration(picture);
    auto* command = new TPictureButton(&host);
    command->SetCaption(QStringLiteral("Открыть сохранённую работу"));
    command->setGeometry(60, 10, 230, 30);
    host.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    QStringList heard;
    // The names are gathered in child order. A picture that was still listed would add an entry of
    // its own, and the comparison with a single name would fail.
    for (int i = 0; i < window->childCount(); ++i)
        heard << window->child(i)->text(QAccessible::Name);
    EXPECT_EQ(heard, QStringList{QStringLiteral("Открыть сохранённую работу")});
    // The point (20, 20) lies inside the 52 by 52 picture and outside the button, which starts at
    // x = 60. Looking up by screen position must find nothing there, just as walking the children
    // does.
    EXPECT_EQ(window->childAt(picture->mapToGlobal(QPoint(20, 20)).x(), picture->mapToGlobal(QPoint(20, 20)).y()),
              nullptr);
}

} // namespace
