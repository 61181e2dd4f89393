#include "gui/TaskPanel.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "gui/MainLayout.h"
#include "controls/Accessible.h"
#include "controls/Colors.h"
#include "controls/PictureButton.h"
#include "controls/KeyNavigation.h"
#include "controls/ToolPanel.h"
#include "core/work/TaskTexts.h"
#include "core/work/Work_Int_Unit.h"
#include "core/work/WorkSession.h"
#include "gui/TableEditor.h"

#include <QVBoxLayout>



namespace {

constexpr quint32 LeftPanelColor = 9633792; // the main window's left panel (0, 0, 147)
const QString PanelSection = QStringLiteral("Панель навигации");
constexpr int DesignWidth = 165;
constexpr int DesignHeight = 88;    // kept while the buttons need less
constexpr int ButtonGap = 5;        // between the buttons and the panel's edges
constexpr int ButtonHeight = 18;
} // namespace

TTaskPanel::TTaskPanel(TWorkSession& session, TMainLayout& layout, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), tpSteps(new TToolPanel(this)), FSession(session), FLayout(layout)
{
    FPanel = tpSteps;
    tpSteps->SetCaption(QStringLiteral("- Задачи -"));
    QFont capFont(QStringLiteral("MS Sans Serif"));
    capFont.setPixelSize(13);
    capFont.setBold(true);
    tpSteps->setFont(capFont);
    QPalette pal = tpSteps->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    tpSteps->setPalette(pal);
    tpSteps->CaptionButton()->setFont(capFont);
    tpSteps->CaptionButton()->SetFontColor(0xFFFFFF);
    // No bevel, a one-pixel border (painted by the panel); the parent's dark
    // blue shows through.
    tpSteps->setFrameShape(QFrame::NoFrame);
    tpSteps->setContentsMargins(0, 0, 0, 0);
    tpSteps->setAutoFillBackground(false);
    // The panel paints its body itself: give it the left panel's dark blue,
    // or the white task captions would stand on a light face.
    tpSteps->SetColor(LeftPanelColor);
    tpSteps->SetCapHeight(18);
    tpSteps->SetColor_Hi(0x800000);   // navy
    tpSteps->SetColor_Border(16481625);
    tpSteps->SetSlideTo(sTop);
    tpSteps->SetSlideSpeed(15);
    tpSteps->SetSlideSteps(5);
    tpSteps->SetCanDrag(false);
    tpSteps->SetCanResize(false);
    tpSteps->SetAutoHide(false);
    tpSteps->resize(DesignWidth, DesignHeight);
    tpSteps->hide();
    // The task buttons under the caption bar; the rolled-out panel is as
    // tall as they need, at least its design height.
    FTaskBox = new QVBoxLayout;
    FKeys = new TKeyNavigation(this);
    FKeys->SetRoving(true);
    FTaskBox->setContentsMargins(ButtonGap, ButtonGap, ButtonGap, ButtonGap);
    FTaskBox->setSpacing(0);
    FTaskBox->addStretch(1);   // a panel taller than its buttons leaves them as they are
    tpSteps->SetContents(FTaskBox, true);
    connect(tpSteps, &TToolPanel::OnPaint, this, &TTaskPanel::tpStepsPaint);
}

TTaskPanel::~TTaskPanel()
{
    // The panel (with its buttons) belongs to this host even while it sits
    // in the main window.
    delete FPanel.data();
}

int TTaskPanel::CurrentStep() const
{
    return FSession.Work().Current;
}

