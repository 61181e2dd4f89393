/*
 * Edits a store of number tables, one file per table: a list picks the entry, fields hold its name
 * and size, a grid holds its numbers. OpenEditor picks a settings section and shows the form,
 * FormShow fills the list, lbClick loads an entry, and edits go straight back to its file through
 * SaveItem. Values, indexed column first from 1, with FCols and FRows is the current table.
 * Setting widgets from code fires the same handlers as the user does, so flags such as FSelecting,
 * FLoading and FRestoring tell the two apart. The editing widgets exist only after BuildEditor.
 */
#include "tables/TabEditUnit.h"
#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "base/KalError.h"
#include "base/MainLayout.h"
#include "controls/CoolBtn.h"
#include "controls/EffectsUnit.h"
#include "controls/ImButton.h"
#include "controls/ToolPanel.h"
#include "pages/PageText.h"
#include "tables/TableFile.h"
#include "tables/VarSelUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cstring>


namespace {

const QString kVariantsSection = QStringLiteral("Варианты");
const QString kTablesSection = QStringLiteral("Таблицы");
const QString kBadNumber = QStringLiteral("Недопустимое число в поле ввода чисел");
const QString kGridHelp = QStringLiteral(
    "Данную таблицу можно изменять.\r  Чтобы изменить значение ячейки, выберите её и введите число");
// The limit is the capacity of the file's block, so a table that fits the grid also fits its file.
constexpr int kMaxCount = TTableBlock::MaxCount;
// Blue is the high byte here, as in the navy 0x800000 below; ToQColor makes the Qt colour.
constexpr quint32 clSkyBlue = 0xF0CAA6;

// The count a size field stands for. While the field is empty or half-typed
// the current table keeps its own count, so nothing that reads or writes a
// table depends on what is being typed.
int FieldCount(const QLineEdit* field, int own)
{
    bool ok = false;
    const int v = field->text().trimmed().toInt(&ok);
    // With a limit of 25, "30" gives 25 and "-3" gives 0, while an empty or unreadable field gives
    // own.
    return ok ? qBound(0, v, kMaxCount) : own;
}

bool HoldsCount(const QLineEdit* field)
{
    // Tests only that the text is a whole number; an out-of-range one passes, because FieldCount
    // bounds it.
    bool ok = false;
    field->text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The string grid: the key filter also applies before a cell's editor opens,
// and Enter moves the current cell.
class TStringGrid : public QTableWidget {
public:
    TStringGrid(TTabEditForm* form, QWidget* parent) : QTableWidget(parent), F(form) {}
    // state() is protected in Qt's view class; the form needs it to know whether a cell editor is
    // open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            F->GridEnter();
            e->accept();
            return;
        }
        const QString text = e->text();
        // Keys without printable text, such as the arrows, and Ctrl or Alt combinations skip the
        // filter and keep their usual meaning in the grid.
        if (!text.isEmpty() && text.at(0) >= QLatin1Char(' ')
            && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QString r = F->GridKeyPress(text);
            if (r.isEmpty()) {
                e->accept();
                return;
            }
            if (r != text) {
                // The base class opens the cell's editor and hands it this event, so a replaced
                // character has to travel in a new one. A space, for instance, arrives as "0" with
                // the key code of 0.
                QKeyEvent changed(e->type(), r.at(0).isDigit() ? Qt::Key_0 + r.at(0).digitValue() : e->key(),
                                  e->modifiers(), r);
                QTableWidget::keyPressEvent(&changed);
                return;
            }
        }
        QTableWidget::keyPressEvent(e);
    }

private:
    TTabEditForm* F;
};

// Cell editors: every change of the edited text reaches GridSetEditText, and
// the form filters the editor's keys.
class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(TTabEditForm* form, QObject* parent) : QStyledItemDelegate(parent), F(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* ed = new QLineEdit(parent);
        ed->setFrame(false);
        ed->setProperty("kalGridEditor", true);
        // The cell is remembered by its numbers, since a model index is not meant to be kept. The
        // editor goes on writing to the cell it was opened for, even while the current cell is
        // changing.
        const int col = index.column();
        const int row = index.row();
        TTabEditForm* form = F;
        ConnectGuarded(ed, &QLineEdit::textChanged, form, [form, col, row](const QString& text) {
            if (!form->FSettingEditor)
                form->GridSetEditText(col, row, text);
        });
        return ed;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Filling the editor emits textChanged. Without the flag, merely opening a cell would
        // count as an edit and rewrite the table's file.
        F->FSettingEditor = true;
        QStyledItemDelegate::setEditorData(editor, index);
        F->FSettingEditor = false;
    }

protected:
    // Runs before the delegate's own Enter handling, which would only commit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // True from the form means the key has been dealt with; anything else, such as Tab or
            // Escape, goes on to the delegate's usual handling.
            if (auto* ed = qobject_cast<QLineEdit*>(watched))
                if (F->GridEditorKeyPress(ed, static_cast<QKeyEvent*>(event)))
                    return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TTabEditForm* F;
};

