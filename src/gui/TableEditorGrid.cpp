#include "gui/TableEditorGrid.h"
#include "controls/Colors.h"
#include "core/tables/TableEditModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace {

constexpr quint32 clSkyBlue = 0xF0CAA6;
// The string grid's cells at the design's font; larger fonts and longer
// numbers widen them.
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 18;

// A key that types a character; control keys and shortcuts are not judged
// by the key filter.
bool IsTypedCharacter(const QKeyEvent* e)
{
    const QString text = e->text();
    return !text.isEmpty() && text.at(0) >= QLatin1Char(' ')
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool IsEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Cell editors: filled with the cell's text when they open, they then belong
// to the typist; each change of their text goes to the model.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TTableGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* ed = new QLineEdit(parent);
        ed->setFrame(false);
        ed->setProperty("kalGridEditor", true);
        ed->setText(index.data(Qt::EditRole).toString());
        QAbstractItemModel* model = const_cast<QAbstractItemModel*>(index.model());
        const QPersistentModelIndex cell(index);
        connect(ed, &QLineEdit::textChanged, model, [model, cell](const QString& text) {
            if (cell.isValid())
                model->setData(cell, text);
        });
        return ed;
    }

    // The editor was filled when made; the model's echo of each keystroke
    // must not take the typed text (a trailing "," say) away.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    // Every change has already reached the model.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == 0 || index.column() == 0)
            option->backgroundBrush = QBrush(ToQColor(clSkyBlue));
    }

    // Runs before the delegate's own Enter handling, which would only commit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* ed = qobject_cast<QLineEdit*>(watched);
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ed && IsEnter(ke)) {
                FGrid->GridEnter();
                return true;
            }
            if (ed && IsTypedCharacter(ke)) {
                const QString left = TTableEditModel::FilterTyped(ke->text().left(1));
                if (left.isEmpty())
                    return true;
                if (left != ke->text()) {
                    ed->insert(left);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TTableGrid* FGrid;
};

} // namespace

TTableGrid::TTableGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new TGridDelegate(this));
    // The header row and column are cells of the model, as in a string grid.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(kCellWidth);
    verticalHeader()->setMinimumSectionSize(kCellHeight);
    horizontalHeader()->setDefaultSectionSize(kCellWidth);
    verticalHeader()->setDefaultSectionSize(kCellHeight);
    // A number is one word; its column widens instead.
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    viewport()->setMouseTracking(true);
    // A click opens the cell's editor at once.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable)
            edit(index);
    });
}

TTableEditModel* TTableGrid::Table() const
{
    return qobject_cast<TTableEditModel*>(model());
}

void TTableGrid::setModel(QAbstractItemModel* m)
{
    if (m == model())
        return;
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(m);
    if (!m)
        return;
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { FitColumns(from.column(), to.column()); });
    // A column may have to grow for a row that came, or may shrink after
    // the row with its longest number went.
    for (auto signal : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::rowsInserted,
                        &QAbstractItemModel::rowsRemoved})
        connect(m, signal, this, [this] { FitCells(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { FitCells(); });
    FitCells();
}

void TTableGrid::FitColumns(int first, int last)
{
    for (int c = qMax(0, first); c <= last && c < horizontalHeader()->count(); ++c)
        resizeColumnToContents(c);
}

void TTableGrid::FitCells()
{
    resizeColumnsToContents();
    resizeRowsToContents();
}

void TTableGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FitCells();
}

void TTableGrid::GridEnter()
{
    const TTableEditModel* table = Table();
    if (!table)
        return;
    const QModelIndex next = table->NextCell(currentIndex());
    if (!next.isValid())
        return;
    const bool editing = state() == QAbstractItemView::EditingState;
    setCurrentIndex(next); // commits and closes an open editor
    if (editing)
        edit(next);
}

void TTableGrid::CloseEditor()
{
    if (state() == QAbstractItemView::EditingState)
        setCurrentIndex(QModelIndex()); // commits and closes the open cell editor
}

// The key filter also applies before a cell's editor opens: the key that
// opens it is the filtered one.
void TTableGrid::keyPressEvent(QKeyEvent* e)
{
    if (IsEnter(e)) {
        GridEnter();
        e->accept();
        return;
    }
    if (IsTypedCharacter(e)) {
        const QString left = TTableEditModel::FilterTyped(e->text().left(1));
        if (left.isEmpty()) {
            e->accept();
            return;
        }
        if (left != e->text()) {
            const QChar ch = left.at(0);
            QKeyEvent changed(e->type(), ch.isDigit() ? Qt::Key_0 + ch.digitValue() : e->key(), e->modifiers(), left);
            QTableView::keyPressEvent(&changed);
            return;
        }
    }
    QTableView::keyPressEvent(e);
}
