#include "gui/VariantChoice.h"
#include "gui/Dialogs.h"
#include "core/base/KalError.h"
#include "gui/MainLayout.h"
#include "controls/PictureButton.h"
#include "controls/KeyNavigation.h"
#include "core/tables/TableListModel.h"
#include "core/tables/TableFile.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>



namespace {
const QString kVariantsSection = QStringLiteral("Варианты");

// The list's look: 24-pixel buttons, 8 pixels apart, starting 24 pixels
// down, with room at the right.
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
constexpr int kListTop = 24;
constexpr int kListRight = 50;
} // namespace

TVariantChoice::TVariantChoice(TIniFile& settings, const QString& dataDir, TMainLayout& layout, QWidget* parent)
    : QWidget(parent), FSettings(settings), FDataDir(dataDir), FLayout(layout), FVariants(new TTableListModel(this))
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(27);
    f.setBold(true);
    setFont(f);

    Scroll = new QScrollArea(this);
    Scroll->setFrameShape(QFrame::NoFrame);
    // A word too long for the view scrolls sideways rather than being cut.
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Scroll->setWidgetResizable(true);
    Buttons = new QWidget;
    FButtonBox = new QVBoxLayout(Buttons);
    FButtonBox->setContentsMargins(0, kListTop, kListRight, kButtonGap);
    FButtonBox->setSpacing(kButtonGap);
    FButtonBox->addStretch(1);   // the buttons stay at the top of a taller view
    Scroll->setWidget(Buttons);
    // The variants take the focus, not the area that scrolls them.
    Scroll->setFocusPolicy(Qt::NoFocus);
    FKeys = new TKeyNavigation(this);
    FKeys->SetScrollArea(Scroll);

    la = new QLabel(QStringLiteral("Нет вариантов"), this);
    la->setAlignment(Qt::AlignCenter);
    // The notice never widens the work area.
    la->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPixelSize(32);
    lf.setBold(true);
    la->setFont(lf);
    QPalette pal = la->palette();
    pal.setColor(QPalette::WindowText, QColor(166, 0, 4));
    la->setPalette(pal);
    la->hide();

    // The list and the notice both fill the view; the notice lies on top.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Scroll, 0, 0);
    grid->addWidget(la, 0, 0);

    hide();
}

TVariantChoice::~TVariantChoice()
{
}

void TVariantChoice::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden && visible)
        FormShow();
    else if (!wasHidden && !visible)
        FormHide();
    // A hidden view offers nothing; whoever needs a choice asks again.
    if (!visible)
        FOffering = false;
}

void TVariantChoice::FormShow()
{
    SelIndex = -1;
    SelName.clear();
    SelCols = 0;
    SelRows = 0;
    SelBlock = TTableBlock();
    ShowPrompt();
}

void TVariantChoice::ShowPrompt()
{
    FLayout.ShowCaption(QStringLiteral("Выберите вариант"));
    FLayout.ShowHelpText(QStringLiteral("Чтобы выбрать вариант, нажмите на названии варианта."));
    FLayout.HideBarButtons();
}

void TVariantChoice::FormHide()
{
    FLayout.HideCaption();
    FLayout.HideHelpText();
}

bool TVariantChoice::Offer()
{
    DestroyButtons();
    FOffering = false;

    if (isHidden())
        show();
    else
        FormShow();
    raise();
    // The names and, on a click, the values come from the store itself.
    TTableStore store;
    store.Open(&FSettings, FDataDir, kVariantsSection);
    FVariants->SetStore(store);

    const int count = FVariants->rowCount();
    la->setVisible(count < 1);
    la->raise();
    if (count < 1)
        return false;

    for (int i = 0; i < count; ++i) {
        auto* b = new TPictureButton(Buttons);
        // As tall as the name needs, wrapped to the list's width.
        b->SetWordWrap(true);
        b->setMinimumHeight(kButtonHeight);
        b->SetCaption(FVariants->NameAt(i));
        b->SetTag(i);
        b->setCursor(Qt::PointingHandCursor);
        ConnectGuarded(b, &TPictureControl::OnClick, this, [this](QObject* sender) { btnClick(sender); });
        ConnectGuarded(b, &TPictureControl::OnMouseEnter, this, [this, b] { Q_EMIT VariantPointed(b->Caption()); });
        FButtonBox->insertWidget(FButtonBox->count() - 1, b);   // above the stretch
        VariantButtons.append(b);
    }
    // Added to a shown view, a button would otherwise show only later.
    QList<QWidget*> keyed;
    for (TPictureButton* b : VariantButtons) {
        b->show();
        b->SetHoverTakesFocus(true);
        keyed.append(b);
    }
    // The keyboard chooses too; the first variant is where it starts.
    FKeys->SetItems(keyed);
    VariantButtons.first()->setFocus(Qt::OtherFocusReason);
    FOffering = true;
    return true;
}

void TVariantChoice::btnClick(QObject* sender)
{
    auto* b = qobject_cast<TPictureButton*>(sender);
    if (!FOffering || !b || !VariantButtons.contains(b))
        return;
    SelIndex = b->Tag();
    // The button stands for its variant, read by its name from the store as
    // it is now (the list may have changed since the offer).
    const QString name = b->Caption();
    if (!FVariants->Store().Exists(name))
        throw EKalmira(QStringLiteral("Вариант «%1» не найден среди вариантов.").arg(name));
    TTableBlock block;
    FVariants->Store().Load(name, block);
    SelBlock = block;
    SelName = name;
    SelCols = block.Cols;
    SelRows = block.Rows;
    hide();
    DestroyButtons();
    TStepTable table;
    CopyBlockToTable(block, table);
    Q_EMIT VariantChosen(name, table);
}

void TVariantChoice::DestroyButtons()
{
    for (TPictureButton* b : VariantButtons) {
        FButtonBox->removeWidget(b);
        b->hide();
        b->deleteLater();
    }
    VariantButtons.clear();
}