TTabEditForm::TTabEditForm(TIniFile& settings, const QString& dataDir, TDialogs& dialogs, TMainLayout& layout,
                           QWidget* parent)
    : QWidget(parent)
    , paLeft(new QWidget)
    , paBtn(new QWidget(this))
    , btnClose(new TCoolBtn(QStringLiteral("Закрыть"), paBtn))
    , EditorCaption(QStringLiteral("Редактор"))
    , FSettings(settings)
    , FDataDir(dataDir)
    , FDialogs(dialogs)
    , FLayout(layout)
{
    // The client area with the grid.
    paRight = new QFrame(this);
    paRight->setAutoFillBackground(true);
    QPalette pal = paRight->palette();
    pal.setColor(QPalette::Window, QColor(230, 227, 223));
    paRight->setPalette(pal);
    paRight->setMouseTracking(true);
    paRight->installEventFilter(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(paRight);
    paBtn->hide();
    btnClose->installEventFilter(this);
    ConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    // The left column's parts are added to paLeft by BuildEditor.
    paLeft->hide();
    paLeft->installEventFilter(this);

    // paLeft and btnClose can be given to another parent, which may delete them first. The guards
    // then become null and the destructor's delete does nothing.
    FLeftGuard = paLeft;
    FCloseGuard = btnClose;
    // Qt shows a child along with its parent unless it was hidden explicitly, so this keeps the
    // form closed when the window appears.
    hide();
}

// The grid, the list and the fields lay out text and make a font of their
// own; nobody needs them before the welcome window is on screen, so they are
// made on first use of the store or when start-up is over, whichever comes
// first.
void TTabEditForm::BuildEditor()
{
    // Grid doubles as the mark that building has begun. It is set before anything else is made, so
    // a call that comes back here during the build returns at once.
    if (Grid)
        return;
    auto* grid = new TStringGrid(this, paRight);
    Grid = grid;
    Grid->setItemDelegate(new TGridDelegate(this, Grid));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setMinimumSectionSize(1);
    Grid->verticalHeader()->setMinimumSectionSize(1);
    Grid->horizontalHeader()->setDefaultSectionSize(40);
    Grid->verticalHeader()->setDefaultSectionSize(18);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing opens a cell at once; the character has already passed TStringGrid's key filter by
    // then.
    Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    Grid->setTabKeyNavigation(true);
    Grid->viewport()->setMouseTracking(true);
    Grid->viewport()->installEventFilter(this);
    ConnectGuarded(Grid, &QTableWidget::cellClicked, this, [this] { GridClick(); });
    Grid->hide();

    // The left column: list panel, spacer, information panel.
    tpTab = new TToolPanel(paLeft);
    Panel1 = new QWidget(paLeft);
    Panel1->setFixedHeight(8);
    tpInf = new TToolPanel(paLeft);
    QFont capFont = QApplication::font(tpTab);
    capFont.setBold(true);
    for (TToolPanel* tp : {tpTab, tpInf}) {
        tp->SetSlideTo(sTop);
        tp->SetSlideSpeed(30);
        tp->SetSlideSteps(5);
        tp->SetCanDrag(false);
        tp->SetCanResize(false);
        tp->SetCapHeight(18);
        tp->SetColor_Border(0xFB7D59);
        tp->SetColor_Hi(0x800000); // navy
        tp->SetAutoHide(false);
        tp->setFont(capFont);
        tp->CaptionButton()->setFont(capFont);
        tp->CaptionButton()->SetFontColor(0xFFFFFF);
        tp->setMouseTracking(true);
        tp->installEventFilter(this);
        tp->setAutoFillBackground(true);
        QPalette tpPal = tp->palette();
        tpPal.setColor(QPalette::Window, tpPal.color(QPalette::Button));
        tp->setPalette(tpPal);
    }
    tpTab->resize(160, 177);
    tpInf->resize(160, 124);
    tpInf->SetCaption(QStringLiteral("Информация "));
    Panel1->installEventFilter(this);

    lb = new QListWidget(tpTab);
    lb->setSelectionMode(QAbstractItemView::SingleSelection);
    lb->viewport()->setMouseTracking(true);
    lb->viewport()->installEventFilter(this);
    lb->installEventFilter(this);
    ConnectGuarded(lb, &QListWidget::itemClicked, this, [this] { lbClick(); });
    // Keyboard moves in the list select like a click does.
    ConnectGuarded(lb, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clicks arrive through itemClicked and changes made by the program raise FSelecting, so
        // both are left out here. Otherwise one click would load the table twice.
        if (!FSelecting && row >= 0 && lb->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
            lbClick();
    });
    btnAdd = new TImButton(tpTab);
    btnAdd->SetCaption(QStringLiteral("Добавить"));
    btnDel = new TImButton(tpTab);
    btnDel->SetCaption(QStringLiteral("Удалить"));
    for (TImButton* b : {btnAdd, btnDel}) {
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
    }
    ConnectGuarded(btnAdd, &TImages::OnClick, this, [this] { btnAddClick(); });
    ConnectGuarded(btnDel, &TImages::OnClick, this, [this] { btnDelClick(); });

    laName = new QLabel(QStringLiteral("Название "), tpInf);
    laN = new QLabel(QStringLiteral("Столбцов"), tpInf);
    laM = new QLabel(QStringLiteral("Строк"), tpInf);
    edName = new QLineEdit(tpInf);
    // The starting text is given before textChanged is connected, so it does not run edMChange and
    // nothing is written.
    edN = new QLineEdit(QStringLiteral("5"), tpInf);
    // The last of the panels' contents to be made, so methods that test edM alone know that the
    // list, buttons and other fields exist too.
    edM = new QLineEdit(QStringLiteral("5"), tpInf);
    for (QLineEdit* ed : {edName, edN, edM}) {
        ed->setMouseTracking(true);
        ed->installEventFilter(this);
    }
    ConnectGuarded(edName, &QLineEdit::textChanged, this, [this] { edNameChange(); });
    ConnectGuarded(edN, &QLineEdit::textChanged, this, [this] {
        // Tells edMChange which field to judge, so a half-typed number in the other one raises no
        // message.
        FChangedField = edN;
        edMChange();
        FChangedField = nullptr;
    });
    ConnectGuarded(edM, &QLineEdit::textChanged, this, [this] {
        FChangedField = edM;
        edMChange();
        FChangedField = nullptr;
    });

    // The panels' bold font is their caption's; the contents keep the plain one.
    QFont plain = QApplication::font();
    plain.setBold(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lb, btnAdd, btnDel, laName, laN, laM, edName, edN, edM})
        w->setFont(plain);

    connect(tpInf, &TSPanel::OnSlide, this, &TTabEditForm::tpInfSlide);
    connect(tpTab, &TSPanel::OnSlide, this, &TTabEditForm::tpTabSlide);
    connect(tpInf, &TToolPanel::OnPaint, this, &TTabEditForm::tpInfPaint);
    connect(tpTab, &TToolPanel::OnPaint, this, &TTabEditForm::tpTabPaint);

    LayoutToolPanels();
    StackLeftPanel();
    UpdateInfEnabled();
    // Qt does not show a child added to a parent that is already visible, so parts built late have
    // to be shown here.
    if (paLeft->isVisible())
        for (QWidget* part : {static_cast<QWidget*>(tpTab), Panel1, static_cast<QWidget*>(tpInf)})
            part->show();
}

