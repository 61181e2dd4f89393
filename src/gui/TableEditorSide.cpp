#include "gui/TableEditorSide.h"
#include "gui/Dialogs.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"
#include "core/tables/TableEditModel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

constexpr int kListDesignHeight = 177; // the list panel's least rolled-out height
constexpr int kInfDesignHeight = 124;
constexpr int kGap = 8;                // between the two panels
constexpr int kHelpRoom = 120;         // kept below the column for the help text

// A size field: room for a few digits, not for a line of text.
class TCountEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override
    {
        QSize s = QLineEdit::sizeHint();
        const QFontMetrics fm(font());
        // QLineEdit's hint is 17 "x" wide plus its frame.
        s.setWidth(qMax(50, s.width() - 17 * fm.horizontalAdvance(QLatin1Char('x'))
                                + fm.horizontalAdvance(QStringLiteral("0000"))));
        return s;
    }
};

} // namespace

// ---------------------------------------------------------------- the list

TStoreList::TStoreList(QWidget* parent) : QListView(parent)
{
    connect(this, &QAbstractItemView::clicked, this, &TStoreList::Chosen);
}

int TStoreList::SelectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TStoreList::SelectRow(int row)
{
    if (!model() || !selectionModel())
        return;
    if (row >= 0 && row < model()->rowCount())
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    else {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
}

// Moving with the keys (arrows, a typed first letter) chooses like a click.
void TStoreList::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete) && e->modifiers() == Qt::NoModifier) {
        e->accept();
        if (e->key() == Qt::Key_Insert)
            Q_EMIT AddPressed();
        else
            Q_EMIT DeletePressed();
        return;
    }
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(e);
    if (currentIndex() != before && SelectedRow() >= 0)
        Q_EMIT Chosen();
}

// Focus coming back to the list (after a question box, say) would make its
// first entry current; nothing is selected until the user chooses.
void TStoreList::focusInEvent(QFocusEvent* e)
{
    if (SelectedRow() < 0) {
        viewport()->update();
        e->accept();
        return;
    }
    QListView::focusInEvent(e);
}

// ---------------------------------------------------------------- the column

TTableEditorSide::TTableEditorSide(QWidget* parent) : QWidget(parent)
{
    // As tall as its panels are at the moment; the host gives the width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The panels report their heights as they roll. The column takes their
    // sum at once, before the host's layout gets round to it, so that it never
    // squeezes a panel (whose squeezed height would then be its own).
    column->setSizeConstraint(QLayout::SetMinimumSize);
}

TToolPanel* TTableEditorSide::MakePanel()
{
    auto* tp = new TToolPanel(this);
    tp->SetSlideTo(sTop);
    tp->SetSlideSpeed(30);
    tp->SetSlideSteps(5);
    tp->SetCanDrag(false);
    tp->SetCanResize(false);
    tp->SetCapHeight(18);
    tp->SetColor_Border(0xFB7D59);
    tp->SetColor_Hi(0x800000); // navy
    tp->SetAutoHide(false);
    QFont capFont = QApplication::font(tp);
    capFont.setBold(true);
    tp->setFont(capFont);
    tp->CaptionButton()->setFont(capFont);
    tp->CaptionButton()->SetFontColor(0xFFFFFF);
    // Choosing a table rolls the list up: the keyboard rolls it out again
    // from its caption bar (Tab to it, Enter or Space).
    tp->CaptionButton()->setFocusPolicy(Qt::TabFocus);
    tp->setMouseTracking(true);
    tp->setAutoFillBackground(true);
    QPalette pal = tp->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    tp->setPalette(pal);
    return tp;
}

void TTableEditorSide::Build(QAbstractItemModel* entries)
{
    if (Built())
        return;
    tpTab = MakePanel();
    tpInf = MakePanel();
    tpInf->SetCaption(QStringLiteral("Информация"));
    BuildListPanel();
    BuildInfoPanel();
    lb->setModel(entries);

    // The panels' bold font is their caption's; the contents keep the plain one.
    QFont plain = QApplication::font();
    plain.setBold(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lb, btnAdd, btnDel, laName, laN, laM, edName, edN, edM})
        w->setFont(plain);

    auto* column = static_cast<QBoxLayout*>(layout());
    column->addWidget(tpTab);
    column->addSpacing(kGap);
    column->addWidget(tpInf);
    column->addStretch(1);

    connect(tpInf, &TSlidingPanel::OnSlide, this, [this](QObject*, quint16, bool hiding) { tpInfSlide(hiding); });
    connect(tpTab, &TSlidingPanel::OnSlide, this, [this](QObject*, quint16, bool hiding) { tpTabSlide(hiding); });
    connect(lb->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateInfEnabled(); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(entries, signal, this, [this] { FitListPanel(); });
    connect(entries, &QAbstractItemModel::modelReset, this, [this] {
        FitListPanel();
        UpdateInfEnabled();
    });

    tpInf->SetFullHeight(qMax(kInfDesignHeight, tpInf->layout()->sizeHint().height()));
    FitListPanel();
    UpdateInfEnabled();
}

