#include "tables/VarSelUnit.h"
#include "base/Dialogs.h"
#include "base/KalError.h"
#include "base/MainLayout.h"
#include "controls/ImButton.h"
#include "base/Globals.h"
#include "tables/TableListModel.h"
#include "tables/TableFile.h"
#include "tables/TableStore.h"
#include "tables/VDataUnit.h"
#include "tables/ViewHost.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>

TVarSelForm* VarSelForm = nullptr;

namespace {
const QString kVariantsSection = QStringLiteral("Варианты");
}

TVarSelForm::TVarSelForm(QWidget* parent) : QWidget(parent), FVariants(new TTableListModel(this))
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

    // A waiting selection never outlives the event loop.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!isHidden())
            hide();
    });
    hide();
}

TVarSelForm::~TVarSelForm()
{
    if (VarSelForm == this)
        VarSelForm = nullptr;
    if (FWaitLoop)
        FWaitLoop->quit();
}

void TVarSelForm::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden && visible)
        FormShow();
    else if (!wasHidden && !visible)
        FormHide();
    if (!visible && FWaitLoop) {
        FWaitLoop->quit();
        FWaitLoop = nullptr;
    }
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
    ShowCaption(QStringLiteral("Выберите ваиант"));
    ShowHelpText(QStringLiteral("Чтобы выбрать вариант нажмите на названии варианта."));
    HideBarButtons();
}

void TVarSelForm::FormHide()
{
    HideCaption();
    HideHelpText();
}

bool TVarSelForm::SelectVariant()
{
    // A selection still waiting ends here with false, before this one
    // touches the view's buttons or fields.
    if (FWaitLoop)
        hide();
    DestroyButtons();
    const int selection = ++FSelection;
    FChosen = false;

    AttachToMainForm();
    if (isHidden())
        show();
    else
        FormShow();
    raise();
    // The names and, on a click, the values come from the store itself.
    TTableStore store;
    store.Open(Settings, AppDir, kVariantsSection);
    FVariants->SetStore(store);

    const int count = FVariants->rowCount();
    la->setVisible(count < 1);
    la->raise();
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
    for (TImButton* b : VariantButtons)
        b->show();

    QEventLoop loop;
    FWaitLoop = &loop;
    QPointer<TVarSelForm> self(this);
    if (!isHidden())
        loop.exec();
    if (!self)
        return false;
    if (FWaitLoop == &loop)
        FWaitLoop = nullptr;
    if (selection != FSelection)
        return false; // ended by a later selection, which owns the view now
    const bool result = FChosen && SelIndex >= 0;
    DestroyButtons();
    return result;
}

void TVarSelForm::btnClick(QObject* sender)
{
    auto* b = qobject_cast<TImButton*>(sender);
    if (!b || !VariantButtons.contains(b))
        return;
    SelIndex = b->Tag();
    // The button stands for its variant, read by its name from the store as
    // it is now (the list may have changed during the wait).
    const QString name = b->Caption();
    if (!FVariants->Store().Exists(name))
        throw EKalmira(QStringLiteral("Вариант \"%1\" не найден среди вариантов.").arg(name));
    TTableBlock block;
    FVariants->Store().Load(name, block);
    SelBlock = block;
    SelName = name;
    SelCols = block.Cols;
    SelRows = block.Rows;
    FChosen = true;
    hide();
}

void TVarSelForm::DestroyButtons()
{
    for (TImButton* b : VariantButtons) {
        b->hide();
        b->deleteLater();
    }
    VariantButtons.clear();
}

void TVarSelForm::LayoutButtons()
{
    const int vw = Scroll->viewport()->width();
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

void TVarSelForm::FollowHost()
{
    QWidget* host = parentWidget();
    if (!FHost || host != FHost)
        return;
    if (host->layout() && host->layout()->indexOf(this) >= 0)
        return;
    setGeometry(host->rect());
}

void TVarSelForm::AttachToMainForm()
{
    QWidget* work = MainPanel(TMainPanel::Work);
    if (!work)
        return;
    AttachView(this, work, FHost, work);
    FollowHost();
}

bool TVarSelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Scroll->viewport())
            LayoutButtons();
        else if (watched == FHost)
            FollowHost();
    }
    return false;
}

bool ChooseVariant(TData& table, QString& name)
{
    if (!VarSelForm)
        return false;
    if (!VarSelForm->SelectVariant())
        return false;
    name = VarSelForm->SelName;
    CopyBlockToTable(VarSelForm->SelBlock, table);
    return true;
}