TTabEditForm::~TTabEditForm()
{
    // The left panel and the close button may live in the main window.
    delete FLeftGuard.data();
    delete FCloseGuard.data();
}

// ---------------------------------------------------------------- store

QString TTabEditForm::SettingText(const QString& key, const QString& def) const
{
    return TTableStore::SettingText(&FSettings, StoreSection, key, def);
}

// Before the fields are made they would hold the table's own counts.
int TTabEditForm::ColCount() const { return edN ? FieldCount(edN, FCols) : FCols; }
int TTabEditForm::RowCount() const { return edM ? FieldCount(edM, FRows) : FRows; }

QString TTabEditForm::TablePath(const QString& name) const
{
    return Store.PathOf(name);
}

void TTabEditForm::SelectItem(int index)
{
    BuildEditor();
    // The earlier value is put back rather than false, so a caller that is itself holding the flag
    // keeps its protection.
    const bool was = FSelecting;
    FSelecting = true;
    if (index >= 0 && index < lb->count())
        lb->setCurrentRow(index);
    else {
        // Row -1 clears the current entry, which the other methods read as "nothing chosen"; the
        // highlight is cleared separately.
        lb->setCurrentRow(-1);
        lb->clearSelection();
    }
    FSelecting = was;
    UpdateInfEnabled();
}

void TTabEditForm::OpenStore()
{
    BuildEditor();
    // StoreSection must already name the section; OpenEditor sets it before show() leads here.
    Store.Open(&FSettings, FDataDir, StoreSection);
    StoreExt = Store.Ext;
    StoreDir = Store.Dir;
    Store.MakeDir();
    EditorCaption = SettingText(QStringLiteral("Caption"), QStringLiteral("Редактор"));
    tpTab->SetCaption(SettingText(QStringLiteral("Панель"), QString()));
    btnAdd->setToolTip(SettingText(QStringLiteral("btnAdd Hint"), QString()));
    btnDel->setToolTip(SettingText(QStringLiteral("btnDel Hint"), QString()));
    btnClose->setToolTip(SettingText(QStringLiteral("btnClose Hint"), QString()));

    FSelecting = true;
    lb->clear();
    FSelecting = false;
    // The rows are about to be filled anew, so the remembered row no longer points at the loaded
    // table.
    FLoadedRow = -1;
    UpdateInfEnabled();
    ResetValues();

    const QStringList names = Store.Names();
    FSelecting = true;
    for (const QString& name : names)
        lb->addItem(name);
    FSelecting = false;
    FitListPanel();
}