// The list with «Добавить» and «Удалить» below it.
void TTableEditorSide::BuildListPanel()
{
    lb = new TStoreList(tpTab);
    lb->setSelectionMode(QAbstractItemView::SingleSelection);
    lb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lb->viewport()->setMouseTracking(true);
    btnAdd = new TPictureButton(tpTab);
    btnAdd->SetCaption(QStringLiteral("Добавить"));
    btnDel = new TPictureButton(tpTab);
    btnDel->SetCaption(QStringLiteral("Удалить"));
    for (TPictureButton* b : {btnAdd, btnDel}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(24);   // the design's height; taller when the caption needs it
        // Reached with Tab, pressed with Enter or Space; a click leaves the focus in the list.
        b->setFocusPolicy(Qt::TabFocus);
    }
    // The keys do what the buttons below the list do.
    connect(lb, &TStoreList::AddPressed, btnAdd, &TPictureButton::Press);
    connect(lb, &TStoreList::DeletePressed, btnDel, &TPictureButton::Press);

    FButtonRow = new QHBoxLayout;
    FButtonRow->setSpacing(6);
    FButtonRow->addWidget(btnAdd, 1);
    FButtonRow->addWidget(btnDel, 1);
    FListBox = new QVBoxLayout;
    FListBox->setContentsMargins(6, 6, 6, 6);
    FListBox->setSpacing(6);
    FListBox->addWidget(lb, 1);
    FListBox->addLayout(FButtonRow);
    tpTab->SetContents(FListBox, false);
}

// The table's name above, its two counts below, each with its label.
void TTableEditorSide::BuildInfoPanel()
{
    laName = new QLabel(QStringLiteral("Название"), tpInf);
    laN = new QLabel(QStringLiteral("Столбцов"), tpInf);
    laM = new QLabel(QStringLiteral("Строк"), tpInf);
    edName = new QLineEdit(tpInf);
    edN = new TCountEdit(QStringLiteral("5"), tpInf);
    edM = new TCountEdit(QStringLiteral("5"), tpInf);
    for (QLineEdit* ed : {edName, edN, edM}) {
        ed->setMouseTracking(true);
        ed->installEventFilter(this);
    }
    // Readers name each field by its label.
    laName->setBuddy(edName);
    laN->setBuddy(edN);
    laM->setBuddy(edM);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 4, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(laName, 0, 0, 1, 2);
    grid->addWidget(edName, 1, 0, 1, 2);
    grid->addWidget(laN, 2, 0);
    grid->addWidget(edN, 2, 1);
    grid->addWidget(laM, 3, 0);
    grid->addWidget(edM, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    tpInf->SetContents(grid, false);
}

void TTableEditorSide::UpdateInfEnabled()
{
    if (!Built())
        return;
    const bool selected = lb->SelectedRow() >= 0;
    for (QLineEdit* ed : {edName, edN, edM})
        ed->setEnabled(selected);
}

void TTableEditorSide::FitListPanel()
{
    if (!Built())
        return;
    int room = kListDesignHeight;
    if (FHost)
        room = FHost->contentsRect().height() - kGap - tpInf->MinHeight() - kHelpRoom;
    const int rows = lb->model() ? lb->model()->rowCount() : 0;
    const int row = rows > 0 ? lb->sizeHintForRow(0) : lb->fontMetrics().height();
    const QMargins around = FListBox->contentsMargins();
    const int needed = tpTab->CapHeight() + rows * row + 2 * lb->frameWidth() + around.top() + around.bottom()
        + FListBox->spacing() + FButtonRow->sizeHint().height();
    tpTab->SetFullHeight(qMax(kListDesignHeight, qMin(needed, room)));
    // The column takes the new height now, so the host has one layout pass
    // to make rather than two.
    layout()->activate();
}

// The list panel fits the left column the main window puts it in.
bool TTableEditorSide::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange)
        WatchHost();
    return QWidget::event(e);
}

void TTableEditorSide::WatchHost()
{
    if (FHost == parentWidget())
        return;
    if (FHost)
        FHost->removeEventFilter(this);
    FHost = parentWidget();
    if (FHost)
        FHost->installEventFilter(this);
    FitListPanel();
}

// ---------------------------------------------------------------- the accordion

void TTableEditorSide::tpInfSlide(bool hiding)
{
    if (hiding)
        tpTab->SlideIn();
    else
        tpTab->SlideOut();
}

void TTableEditorSide::tpTabSlide(bool hiding)
{
    if (!hiding)
        tpInf->SlideOut();
}

// ---------------------------------------------------------------- key filters

bool TTableEditorSide::FieldKeyPress(QLineEdit* field, const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar ch = text.at(0);
    if (field == edName)
        return TTableEditModel::NameKeyRefused(ch);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (TTableEditModel::CountKey(field->text(), ch)) {
    case TTableEditModel::TCountKey::Pass:
        return false;
    case TTableEditModel::TCountKey::Refuse:
        return true;
    case TTableEditModel::TCountKey::NotANumber:
        ShowError(QStringLiteral("«%1» не является целым числом").arg(field->text() + ch));
        return true;
    }
    return false;
}

bool TTableEditorSide::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (QLineEdit* field : {edName, edN, edM})
            if (watched == field)
                return FieldKeyPress(field, static_cast<QKeyEvent*>(event));
    if (watched == FHost && event->type() == QEvent::Resize)
        FitListPanel();
    return QWidget::eventFilter(watched, event);
}
