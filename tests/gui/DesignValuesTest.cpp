// The values the design gives the main window and the program's own
// controls: colours, fonts, texts, hints, order and the states they start
// in. Sizes and places are left to the layouts; whether text fits them is
// test_fit's.
#include "gui/MainWindow.h"
#include "controls/GradientButton.h"
#include "controls/Colors.h"
#include "controls/LinkLabel.h"
#include "controls/PictureButton.h"
#include "controls/PictureControl.h"
#include "controls/SlidingPanel.h"
#include "controls/ToolPanel.h"
#include "common/TestUtil.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the table compares: each value as a short text.
QString Hex(quint32 colour)
{
    // Six digits is a minimum width, not a limit: 0xFFFF becomes "00FFFF", while a value that
    // needs eight digits keeps them all, as FF000014 in the table does.
    return QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
}

// Decimal parts in the order red, green, blue. Alpha is left out, so two colours that differ only
// in opacity give the same text.
QString Rgb(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString Yes(bool v)
{
    return v ? QStringLiteral("yes") : QStringLiteral("no");
}

// The font as the window asks for it (the family may be a stand-in on screen).
QString Font(const QFont& f)
{
    // Only the pixel size is read. Qt returns -1 for a font set in points, so such a font shows up
    // as "-1px" and fails its row.
    return QStringLiteral("%1 %2px%3").arg(f.family()).arg(f.pixelSize()).arg(f.bold() ? QStringLiteral(" bold") : QString());
}

// Tests the flags in a fixed order, so the text does not depend on how they were combined.
// Qt::AlignCenter sets both centre bits and gives "hcenter|vcenter"; no flags at all give an empty
// text.
QString Align(Qt::Alignment a)
{
    QStringList parts;
    if (a & Qt::AlignLeft)
        parts << QStringLiteral("left");
    if (a & Qt::AlignRight)
        parts << QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        parts << QStringLiteral("hcenter");
    if (a & Qt::AlignTop)
        parts << QStringLiteral("top");
    if (a & Qt::AlignBottom)
        parts << QStringLiteral("bottom");
    if (a & Qt::AlignVCenter)
        parts << QStringLiteral("vcenter");
    return parts.join(QLatin1Char('|'));
}

// Tells only the pointing hand from the rest, which is all the rows ask about.
QString Cursor(const QWidget* w)
{
    return w->cursor().shape() == Qt::PointingHandCursor ? QStringLiteral("hand") : QStringLiteral("other");
}

// A side without a name here comes out as its number, so a failed row still shows which value the
// control had.
QString Side(TSides s)
{
    switch (s) {
    case sTop: return QStringLiteral("top");
    case sTopLeft: return QStringLiteral("top-left");
    default: return QString::number(int(s));
    }
}

// Falls back to the number for the same reason as Side.
QString Layout(TButtonLayout l)
{
    switch (l) {
    case blGlyphLeft: return QStringLiteral("picture left");
    case blGlyphRight: return QStringLiteral("picture right");
    default: return QString::number(int(l));
    }
}

// The main window as the program makes it, and each control as made.
struct TDesign {
    // Taken from the fixture, which has already started the program when the struct is filled.
    TMainWindow* Main;
    // This and the controls below are bare pointers: the struct owns nothing, and the widget they
    // are created on deletes them.
    TGradientButton* CoolBtn;
    TLinkLabel* HLabel;
    TPictureControl* Images;
    TPictureButton* ImButton;
    TToolPanel* ToolPanel;
    TSlidingPanel* SPanel;
};

// One row of the comparison. Actual is called only when the test reaches the row, not when the
// table is built, so a row sees whatever earlier rows have done to the window.
struct TDesignValue {
    std::string What;
    std::function<QString(const TDesign&)> Actual;
    const char* Expected;
};

// The step buttons' common look, for both.
void StepButtonRows(std::vector<TDesignValue>& rows, const char* name, TGradientButton* TMainWindow::*button)
{
    // Makes a full row from a reader that knows only the button. The stored lambda copies button
    // and actual because it runs after this function has returned; the member pointer then picks
    // the button from the window under test. For "«Далее»" and "cursor" the label is "«Далее»:
    // cursor".
    auto row = [&](const char* what, std::function<QString(TGradientButton*)> actual, const char* expected) {
        rows.push_back({std::string(name) + ": " + what,
                        [button, actual](const TDesign& d) { return actual(d.Main->*button); }, expected});
    };
    // Has to be read before the table's last row, which calls ShowStepButtons.
    row("hidden at start", [](TGradientButton* b) { return Yes(b->isHidden()); }, "yes");
    row("enabled at start", [](TGradientButton* b) { return Yes(b->isEnabled()); }, "no");
    row("cursor", [](TGradientButton* b) { return Cursor(b); }, "hand");
    row("Color_1", [](TGradientButton* b) { return Hex(b->Color_1()); }, "C0C0C0");
    row("Color_2", [](TGradientButton* b) { return Hex(b->Color_2()); }, "FFFFFF");
    row("sh_Bord", [](TGradientButton* b) { return QString::number(b->sh_Bord()); }, "10");
    row("sh_Cent", [](TGradientButton* b) { return QString::number(b->sh_Cent()); }, "50");
    row("Rise", [](TGradientButton* b) { return QString::number(b->Rise()); }, "1");
    row("vertical", [](TGradientButton* b) { return Yes(b->Vertical()); }, "no");
}

// Puts the table together in the order it will be run: the window's own rows, the rows shared by
// the two step buttons, the fresh controls, and finally the one row that changes the window.
std::vector<TDesignValue> DesignTable()
{
    // Most rows read a property. The left panel's colour is instead taken from a rendered picture
    // of the panel, at pixel (2, 2), so it checks what is painted and not what a palette says.
    std::vector<TDesignValue> rows = {
        {"main window: title", [](const TDesign& d) { return d.Main->windowTitle(); }, "Кальмира"},
        {"left panel: colour (drawn)",
         [](const TDesign& d) { return Rgb(d.Main->paLeft->grab().toImage().pixelColor(2, 2)); }, "0,0,147"},
        {"help text: hidden at start", [](const TDesign& d) { return Yes(d.Main->laHelp->isHidden()); }, "yes"},
        {"help text: word wrap", [](const TDesign& d) { return Yes(d.Main->laHelp->wordWrap()); }, "yes"},
        {"help text: alignment", [](const TDesign& d) { return Align(d.Main->laHelp->alignment()); }, "hcenter|vcenter"},
        {"help text: font", [](const TDesign& d) { return Font(d.Main->laHelp->font()); }, "MS Sans Serif 13px bold"},
        {"help text: colour",
         [](const TDesign& d) { return Rgb(d.Main->laHelp->palette().color(QPalette::WindowText)); }, "255,255,255"},
        {"caption bar: hidden at start", [](const TDesign& d) { return Yes(d.Main->paCap->isHidden()); }, "yes"},
        {"caption: text at start", [](const TDesign& d) { return d.Main->laCap->text(); }, "Заголовок"},
        {"caption: font", [](const TDesign& d) { return Font(d.Main->laCap->font()); }, "Tahoma 13px bold"},
        {"button bar: hidden at start", [](const TDesign& d) { return Yes(d.Main->paBtn->isHidden()); }, "yes"},
        {"«Далее»: text", [](const TDesign& d) { return d.Main->btnNext->text(); }, "Далее"},
        {"«Далее»: hint", [](const TDesign& d) { return d.Main->btnNext->toolTip(); }, "Следующий шаг"},
        {"«Далее»: default button", [](const TDesign& d) { return Yes(d.Main->btnNext->isDefault()); }, "yes"},
        {"«Назад»: text", [](const TDesign& d) { return d.Main->btnBack->text(); }, "Назад"},
        {"«Назад»: hint", [](const TDesign& d) { return d.Main->btnBack->toolTip(); }, "Предыдущий шаг"},
        {"«Назад»: default button", [](const TDesign& d) { return Yes(d.Main->btnBack->isDefault()); }, "no"},
    };
    // The same nine checks run for both buttons; only the label and the member pointer differ.
    // What sets the two apart, such as the text, the hint and the default state, has its own rows
    // above.
    StepButtonRows(rows, "«Далее»", &TMainWindow::btnNext);
    StepButtonRows(rows, "«Назад»", &TMainWindow::btnBack);

    // These rows read controls that have only been constructed, so they state the defaults a
    // window gets when it sets nothing. "no" for the pictures of TPictureControl means that
    // Images() is null. The caption button row compares two pointers: both must lead to the same
    // picture object, not merely to equal pictures.
    const std::vector<TDesignValue> controls = {
        {"TGradientButton: cursor", [](const TDesign& d) { return Cursor(d.CoolBtn); }, "hand"},
        {"TGradientButton: Color_1", [](const TDesign& d) { return Hex(d.CoolBtn->Color_1()); }, "C0C0C0"},
        {"TGradientButton: Color_2", [](const TDesign& d) { return Hex(d.CoolBtn->Color_2()); }, "FFFFFF"},
        {"TGradientButton: Color_N", [](const TDesign& d) { return Hex(d.CoolBtn->Color_N()); }, "00FFFF"},
        {"TGradientButton: Color_H", [](const TDesign& d) { return Hex(d.CoolBtn->Color_H()); }, "00FF00"},
        {"TGradientButton: Color_Dis", [](const TDesign& d) { return Hex(d.CoolBtn->Color_Dis()); }, "C0C0C0"},
        {"TGradientButton: 3D frame", [](const TDesign& d) { return Yes(d.CoolBtn->Frame3D()); }, "yes"},
        {"TGradientButton: sh_Bord", [](const TDesign& d) { return QString::number(d.CoolBtn->sh_Bord()); }, "10"},
        {"TGradientButton: sh_Cent", [](const TDesign& d) { return QString::number(d.CoolBtn->sh_Cent()); }, "50"},
        {"TGradientButton: Rise", [](const TDesign& d) { return QString::number(d.CoolBtn->Rise()); }, "1"},
        {"TGradientButton: vertical", [](const TDesign& d) { return Yes(d.CoolBtn->Vertical()); }, "no"},
        {"TLinkLabel: ColorHi", [](const TDesign& d) { return Hex(d.HLabel->ColorHi()); }, "00FF00"},
        {"TLinkLabel: word wrap", [](const TDesign& d) { return Yes(d.HLabel->wordWrap()); }, "yes"},
        {"TLinkLabel: vertically centred",
         [](const TDesign& d) { return Yes(d.HLabel->alignment() & Qt::AlignVCenter); }, "yes"},
        {"TLinkLabel: hovered at start", [](const TDesign& d) { return Yes(d.HLabel->Hovered()); }, "no"},
        {"TPictureControl: transparent", [](const TDesign& d) { return Yes(d.Images->Transparent()); }, "yes"},
        {"TPictureControl: border width", [](const TDesign& d) { return QString::number(d.Images->BorderWidth()); }, "1"},
        {"TPictureControl: normal state at start", [](const TDesign& d) { return Yes(d.Images->State() == imNormal); }, "yes"},
        {"TPictureControl: pictures", [](const TDesign& d) { return Yes(d.Images->Images() != nullptr); }, "no"},
        {"TPictureButton: cursor", [](const TDesign& d) { return Cursor(d.ImButton); }, "hand"},
        {"TPictureButton: alignment", [](const TDesign& d) { return Align(d.ImButton->Alignment()); }, "hcenter"},
        {"TPictureButton: layout", [](const TDesign& d) { return Layout(d.ImButton->Layout()); }, "picture left"},
        {"TPictureButton: ColorHi", [](const TDesign& d) { return Hex(d.ImButton->ColorHi()); }, "00FF00"},
        {"TPictureButton: ColorDis", [](const TDesign& d) { return Hex(d.ImButton->ColorDis()); }, "808080"},
        // The system's button highlight.
        {"TPictureButton: ColorDisSh", [](const TDesign& d) { return Hex(d.ImButton->ColorDisSh()); }, "FF000014"},
        {"TPictureButton: Offset", [](const TDesign& d) { return QString::number(d.ImButton->Offset()); }, "1"},
        {"TPictureButton: visible", [](const TDesign& d) { return Yes(d.ImButton->ImVisible()); }, "yes"},
        {"TPictureButton: auto size", [](const TDesign& d) { return Yes(d.ImButton->AutoSize()); }, "no"},
        {"TPictureButton: word wrap", [](const TDesign& d) { return Yes(d.ImButton->WordWrap()); }, "no"},
        {"TToolPanel: Color_Border", [](const TDesign& d) { return Hex(d.ToolPanel->Color_Border()); }, "FB7D59"},
        {"TToolPanel: Color_Hi", [](const TDesign& d) { return Hex(d.ToolPanel->Color_Hi()); }, "00FF00"},
        {"TToolPanel: rolls to", [](const TDesign& d) { return Side(d.ToolPanel->SlideTo()); }, "top"},
        {"TToolPanel: SlideSpeed", [](const TDesign& d) { return QString::number(d.ToolPanel->SlideSpeed()); }, "15"},
        {"TToolPanel: SlideSteps", [](const TDesign& d) { return QString::number(d.ToolPanel->SlideSteps()); }, "5"},
        {"TToolPanel: auto hide", [](const TDesign& d) { return Yes(d.ToolPanel->AutoHide()); }, "no"},
        {"TToolPanel: caption button layout",
         [](const TDesign& d) { return Layout(d.ToolPanel->CaptionButton()->Layout()); }, "picture right"},
        {"TToolPanel: caption button colour",
         [](const TDesign& d) { return Hex(d.ToolPanel->CaptionButton()->Color()); }, "FB7D59"},
        {"TToolPanel: caption button shows the roll-up picture",
         [](const TDesign& d) { return Yes(d.ToolPanel->CaptionButton()->Images() == d.ToolPanel->ImagesUp()); }, "yes"},
        {"TSlidingPanel: rolls to", [](const TDesign& d) { return Side(d.SPanel->SlideTo()); }, "top-left"},
        {"TSlidingPanel: SlideSpeed", [](const TDesign& d) { return QString::number(d.SPanel->SlideSpeed()); }, "15"},
        {"TSlidingPanel: SlideSteps", [](const TDesign& d) { return QString::number(d.SPanel->SlideSteps()); }, "5"},
        {"TSlidingPanel: can drag", [](const TDesign& d) { return Yes(d.SPanel->CanDrag()); }, "no"},
        {"TSlidingPanel: can resize", [](const TDesign& d) { return Yes(d.SPanel->CanResize()); }, "no"},
    };
    // Appended after the step button rows and before the row that shows the bar.
    rows.insert(rows.end(), controls.begin(), controls.end());

    // Last: it shows the button bar.
    rows.push_back({"step buttons: order on the bar, left to right", [](const TDesign& d) {
                        // The only call in the table that changes the window. A "hidden at start"
                        // row placed after it would no longer describe the start.
                        d.Main->ShowStepButtons();
                        // Begins in the opposite of the expected order, so "Назад Далее" can come
                        // only from sorting by position.
                        QList<TGradientButton*> bar{d.Main->btnNext, d.Main->btnBack};
                        // mapTo turns both corners into the main window's coordinates, so the two
                        // x values can be compared even if the buttons have different parents. It
                        // requires the main window to be an ancestor of both.
                        std::sort(bar.begin(), bar.end(), [&](TGradientButton* a, TGradientButton* b) {
                            return a->mapTo(d.Main, QPoint(0, 0)).x() < b->mapTo(d.Main, QPoint(0, 0)).x();
                        });
                        return bar[0]->text() + QLatin1Char(' ') + bar[1]->text();
                    },
                    "Назад Далее"});
    return rows;
}

// Adds nothing to AppFixture; it gives this suite its name in the test report.
class DesignValues : public AppFixture {};

// Runs the whole table in one test. A row that differs is reported under its label and the next
// one still runs, so one run lists all the differences.
TEST_F(DesignValues, AsTheDesignGivesThem)
{
    StartApp();
    // Needed for the "hidden at start" rows. In Qt a child that has not been shown yet reports
    // isHidden() as well, so before this call they would say "yes" for ordinary children too.
    // Afterwards it holds for those kept hidden or lying inside a hidden parent.
    MainForm->show();
    // The parent of the six controls below, which it deletes when the test ends. It is not shown
    // itself, so the controls are read without appearing on screen.
    QWidget host;
    // Filled by position: the order here has to follow the order of the fields in TDesign.
    TDesign d{MainForm,
              new TGradientButton(&host),
              new TLinkLabel(&host),
              new TPictureControl(&host),
              new TPictureButton(&host),
              new TToolPanel(&host),
              new TSlidingPanel(&host)};
    // The table returned here lives until the loop ends, so the references to its rows stay valid.
    // The rows run from first to last, which the closing row depends on. The text is compared as
    // UTF-8 by content, not by pointer.
    for (const TDesignValue& v : DesignTable())
        EXPECT_EQ(v.Actual(d).toStdString(), v.Expected) << v.What;
}

} // namespace