void TTabEditForm::ResetValues()
{
    // Only the region in use is zeroed; cells beyond the counts keep their numbers. Index 0 is
    // left out because row and column 0 of the grid are headings.
    const int cols = ColCount();
    const int rows = RowCount();
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            Values[c][r] = 0.0;
}

void TTabEditForm::ShowTable()
{
    BuildEditor();
    Grid->setGeometry(10, 10, width() - 20, height() - 20);
    const int cols = ColCount();
    const int rows = RowCount();
    auto* grid = static_cast<TStringGrid*>(Grid);
    if (grid->Editing())
        Grid->setCurrentIndex(QModelIndex()); // commits and closes the open cell editor
    // One column and one row more than the table has, for the headings: 5 columns by 4 rows need a
    // grid of 6 by 5.
    Grid->setColumnCount(cols + 1);
    Grid->setRowCount(rows + 1);
    const QBrush sky(ToQColor(clSkyBlue));
    auto header = [&](int r, int c, const QString& text) {
        auto* it = new QTableWidgetItem(text);
        // Enabled but neither selectable nor editable, so a heading never opens an editor.
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(sky);
        it->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(r, c, it);
    };
    header(0, 0, QString());
    for (int c = 1; c <= cols; ++c)
        header(0, c, QString::number(c));
    for (int r = 1; r <= rows; ++r)
        header(r, 0, QString::number(r));
    // The cells are made afresh from Values, which is the real table; the grid owns the items and
    // deletes those they replace.
    for (int c = 1; c <= cols; ++c)
        for (int r = 1; r <= rows; ++r)
            Grid->setItem(r, c, new QTableWidgetItem(FloatText(Values[c][r])));
    Grid->show();
}

void TTabEditForm::LoadTable(const QString& name)
{
    BuildEditor();
    const QString path = TablePath(name);
    // Without a file the current Values are simply shown again.
    if (QFileInfo::exists(path)) {
        // Read and check the whole file first; nothing changes when it fails.
        TTableBlock block;
        ReadTableFile(path, block);
        std::memcpy(Values, block.Values, sizeof(Values));
        FCols = qBound(0, block.Cols, kMaxCount);
        FRows = qBound(0, block.Rows, kMaxCount);
        // Each setText runs edMChange, which under this flag notes the change instead of saving.
        // Going from 5 by 5 to 3 columns by 4 rows passes through 3 by 5, and a save at that point
        // would write the wrong row count.
        FLoading = true;
        FLoadChanged = false;
        edN->setText(QString::number(block.Cols));
        edM->setText(QString::number(block.Rows));
        FLoading = false;
        // The selected table's file is written back once with the counts now
        // shown; another table's file is never touched by a load. A failure
        // here loses nothing: the file already holds these bytes.
        const int sel = lb->currentRow();
        if (FLoadChanged && sel >= 0 && lb->item(sel)->text() == name) {
            try {
                SaveItem(sel + 1);
            } catch (const EKalmira&) {
            }
        }
    }
    ShowTable();
}

void TTabEditForm::LoadItem(int n)
{
    // Entries are numbered from 1 here, list rows from 0.
    if (n < 1)
        return;
    BuildEditor();
    const QString name = n <= lb->count() ? lb->item(n - 1)->text() : QString();
    const QString path = TablePath(name);
    // A missing file is created from whatever Values holds, so a caller that wants an empty table
    // must call ResetValues first, as lbClick does.
    if (QFileInfo::exists(path))
        LoadTable(name);
    else
        SaveItem(n);
}

void TTabEditForm::SaveItem(int n)
{
    BuildEditor();
    // 0 stands for the selected entry. With none selected the row is -1, n stays 0 and nothing is
    // written.
    if (n < 1)
        n = lb->currentRow() + 1;
    if (n < 1)
        return;
    const QString name = n <= lb->count() ? lb->item(n - 1)->text() : QString();
    const QString path = TablePath(name);
    TTableBlock block;
    block.Cols = ColCount();
    block.Rows = RowCount();
    // The whole array is stored, not just the region in use. Cutting 5 columns to 3 and going back
    // to 5 therefore brings the numbers of columns 4 and 5 back.
    std::memcpy(block.Values, Values, sizeof(Values));
    WriteTableFile(path, block);
}