void TTaskPanel::BuildTaskList(TIniFile* settings)
{
    if (settings) {
        ColorDisabled = static_cast<quint32>(settings->ReadInteger(PanelSection, QStringLiteral("Color Disabled"), 45056));
        ColorDisabledSh = static_cast<quint32>(settings->ReadInteger(PanelSection, QStringLiteral("Color Disabled Sh"), 16711680));
        ColorNormal = static_cast<quint32>(settings->ReadInteger(PanelSection, QStringLiteral("Color Normal"), 16777215));
        ColorSelected = static_cast<quint32>(settings->ReadInteger(PanelSection, QStringLiteral("Color Selected"), 65535));
        settings->WriteInteger(PanelSection, QStringLiteral("Color Disabled"), static_cast<int>(ColorDisabled));
        settings->WriteInteger(PanelSection, QStringLiteral("Color Disabled Sh"), static_cast<int>(ColorDisabledSh));
        settings->WriteInteger(PanelSection, QStringLiteral("Color Normal"), static_cast<int>(ColorNormal));
        settings->WriteInteger(PanelSection, QStringLiteral("Color Selected"), static_cast<int>(ColorSelected));
    }
    if (!FPanel)
        return;

    // Built once at start-up; a second build replaces the buttons.
    qDeleteAll(TaskButtons);
    TaskButtons.clear();
    TaskCount = FSession.Work().TaskCount;

    QFont ownFont(QStringLiteral("MS Sans Serif"));
    ownFont.setPixelSize(11);
    for (int i = 1; i <= TaskCount; ++i) {
        auto* b = new TPictureButton(this);
        // As tall as the name needs, wrapped to the panel's width.
        b->SetWordWrap(true);
        b->setMinimumHeight(ButtonHeight);
        b->SetCaption(QString::number(i));
        b->SetAlignment(Qt::AlignLeft);
        b->SetTag(i);
        ConnectGuarded(b, &TPictureControl::OnClick, this, [this](QObject* sender) { TaskClick(sender); });
        b->setEnabled(false);
        ConnectGuarded(b, &TPictureControl::OnMouseEnter, this, [b] { b->SetFontColor(0x000000); });
        ConnectGuarded(b, &TPictureControl::OnMouseLeave, this,
                [this, b, i] { b->SetFontColor(i == CurrentStep() ? ColorSelected : ColorNormal); });
        b->setFont(ownFont);
        b->SetFontColor(ColorNormal);
        b->SetColorDis(ColorDisabled);
        b->SetColorDisSh(ColorDisabledSh);
        b->SetCaption(GetTaskName(settings, i));
        b->setToolTip(GetTaskPopupHint(settings, i));
        FTaskBox->insertWidget(FTaskBox->count() - 1, b);   // onto tpSteps, below the last task
        b->show();
        TaskButtons << b;
    }
    // One Tab stop, on the current step; the arrows move between the reached ones.
    FKeys->SetItems(QList<QWidget*>(TaskButtons.cbegin(), TaskButtons.cend()), Qt::TabFocus);
    // Placed now, hidden panel or not; the panel's height follows the buttons.
    FTaskBox->activate();
}

void TTaskPanel::MarkTasks(int N)
{
    FLayout.ShowTaskPanel();
    if (!FPanel)
        return;
    const int last = FSession.Work().LastOpenableStep();
    for (int i = 1; i <= TaskButtons.size(); ++i) {
        TPictureButton* b = TaskButtons[i - 1];
        b->SetFontColor(ColorNormal);
        b->setEnabled(i <= last);
        SetAccessibleCurrent(b, i == N);
    }
    if (N >= 1 && N <= TaskButtons.size()) {
        TaskButtons[N - 1]->SetFontColor(ColorSelected);
        FKeys->SetCurrent(TaskButtons[N - 1]);
    }
}

void TTaskPanel::TaskClick(QObject* sender)
{
    auto* b = qobject_cast<TPictureButton*>(sender);
    if (!b || !TaskButtons.contains(b))
        return;
    FSession.Work().OpenStep(b->Tag());
    MarkTasks(CurrentStep());
}

void TTaskPanel::tpStepsPaint()
{
    const int cur = CurrentStep();
    if (TaskButtons.isEmpty() || cur < 1 || cur > TaskButtons.size())
        return;
    // Only on a change: a repaint of the button repaints the panel under it.
    TPictureButton* b = TaskButtons[cur - 1];
    if (b->FontColor() != ColorSelected)
        b->SetFontColor(ColorSelected);
}
