#include "gui/TableEditor.h"
#include "gui/Dialogs.h"
#include "core/base/KalError.h"
#include "gui/MainLayout.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "gui/TableEditorGrid.h"
#include "gui/TableEditorHints.h"
#include "gui/TableEditorSide.h"
#include "core/tables/TableEditModel.h"
#include "core/tables/TableListModel.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLineEdit>

namespace {

const QString kVariantsSection = QStringLiteral("Варианты");
const QString kTablesSection = QStringLiteral("Таблицы");

} // namespace

TTableEditor::TTableEditor(TIniFile& settings, const QString& dataDir, TDialogs& dialogs, TMainLayout& layout,
                           QWidget* parent)
    : QWidget(parent)
    , Model(new TTableEditModel(this))
    , Items(new TTableListModel(this))
    , Values(Model->Block().Values)
    , paLeft(new TTableEditorSide)
    , paBtn(new QWidget(this))
    , btnClose(new TGradientButton(QStringLiteral("Закрыть"), paBtn))
    , EditorCaption(QStringLiteral("Редактор"))
    , FSettings(settings)
    , FDataDir(dataDir)
    , FDialogs(dialogs)
    , FLayout(layout)
    , FSide(static_cast<TTableEditorSide*>(paLeft))
{
    // The client area; the grid comes into it when made.
    paRight = new QFrame(this);
    paRight->setAutoFillBackground(true);
    QPalette pal = paRight->palette();
    pal.setColor(QPalette::Window, QColor(230, 227, 223));
    paRight->setPalette(pal);
    paRight->setMouseTracking(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(paRight);
    auto* area = new QVBoxLayout(paRight);
    area->setContentsMargins(10, 10, 10, 10);

    // The close button waits here until the main window's bar takes it.
    paBtn->hide();
    ConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    // The side column's panels are made by BuildEditor.
    paLeft->hide();

    FLeftGuard = paLeft;
    FCloseGuard = btnClose;
    hide();
}

// The grid, the list and the fields lay out text and make a font of their
// own; nobody needs them before the welcome window is on screen, so they are
// made on first use of the store or when start-up is over, whichever comes
// first.
void TTableEditor::BuildEditor()
{
    if (Grid)
        return;
    Grid = new TTableGrid(paRight);
    Grid->setModel(Model);
    Grid->hide();
    paRight->layout()->addWidget(Grid);

    FSide->Build(Items);
    tpTab = FSide->tpTab;
    tpInf = FSide->tpInf;
    lb = FSide->lb;
    btnAdd = FSide->btnAdd;
    btnDel = FSide->btnDel;
    edName = FSide->edName;
    edN = FSide->edN;
    edM = FSide->edM;
    ConnectGuarded(lb, &TStoreList::Chosen, this, [this] { lbClick(); });
    ConnectGuarded(btnAdd, &TPictureControl::OnClick, this, [this] { btnAddClick(); });
    ConnectGuarded(btnDel, &TPictureControl::OnClick, this, [this] { btnDelClick(); });
    ConnectGuarded(edName, &QLineEdit::textChanged, this, [this] { edNameChange(); });
    for (QLineEdit* field : {edN, edM})
        ConnectGuarded(field, &QLineEdit::textChanged, this, [this, field] { edMChange(field); });
    ShowCounts();

    FHelp = new TTableEditorHints(*this, FLayout);
    FHelp->Watch();
}

TTableEditor::~TTableEditor()
{
    // The side column and the close button may live in the main window.
    delete FLeftGuard.data();
    delete FCloseGuard.data();
}

void TTableEditor::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden && visible)
        FormShow();
    else if (!wasHidden && !visible)
        FormHide();
}

void TTableEditor::FormShow()
{
    OpenStore();
    Grid->hide(); // nothing is selected yet
    PlaceButtons();
    FLayout.ShowCaption(EditorCaption);
    if (paLeft->parentWidget())
        paLeft->show();
    // After the side column: the left column makes room for both.
    // Each store says what it holds; a settings file without the text gets the usual one.
    const bool tables = StoreSection == kTablesSection;
    FLayout.ShowHelpText(SettingText(QStringLiteral("Help"),
                                     tables ? QStringLiteral("В этом окне можно добавлять и изменять справочные таблицы работы")
                                            : QStringLiteral("В этом окне можно добавлять и изменять варианты работ")));
    tpTab->SlideOut();
    tpInf->SlideOut();
}

void TTableEditor::FormHide()
{
    RestoreSizeFields();
    FLayout.HideCaption();
    FLayout.HideHelpText();
    if (Grid)
        Grid->hide();
    paLeft->hide();
}

void TTableEditor::PlaceButtons()
{
    // Wide enough for its caption inside the frame, and never narrower than
    // the step buttons.
    btnClose->setMinimumSize(qMax(75, btnClose->CaptionWidth() + 16), 21);
    FLayout.PlaceButton(btnClose);
}

void TTableEditor::btnCloseClick()
{
    FLayout.ResetViews();
    if (!isHidden())
        hide();
    ReturnToWork();
}

void TTableEditor::ReturnToWork()
{
    FLayout.ReturnToWork();
}

// ---------------------------------------------------------------- entry points

void TTableEditor::OpenEditor(const QString& section)
{
    FLayout.ResetViews();
    if (!isHidden())
        hide();
    StoreSection = section;
    show();
    raise();
    tpTab->SlideIn();
}

void TTableEditor::OpenVariants()
{
    OpenEditor(kVariantsSection);
}

void TTableEditor::OpenTables()
{
    OpenEditor(kTablesSection);
}