void TTabEditForm::lbClick()
{
    BuildEditor();
    const int i = lb->currentRow();
    if (i < 0)
        return;
    const QString name = lb->item(i)->text();
    const QString prevName = edName->text();
    // This runs edNameChange, which sees that the current entry already has this name and renames
    // nothing.
    edName->setText(name);
    FLayout.ShowCaption(EditorCaption + QStringLiteral("  :  ") + name);
    try {
        // A file that exists replaces the whole table; a new entry gets a file
        // with the sizes shown and zeros in its used region.
        if (Store.Exists(name))
            LoadItem(i + 1);
        else {
            // Has to come before LoadItem, which writes the current Values into the new file;
            // otherwise the entry would start as a copy of the table shown before.
            ResetValues();
            LoadItem(i + 1);
            ShowTable(); // the new table is shown like a loaded one
        }
    } catch (const EKalmira&) {
        // The table shown stays the current one, and so do its entry, name
        // and caption, so later edits never land in the file that failed.
        const int back = FLoadedRow < lb->count() ? FLoadedRow : -1;
        SelectItem(back);
        FSelecting = true;
        edName->setText(back >= 0 ? lb->item(back)->text() : prevName);
        FSelecting = false;
        FLayout.ShowCaption(back >= 0 ? EditorCaption + QStringLiteral("  :  ") + lb->item(back)->text() : EditorCaption);
        // Passed on after everything is put back, so the caller still learns of the failure and
        // FLoadedRow keeps its old value.
        throw;
    }
    FLoadedRow = i;
    UpdateInfEnabled();
    tpInf->SlideIn();
}

void TTabEditForm::edMChange()
{
    BuildEditor();
    // Null means the call came from outside the two field handlers, and then both fields are
    // checked.
    QLineEdit* field = FChangedField;
    if (field) {
        // An emptied field is waiting for its next digit; the table keeps its counts and its file
        // until then.
        if (field->text().isEmpty())
            return;
        // Pasted counts beyond the table's room are brought into 0..25.
        bool ok = false;
        const int v = field->text().trimmed().toInt(&ok);
        // setText runs this method again with the bounded number, and that inner call does the
        // work. Pasting 40 puts 25 in the field, and the table is drawn and saved with 25.
        if (ok && (v < 0 || v > kMaxCount)) {
            field->setText(QString::number(qBound(0, v, kMaxCount)));
            return;
        }
    } else if (edN->text().isEmpty() || edM->text().isEmpty())
        return;
    for (QLineEdit* f : {edN, edM}) {
        if (field && f != field)
            continue;
        if (!f->text().isEmpty() && !HoldsCount(f)) {
            ShowError(kBadNumber);
            return;
        }
    }
    // The typed counts become the table's own.
    FCols = ColCount();
    FRows = RowCount();
    // The numbers being put back are the table's own, so there is nothing to redraw or write.
    if (FRestoring)
        return;
    try {
        ShowTable();
        // LoadTable decides after both fields are set whether one save is due.
        if (FLoading)
            FLoadChanged = true;
        else
            SaveItem(0);
    } catch (const EKalmira& e) {
        ShowError(e.Message);
    }
}

void TTabEditForm::RestoreSizeFields()
{
    if (!edN)
        return;
    // A field left empty or unreadable gets the current table's count back when the form closes.
    // The flag keeps edMChange from saving on account of it.
    FRestoring = true;
    if (!HoldsCount(edN))
        edN->setText(QString::number(FCols));
    if (!HoldsCount(edM))
        edM->setText(QString::number(FRows));
    FRestoring = false;
}

// ---------------------------------------------------------------- editor

void TTabEditForm::btnAddClick()
{
    BuildEditor();
    const QString name = SettingText(QStringLiteral("New Item Name"), QStringLiteral("Без названия"));
    FSelecting = true;
    lb->addItem(name);
    FSelecting = false;
    FitListPanel();
    // The entry is selected silently and lbClick is then called once; for a name without a file,
    // that call also creates the file.
    SelectItem(lb->count() - 1);
    lbClick();
}

void TTabEditForm::btnDelClick()
{
    BuildEditor();
    const int i = lb->currentRow();
    if (i < 0)
        return;
    const QString name = lb->item(i)->text();
    if (!FDialogs.Confirm(window(), QStringLiteral("Удалить «%1»?").arg(name)))
        return;
    Store.Remove(name);
    // Reading the store again makes the list match what is on disk, and it leaves no entry
    // selected or remembered as loaded.
    OpenStore();
    ResetValues();
    Grid->hide();
    // Nothing is selected now: neither the name field nor the caption may
    // keep the deleted table's name.
    FSelecting = true;
    edName->clear();
    FSelecting = false;
    if (!isHidden())
        FLayout.ShowCaption(EditorCaption);
    UpdateInfEnabled();
}

void TTabEditForm::edNameChange()
{
    if (FSelecting || !lb)
        return;
    const int i = lb->currentRow();
    if (i < 0)
        return;
    // Every change of the text renames the file, so the old name is taken from the list. The entry
    // is altered only after the rename succeeds, which keeps list and files in step.
    const QString oldName = lb->item(i)->text();
    const QString newName = edName->text();
    if (oldName == newName)
        return;
    // A name that would leave the store's directory fails like any rename.
    if (Store.Rename(oldName, newName))
        lb->item(i)->setText(newName);
}

