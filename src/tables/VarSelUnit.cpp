/*
 * Shows the tables of one store section as a scrolling column of buttons and reports the one the
 * user picks. Offer rebuilds the buttons from the store and returns whether there is anything to
 * pick; a click reloads that table, hides the form and emits VariantChosen with its values.
 * FOffering ties these together: clicks count only between a successful Offer and the next hide.
 */
#include "tables/VarSelUnit.h"
#include "base/Dialogs.h"
#include "base/KalError.h"
#include "base/MainLayout.h"
#include "controls/ImButton.h"
#include "tables/TableListModel.h"
#include "tables/TableFile.h"
#include "tables/TableStore.h"
#include "tables/VDataUnit.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>


namespace {
const QString kVariantsSection = QStringLiteral("Варианты");
}

TVarSelForm::TVarSelForm(TIniFile& settings, const QString& dataDir, TMainLayout& layout, QWidget* parent)
    : QWidget(parent), FSettings(settings), FDataDir(dataDir), FLayout(layout), FVariants(new TTableListModel(this))
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(27);
    f.setBold(true);
    setFont(f);

    Scroll = new QScrollArea(this);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setWidgetResizable(false);
    Buttons = new QWidget;
    Scroll->setWidget(Buttons);
    // The viewport can change width without the form being resized, for example when the vertical
    // scroll bar appears, so its resizes are watched separately.
    Scroll->viewport()->installEventFilter(this);

    la = new QLabel(QStringLiteral("Нет Вариантов"), this);
    la->setAlignment(Qt::AlignCenter);
    QFont lf(QStringLiteral("MS Sans Serif"));
    lf.setPixelSize(32);
    lf.setBold(true);
    la->setFont(lf);
    QPalette pal = la->palette();
    pal.setColor(QPalette::WindowText, QColor(166, 0, 4));
    la->setPalette(pal);
    la->hide();

    hide();
}

TVarSelForm::~TVarSelForm()
{
}

void TVarSelForm::setVisible(bool visible)
{
    // isHidden() tells the explicit state even while the parent is not on screen, so FormShow and
    // FormHide run only on a real change, not on repeated calls.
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

void TVarSelForm::FormShow()
{
    SelIndex = -1;
    SelName.clear();
    SelCols = 0;
    SelRows = 0;
    SelBlock = TTableBlock();
    ShowPrompt();
}

void TVarSelForm::ShowPrompt()
{
    FLayout.ShowCaption(QStringLiteral("Выберите ваиант"));
    FLayout.ShowHelpText(QStringLiteral("Чтобы выбрать вариант нажмите на названии варианта."));
    FLayout.HideBarButtons();
}

void TVarSelForm::FormHide()
{
    FLayout.HideCaption();
    FLayout.HideHelpText();
}

bool TVarSelForm::Offer()
{
    DestroyButtons();
    FOffering = false;

    // show() reaches FormShow through setVisible only from the hidden state; a form already shown
    // needs the direct call to clear the last selection.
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
    // With no variants the form stays up showing the label, and FOffering stays false.
    if (count < 1)
        return false;

    for (int i = 0; i < count; ++i) {
        auto* b = new TImButton(Buttons);
        b->SetCaption(FVariants->NameAt(i));
        b->SetTag(i);
        b->setCursor(Qt::PointingHandCursor);
        ConnectGuarded(b, &TImages::OnClick, this, [this](QObject* sender) { btnClick(sender); });
        ConnectGuarded(b, &TImages::OnMouseEnter, this, [this, b] { Q_EMIT VariantPointed(b->Caption()); });
        VariantButtons.append(b);
    }
    LayoutButtons();
    // Children added to a parent that is already visible stay hidden until shown explicitly.
    for (TImButton* b : VariantButtons)
        b->show();
    FOffering = true;
    return true;
}

void TVarSelForm::btnClick(QObject* sender)
{
    auto* b = qobject_cast<TImButton*>(sender);
    if (!FOffering || !b || !VariantButtons.contains(b))
        return;
    SelIndex = b->Tag();
    // The button stands for its variant, read by its name from the store as
    // it is now (the list may have changed since the offer).
    const QString name = b->Caption();
    if (!FVariants->Store().Exists(name))
        throw EKalmira(QStringLiteral("Вариант \"%1\" не найден среди вариантов.").arg(name));
    TTableBlock block;
    FVariants->Store().Load(name, block);
    SelBlock = block;
    SelName = name;
    SelCols = block.Cols;
    SelRows = block.Rows;
    // Hiding comes before the signal: it clears FOffering and the caption and help text first, so
    // whatever the receivers show or offer next is not undone here.
    hide();
    DestroyButtons();
    TData table;
    CopyBlockToTable(block, table);
    Q_EMIT VariantChosen(name, table);
}

void TVarSelForm::DestroyButtons()
{
    for (TImButton* b : VariantButtons) {
        b->hide();
        // btnClick gets here from the clicked button's own signal, so deletion must wait for the
        // event loop.
        b->deleteLater();
    }
    VariantButtons.clear();
}

void TVarSelForm::LayoutButtons()
{
    const int vw = Scroll->viewport()->width();
    // The scroll area does not size its content, so the height is set here: 3 buttons give 24 + 96
    // = 120, the last one spanning 88 to 112.
    Buttons->resize(vw, 24 + 32 * static_cast<int>(VariantButtons.size()));
    for (int i = 0; i < VariantButtons.size(); ++i)
        VariantButtons[i]->setGeometry(0, 24 + 32 * i, vw - 50, 24);
}

void TVarSelForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Scroll->setGeometry(rect());
    la->setGeometry(rect());
    LayoutButtons();
}

bool TVarSelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Scroll->viewport())
            LayoutButtons();
    }
    // The viewport still has to handle the event itself, so nothing is consumed.
    return false;
}