QString TTabEditForm::GridKeyPress(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Gives back the character to type, or an empty string for a key to be swallowed. Under a
    // locale with a decimal comma, typing "1.5" enters "1,5", which GridSetEditText reads by the
    // same locale.
    QChar ch = text.at(0);
    if (ch == QLatin1Char('\r')) {
        GridEnter();
        return QString();
    }
    // Both separators stand for the locale's own, so fractions type the same
    // way under every locale.
    if (ch == QLatin1Char('.') || ch == QLatin1Char(','))
        ch = DecimalSeparator();
    if (ch > QLatin1Char(' ') && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) && ch != DecimalSeparator()
        && ch != QLatin1Char('-'))
        return QString();
    // A space counts as a zero, so the space bar can fill cells with noughts.
    if (ch == QLatin1Char(' '))
        ch = QLatin1Char('0');
    return QString(ch);
}

void TTabEditForm::GridEnter()
{
    if (!Grid)
        return;
    // The heading row and column are not counted.
    const int cols = Grid->columnCount() - 1;
    const int rows = Grid->rowCount() - 1;
    if (cols < 1 || rows < 1)
        return;
    // With no current cell Qt gives -1; this lifts it to the first row or column of numbers.
    int c = qMax(1, Grid->currentColumn());
    int r = qMax(1, Grid->currentRow());
    // Moves right, then to the start of the next row, and from the last cell back to the first:
    // with 3 columns and 2 rows, column 3 of row 2 leads to column 1 of row 1.
    if (c < cols)
        ++c;
    else {
        c = 1;
        r = r < rows ? r + 1 : 1;
    }
    // Read before the move, because changing the current cell closes the editor. If one was open,
    // the next cell opens too and typing can go on.
    const bool editing = static_cast<TStringGrid*>(Grid)->Editing();
    Grid->setCurrentCell(r, c); // commits and closes an open editor
    if (editing)
        Grid->editItem(Grid->item(r, c));
}

void TTabEditForm::GridClick()
{
    if (!Grid)
        return;
    QTableWidgetItem* it = Grid->currentItem();
    // Row and column 0 are headings and must not open an editor.
    if (it && Grid->currentRow() >= 1 && Grid->currentColumn() >= 1)
        Grid->editItem(it);
}

void TTabEditForm::GridSetEditText(int col, int row, const QString& text)
{
    // An empty text or a lone minus is a number still being typed; the cell's last number stays in
    // Values and in the file.
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    if (col < 1 || col > kMaxCount || row < 1 || row > kMaxCount)
        return;
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (!ok)
        return;
    // Stored on every keystroke: typing 12 saves 1 and then 12. If the write fails, the number
    // stays in Values and goes out with the next save that succeeds.
    Values[col][row] = v;
    try {
        SaveItem(0);
    } catch (const EKalmira&) {
    }
}

void TTabEditForm::setVisible(bool visible)
{
    // isHidden tells the form's own state even while its window is not on screen. show() and
    // hide() both end in this method, and comparing before and after runs FormShow or FormHide
    // only on a real change.
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden && visible)
        FormShow();
    else if (!wasHidden && !visible)
        FormHide();
}

void TTabEditForm::FormShow()
{
    // Also builds the widgets on first use, so Grid and the panels below can be used without a
    // test.
    OpenStore();
    Grid->hide(); // nothing is selected yet
    PlaceButtons();
    FLayout.ShowCaption(EditorCaption);
    FLayout.ShowHelpText(QStringLiteral("В этом окне можно добавлять и изменять варианты работ"));
    // A widget without a parent would open as a window of its own, so the column is shown only
    // once a host has taken it.
    if (paLeft->parentWidget())
        paLeft->show();
    tpTab->SlideOut();
    tpInf->SlideOut();
    Grid->setGeometry(10, 10, width() - 20, height() - 20);
}

void TTabEditForm::FormHide()
{
    RestoreSizeFields();
    FLayout.HideCaption();
    FLayout.HideHelpText();
    if (Grid)
        Grid->hide();
    paLeft->hide();
}

void TTabEditForm::PlaceButtons()
{
    // Wide enough for its caption inside the frame, and never narrower than
    // the step buttons.
    const int w = qMax(75, btnClose->CaptionWidth() + 16);
    // The right edge stays where it is: a button 75 wide at x 100 that needs 90 moves to x 85.
    // While the pointer is on the button its size is left alone.
    if (w != btnClose->width() && !btnClose->Hovered()) {
        const int right = btnClose->x() + btnClose->width();
        btnClose->setGeometry(right - w, btnClose->y(), w, btnClose->height());
    }
    FLayout.PlaceButton(btnClose);
}

void TTabEditForm::btnCloseClick()
{
    FLayout.ResetViews();
    if (!isHidden())
        hide();
    ReturnToWork();
}

void TTabEditForm::ReturnToWork()
{
    FLayout.ReturnToWork();
}

void TTabEditForm::tpInfSlide(QObject*, quint16, bool hiding)
{
    if (FCoupling)
        return;
    // Moving the other panel reports its own slide, which would come back through tpTabSlide and
    // move this one again; the flag breaks the circle.
    FCoupling = true;
    if (hiding)
        tpTab->SlideIn();
    else
        tpTab->SlideOut();
    FCoupling = false;
}

void TTabEditForm::tpTabSlide(QObject*, quint16, bool hiding)
{
    // The coupling differs by direction: tpInf's slides move the list panel both ways, while a
    // slide of the list panel with hiding set leaves tpInf alone.
    if (FCoupling || hiding)
        return;
    FCoupling = true;
    tpInf->SlideOut();
    FCoupling = false;
}

void TTabEditForm::tpInfPaint()
{
    if (!edM)
        return;
    UpdateInfEnabled();
    edName->update();
    edN->update();
    edM->update();
}

void TTabEditForm::tpTabPaint()
{
    if (lb)
        lb->update();
}

void TTabEditForm::UpdateInfEnabled()
{
    if (!edM)
        return;
    // Without an entry there is no file that a name or a count could apply to, so the fields are
    // locked.
    const bool selected = lb->currentRow() >= 0;
    edName->setEnabled(selected);
    edN->setEnabled(selected);
    edM->setEnabled(selected);
}

// ---------------------------------------------------------------- layout

void TTabEditForm::LayoutToolPanels()
{
    if (!edM)
        return;
    const int w = tpTab->width();
    // The full height is used, not the panel's present one, so the contents keep their places
    // while the panel rolls up and out.
    const int h = FTabHeight;
    lb->setGeometry(6, 24, w - 12, h - 60);
    // At a width of 160 each button gets 71 pixels, with 6 at the edges and between them. An odd
    // pixel goes to the second button, so the right margin holds.
    const int bw = (w - 18) / 2;
    btnAdd->setGeometry(6, h - 30, bw, 24);
    btnDel->setGeometry(12 + bw, h - 30, w - 18 - bw, 24);

    const int wi = tpInf->width();
    laName->setGeometry(8, 22, wi - 16, 16);
    edName->setGeometry(8, 39, wi - 16, 21);
    laN->setGeometry(8, 68, wi - 70, 21);
    edN->setGeometry(wi - 58, 68, 50, 21);
    laM->setGeometry(8, 94, wi - 70, 21);
    edM->setGeometry(wi - 58, 94, 50, 21);
}

// The list panel grows with the store up to the room the main window's left
// panel has, keeping space below for the help text.
void TTabEditForm::FitListPanel()
{
    constexpr int kDesignHeight = 177;
    constexpr int kHelpRoom = 120;
    if (!lb)
        return;
    int room = kDesignHeight;
    QWidget* left = paLeft->parentWidget();
    // The spacer, the smallest height of the information panel and the help text's space are taken
    // off what the host offers. Without a host the panel keeps its design height.
    if (left)
        room = left->contentsRect().height() - Panel1->height() - tpInf->MinHeight() - kHelpRoom;
    const int row = lb->count() > 0 ? lb->sizeHintForRow(0) : lb->fontMetrics().height();
    const int needed = lb->count() * row + 2 * lb->frameWidth() + 60;
    // Ten rows of 17 pixels in a 1-pixel frame need 170 + 2 + 60 = 232. A room of 300 gives 232, a
    // room of 200 gives 200, and a room of 150 still gives 177, since the design height is the
    // floor.
    const int h = qMax(kDesignHeight, qMin(needed, room));
    // Stopping on an unchanged height also ends the chain of resize events that a new height sets
    // off.
    if (h == FTabHeight)
        return;
    FTabHeight = h;
    tpTab->SetFullHeight(h);
    LayoutToolPanels();
}

// The three parts of the left column stack from the top, following the tool
// panels' heights while they roll up and out; the host places the column and
// gives it its width.
void TTabEditForm::StackLeftPanel()
{
    if (FStacking || !tpInf)
        return;
    // Placing a part sends resize and move events back through eventFilter, which calls this
    // method again; the flag stops that at the first level.
    FStacking = true;
    const int w = paLeft->width();
    int y = 0;
    for (QWidget* part : {static_cast<QWidget*>(tpTab), Panel1, static_cast<QWidget*>(tpInf)}) {
        // A hidden part takes no room. With all three shown at their first heights the column is
        // 177 + 8 + 124 = 309 high.
        if (part->isHidden())
            continue;
        part->setGeometry(0, y, w, part->height());
        y += part->height();
    }
    paLeft->setFixedHeight(y);
    FStacking = false;
}

// The list panel fits the left column the main window puts it in.
void TTabEditForm::WatchLeftColumn()
{
    QWidget* left = paLeft->parentWidget();
    // The filter sits on one host at a time. It is taken off the old one first, so a column that
    // no longer holds the panel cannot resize it.
    if (FLeftHost == left)
        return;
    if (FLeftHost)
        FLeftHost->removeEventFilter(this);
    FLeftHost = left;
    if (FLeftHost)
        FLeftHost->installEventFilter(this);
    FitListPanel();
}

void TTabEditForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Grid)
        Grid->setGeometry(10, 10, width() - 20, height() - 20);
}

bool TTabEditForm::GridEditorKeyPress(QLineEdit* editor, QKeyEvent* ke)
{
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        GridEnter();
        return true;
    }
    const QString text = ke->text();
    // Control characters such as Backspace, and shortcuts, are left to the line edit.
    if (text.isEmpty() || text.at(0) < QLatin1Char(' ') || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QString r = GridKeyPress(text);
    if (r.isEmpty())
        return true;
    if (r != text) {
        // Typed at the cursor in place of the key pressed; this emits textChanged, so the number
        // is stored like ordinary typing.
        editor->insert(r);
        return true;
    }
    return false;
}

bool TTabEditForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();

    if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString text = ke->text();
        if (watched == edName) {
            // Codes 33 to 47 run from the exclamation mark to the slash and include the dot, the
            // asterisk and the quotes. Pasted text does not come this way; the rename itself has
            // to accept or refuse it.
            if (!text.isEmpty() && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 47)
                return true;
            return false;
        }
        if (watched == edN || watched == edM) {
            if (text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const QChar ch = text.at(0);
            // Backspace and other control keys must pass or the field could not be corrected.
            if (ch.unicode() <= 32)
                return false;
            if (!(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
                return true;
            // The digit is tried at the end of the present text: after 2, a 5 gives 25 and passes,
            // while a 6 gives 26 and is swallowed. Counts that arrive otherwise, by pasting for
            // instance, are bounded in edMChange.
            const QString next = static_cast<QLineEdit*>(watched)->text() + ch;
            bool ok = false;
            const int v = next.trimmed().toInt(&ok);
            if (!ok) {
                ShowError(QStringLiteral("\"%1\" не является целым числом").arg(next));
                return true;
            }
            return v > kMaxCount;
        }
        return false;
    }

    // Focus coming back to the list (after a question box, say) would make its
    // first entry current and so load it; nothing is selected until chosen.
    if (type == QEvent::FocusIn && watched == lb && lb->currentRow() < 0) {
        // Swallowing the event keeps Qt from choosing a row, but also skips the repaint that goes
        // with focus, so it is asked for here.
        lb->viewport()->update();
        return true;
    }

    // These widgets have mouse tracking on, so the help follows the pointer with no button held.
    // The constructor already installs this filter, which is why lb and Grid are tested before
    // their viewports are read.
    if (type == QEvent::MouseMove) {
        if (watched == edN || watched == edM)
            FLayout.ShowHelpText(QStringLiteral("Введите чилсо не более ") + QString::number(kMaxCount));
        else if (watched == edName)
            FLayout.ShowHelpText(SettingText(QStringLiteral("edName"), QString()));
        else if (lb && watched == lb->viewport())
            FLayout.ShowHelpText(SettingText(QStringLiteral("lb Msg"), QString()));
        else if (Grid && watched == Grid->viewport())
            FLayout.ShowHelpText(kGridHelp);
        else if (watched == paRight || watched == tpInf || watched == tpTab)
            FLayout.HideHelpText();
        return false;
    }

    if (type == QEvent::Enter || type == QEvent::Leave) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        // The tooltip doubles as the end of the help sentence, so the hints in the settings have
        // to read on from its opening words.
        if (w == btnAdd || w == btnDel || w == btnClose) {
            if (type == QEvent::Enter)
                FLayout.ShowHelpText(QStringLiteral("Нажмите чтобы ") + w->toolTip());
            else
                FLayout.HideHelpText();
        }
        return false;
    }

    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide) {
        // A resized host changes the room for the list. A part that is resized, moved, shown or
        // hidden restacks the column, and a new column width spreads to the parts.
        if (watched == FLeftHost && type == QEvent::Resize)
            FitListPanel();
        else if (watched == tpTab || watched == tpInf || watched == Panel1) {
            if (type == QEvent::Resize)
                LayoutToolPanels();
            StackLeftPanel();
        } else if (watched == paLeft) {
            if (type == QEvent::Resize)
                StackLeftPanel();
        }
    }
    return false;
}

// ---------------------------------------------------------------- entry points

void TTabEditForm::OpenEditor(const QString& section)
{
    FLayout.ResetViews();
    WatchLeftColumn();
    // An editor already open is closed first. show() on a visible form would change nothing, so
    // FormShow would not run and the list would keep the previous section's entries.
    if (!isHidden())
        hide();
    // Set between hide() and show(), since FormShow opens the store under this name.
    StoreSection = section;
    show();
    raise();
    tpTab->SlideIn();
}

void TTabEditForm::OpenVariants()
{
    OpenEditor(kVariantsSection);
}

void TTabEditForm::OpenTables()
{
    OpenEditor(kTablesSection);
}
