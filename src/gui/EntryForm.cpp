/*
 * Lets the student enter a step's values in a grid, has them checked, and shows the right ones on
 * request or when the attempts run out. Offer takes the step's grid with its callbacks and fills
 * the cells; CheckValues reads them, calls Check, marks the cells and reports through Checked.
 * Success or ShowAnswer ends in SetFinished, which locks the grid, and from then on Enter emits
 * NextRequested instead of checking. An index into FOffer.Grid.Values is the common key for
 * values, results, marks and draft texts, and Cell turns it into a table position. Unfinished
 * input is kept as a draft when the form is hidden.
 */
#include "gui/EntryForm.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Data kept on each value's item next to its text. A blank filler cell has no LabelRole, and that
// is how the delegate and Describe recognise it.
enum TRole { LabelRole = Qt::UserRole + 1, MarkRole, ExactRole };
// NoMark must stay 0: an item whose MarkRole was never set reads as toInt() == 0.
enum TMark { NoMark, RightMark, WrongMark, AnswerMark };

const QColor kRight(0xd6, 0xf0, 0xcf);
const QColor kWrong(0xf7, 0xd0, 0xcc);
const QColor kAnswer(0xfb, 0xf1, 0xc4);

// A yes/no value is a check box; its label says what a tick means.
bool IsYesNo(const Experiment::TSelfCheckValue& v)
{
    // Both tests are needed: a value that is not exact stays a typed number whatever its label,
    // and an exact value with another label is typed as well.
    return v.Exact && (v.Label.startsWith(QStringLiteral("значимость")) || v.Label == QStringLiteral("вывод"));
}

QString YesNoText(const QString& label)
{
    if (label == QStringLiteral("вывод"))
        return QStringLiteral("уравнение адекватно");
    // Takes what follows the first space: in "значимость b1" the space is at 10, so mid(11) gives
    // "b1" and the check box reads "b1 значим".
    return label.mid(label.indexOf(QLatin1Char(' ')) + 1) + QStringLiteral(" значим");
}

// On screen a mark is its colour and a sign; a screen reader hears the word.
QString MarkSign(int mark)
{
    switch (mark) {
    case RightMark: return QStringLiteral("  ✓");
    case WrongMark: return QStringLiteral("  ✗");
    // AnswerMark has no sign here: on screen a shown answer differs by its background alone, while
    // MarkText gives it a word.
    default: return {};
    }
}

QString MarkText(int mark)
{
    switch (mark) {
    case RightMark: return QStringLiteral("  ✓ верно");
    case WrongMark: return QStringLiteral("  ✗ неверно");
    case AnswerMark: return QStringLiteral("  — ответ");
    default: return {};
    }
}

// Shows each cell as «label = value» with its mark; the editor holds the
// value alone. Enter in the editor commits and checks.
class TEntryDelegate : public QStyledItemDelegate {
public:
    // The delegate knows nothing of the form; it reaches it through these two callbacks, and an
    // empty one is skipped.
    TEntryDelegate(QObject* parent, std::function<void()> onEnter, std::function<void()> onBlockPaste)
        : QStyledItemDelegate(parent), FOnEnter(std::move(onEnter)), FOnBlockPaste(std::move(onBlockPaste)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // Only the text being painted is changed. The item keeps the bare value, so the editor,
        // ReadValues and the draft never see the label or the sign.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(LabelRole).isNull())
            return;   // a cell past a short row's end
        const QString mark = MarkSign(index.data(MarkRole).toInt());
        // A check box's text already names what it stands for, so it gets the sign without "label
        // = ".
        if (index.data(ExactRole).toBool() && index.flags().testFlag(Qt::ItemIsUserCheckable)) {
            option->text += mark;
            return;
        }
        option->text = index.data(LabelRole).toString() + QStringLiteral(" = ") + option->text + mark;
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* press = static_cast<QKeyEvent*>(event);
            // A paste counts as a block when whitespace or ";" is left inside the trimmed
            // clipboard text: "1,5\t2" is one, while "1,5" with a line break after it is a single
            // value and goes to the editor's own paste.
            const int key = press->key();
            // A block pasted while typing in a cell still fills the cells.
            if (press == QKeySequence::Paste
                && QApplication::clipboard()->text().trimmed().contains(QRegularExpression(QStringLiteral("[\\s;]")))) {
                // Closed without a commit, so the half-typed text is dropped and cannot overwrite
                // the cell after the block has filled it.
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                if (FOnBlockPaste)
                    FOnBlockPaste();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The commit must come before the callback: the check reads the items, not the
                // editor. NoHint keeps the current cell where it is, and returning true stops the
                // base class from handling the same Enter again.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (FOnEnter)
                    FOnEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> FOnEnter;
    std::function<void()> FOnBlockPaste;
};

} // namespace

TEntryForm::TEntryForm(QWidget* parent) : QWidget(parent)
{
    // The child widgets get the form as parent and are freed with it, so the lambdas below can
    // hold a plain this.
    setObjectName(QStringLiteral("EntryForm"));
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    FIntro = new QLabel(this);
    FIntro->setObjectName(QStringLiteral("laEntryIntro"));
    FIntro->setWordWrap(true);
    FTable = new QTableWidget(this);
    FTable->setObjectName(QStringLiteral("grEntry"));
    FTable->horizontalHeader()->hide();
    FTable->verticalHeader()->hide();
    FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FTable->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab while typing goes on to the next cell (the editor's own); outside
    // an editor it leaves the grid for the buttons.
    FTable->setTabKeyNavigation(false);
    FTable->setItemDelegate(new TEntryDelegate(FTable, [this] { EnterPressed(); },
                                               [this] { PasteBlock(QApplication::clipboard()->text()); }));
    // Describe writes to the item and so raises itemChanged once more; the second pass writes an
    // equal text, which the item drops without a signal, and the chain ends.
    connect(FTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { Describe(item); });
    // Lets eventFilter see the grid's keys first; otherwise AnyKeyPressed editing and the table's
    // own handling would take them.
    FTable->installEventFilter(this);
    FTable->setAccessibleName(QStringLiteral("Значения шага"));
    FIntro->setBuddy(FTable);
    FResult = new QLabel(this);
    FResult->setObjectName(QStringLiteral("laEntryResult"));
    FResult->setWordWrap(true);
    FResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The messages quote what the student typed; as plain text, a "<" in it is shown and not read
    // as markup.
    FResult->setTextFormat(Qt::PlainText);
    FCheck = new QPushButton(QStringLiteral("Проверить"), this);
    FCheck->setObjectName(QStringLiteral("btnCheck"));
    FCheck->setToolTip(QStringLiteral("Проверить введённые значения (Enter)"));
    FAnswer = new QPushButton(QStringLiteral("Показать ответ"), this);
    FAnswer->setObjectName(QStringLiteral("btnAnswer"));
    FAnswer->setToolTip(QStringLiteral("Показать правильные значения шага"));
    // In a dialog an autodefault button would take Enter from the grid, where it has to mean check
    // or go on.
    for (QPushButton* b : {FCheck, FAnswer})
        b->setAutoDefault(false);
    connect(FCheck, &QPushButton::clicked, this, [this] { CheckValues(); });
    connect(FAnswer, &QPushButton::clicked, this, [this] { ShowAnswer(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FCheck);
    buttons->addWidget(FAnswer);
    buttons->addStretch(1);
    box->addWidget(FIntro);
    box->addWidget(FTable, 1);
    box->addLayout(buttons);
    box->addWidget(FResult);
    // An explicit hide keeps the form out of sight when its parent is shown; the host has to show
    // it.
    hide();
}

void TEntryForm::Offer(TEntryOffer offer)
{
    FOffer = std::move(offer);
    FFinished = false;
    // Failed checks of an earlier visit still count unless the step was done. With 2 of 3 used,
    // the status says so and the next failed check shows the answer.
    FFailed = FOffer.Before.Done ? 0 : FOffer.Before.Attempts;
    FIntro->setText(QStringLiteral("Вычислите значения шага сами и введите их: %1. Можно вставить блок из "
                                   "электронной таблицы (Ctrl+V): он заполнит ячейки с текущей, строка за строкой. "
                                   "«Проверить» (Enter) отметит верные и неверные значения.")
                        .arg(Experiment::SelfCheckContents(FOffer.Grid.Step)));
    // Reads FOffer, so it has to follow the assignment above. The buttons are enabled again after
    // it because SetFinished may have disabled them for the previous step.
    BuildCells();
    FCheck->setEnabled(true);
    FAnswer->setEnabled(true);
    ShowStatus(FFailed > 0 ? QStringLiteral("Проверок без успеха: %1 из %2.").arg(FFailed).arg(FOffer.AttemptsAllowed)
                           : QString(),
               false);
    FTable->setCurrentCell(0, 0);
}

void TEntryForm::BuildCells()
{
    const Experiment::TSelfCheckGrid& g = FOffer.Grid;
    FTable->clear();
    FTable->setRowCount(g.Rows);
    FTable->setColumnCount(g.Cols);
    const QList<double>& before = FOffer.Before.Entered;
    // Stored values and draft texts are matched to cells by index alone, so a list of another
    // length is ignored as a whole.
    const bool restore = before.size() == g.Values.size();
    const bool draft = FDraftStep == g.Step && FDraft.size() == g.Values.size();
    for (int r = 0; r < g.Rows; ++r)
        for (int c = 0; c < g.Cols; ++c) {
            // Every position first gets an inert item, which can be neither selected nor edited.
            // Positions that hold a value have it replaced below; the rest stay, as rows may be of
            // different length.
            auto* blank = new QTableWidgetItem;
            blank->setFlags(Qt::NoItemFlags);
            FTable->setItem(r, c, blank);
        }
    for (int i = 0; i < g.Values.size(); ++i) {
        const Experiment::TSelfCheckValue& v = g.Values[i];
        auto* item = new QTableWidgetItem;
        item->setData(LabelRole, v.Label);
        item->setData(ExactRole, v.Exact);
        item->setData(Qt::AccessibleDescriptionRole, v.Label);
        if (IsYesNo(v)) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setText(YesNoText(v.Label));
            // The draft wins over the stored values because it is newer. For check boxes it holds
            // "1" or "0", as hideEvent writes them.
            const bool on = draft ? FDraft[i] == QStringLiteral("1") : restore && before[i] == 1;
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        } else {
            // The same order of sources: draft, stored value, empty. A draft text returns as
            // typed, even if it is no number; a stored number is written the Russian way with up
            // to 12 significant digits, 0.125 as "0,125".
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (draft)
                item->setText(FDraft[i]);
            else if (restore)
                item->setText(QLocale(QLocale::Russian).toString(before[i], 'g', 12));
        }
        FTable->setItem(v.Row, v.Col, item);
        Describe(item);
    }
    FTable->resizeRowsToContents();
}

void TEntryForm::FocusGrid()
{
    FTable->setFocus(Qt::OtherFocusReason);
}

// An open editor hands its text over as it loses the focus.
void TEntryForm::CommitEditor()
{
    // Text in an open editor is not in its item yet, so a reader of the cells must call this
    // first. An editor is a descendant of the table that has the focus; moving the focus to the
    // table makes the delegate commit and close it.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != FTable && FTable->isAncestorOf(focused))
        FTable->setFocus();
}

void TEntryForm::ClearDraft()
{
    // -1 matches no step, as hideEvent stores a draft only for steps above 0.
    FDraftStep = -1;
    FDraft.clear();
}

void TEntryForm::hideEvent(QHideEvent* e)
{
    // Clearing first means a finished step leaves no draft, so answers filled in by ShowAnswer do
    // not come back as the student's own input.
    ClearDraft();
    if (!FFinished && FOffer.Grid.Step > 0) {
        FDraftStep = FOffer.Grid.Step;
        // One entry is stored for every value, empty if need be: BuildCells compares the list's
        // length with the grid's and reads it by index.
        for (int i = 0; i < FOffer.Grid.Values.size(); ++i) {
            QTableWidgetItem* item = Cell(i);
            if (item && item->flags().testFlag(Qt::ItemIsUserCheckable))
                FDraft << (item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
            else
                FDraft << (item ? item->text() : QString());
        }
    }
    QWidget::hideEvent(e);
}

QTableWidgetItem* TEntryForm::Cell(int index) const
{
    // An index out of range gives null, which SetMark and CheckValues test for, so a result
    // without a first wrong value does no harm.
    if (index < 0 || index >= FOffer.Grid.Values.size())
        return nullptr;
    const Experiment::TSelfCheckValue& v = FOffer.Grid.Values[index];
    return FTable->item(v.Row, v.Col);
}

void TEntryForm::SetMark(int index, int mark)
{
    QTableWidgetItem* item = Cell(index);
    if (!item)
        return;
    const Experiment::TSelfCheckValue& v = FOffer.Grid.Values[index];
    item->setData(MarkRole, mark);
    switch (mark) {
    case RightMark: item->setBackground(kRight); break;
    case WrongMark: item->setBackground(kWrong); break;
    case AnswerMark: item->setBackground(kAnswer); break;
    // Removing the brush, rather than painting white, gives the cell back the table's normal
    // background.
    default: item->setData(Qt::BackgroundRole, QVariant()); break;
    }
    Describe(item);
    // The sign makes the text longer and it may now wrap, so the row's height is worked out again.
    FTable->resizeRowToContents(v.Row);
}

// What a screen reader says for a cell: as the cell shows it.
void TEntryForm::Describe(QTableWidgetItem* item)
{
    if (!item || item->data(LabelRole).isNull())
        return;
    const QString mark = MarkText(item->data(MarkRole).toInt());
    // Asks for the check state and not for the checkable flag, because SetFinished takes the flag
    // away. A wrong number is read as "b1 = 0,5  ✗ неверно", a ticked box as "b1 значим: да" with
    // its mark.
    if (item->data(Qt::CheckStateRole).isValid())
        item->setData(Qt::AccessibleTextRole, item->text()
                                                  + (item->checkState() == Qt::Checked ? QStringLiteral(": да")
                                                                                       : QStringLiteral(": нет"))
                                                  + mark);
    else
        item->setData(Qt::AccessibleTextRole, item->data(LabelRole).toString() + QStringLiteral(" = ") + item->text() + mark);
}

void TEntryForm::ShowStatus(const QString& text, bool error)
{
    FResult->setText(text);
    // An empty style sheet takes the red of an earlier error away.
    FResult->setStyleSheet(error ? QStringLiteral("color: #a01010;") : QString());
}

// Fills values in the order of Grid.Values, a check box as 1 or 0. It stops at the first empty or
// unreadable cell, explains it and makes it current; values is then incomplete and must not be
// used.
bool TEntryForm::ReadValues(QList<double>& values)
{
    values.clear();
    for (int i = 0; i < FOffer.Grid.Values.size(); ++i) {
        QTableWidgetItem* item = Cell(i);
        const QString label = FOffer.Grid.Values[i].Label;
        if (item->flags().testFlag(Qt::ItemIsUserCheckable)) {
            values << (item->checkState() == Qt::Checked ? 1.0 : 0.0);
            continue;
        }
        const QString text = item->text().trimmed();
        double v = 0;
        if (text.isEmpty() || !Experiment::ParseSelfCheckNumber(text, v)) {
            // Label and text go in through one arg call, so a "%1" or "%2" typed by the student is
            // not taken for a place to fill.
            ShowStatus(text.isEmpty() ? QStringLiteral("Введите значение %1: ячейка пуста.").arg(label)
                                      : QStringLiteral("В ячейке %1 не число: «%2». Дробную часть отделяйте запятой "
                                                       "или точкой.").arg(label, text),
                       true);
            FTable->setCurrentItem(item);
            FTable->setFocus();
            return false;
        }
        values << v;
    }
    return true;
}

void TEntryForm::CheckValues()
{
    // Without a Check callback there is nothing to compare with, and after the end a second check
    // would count again.
    if (FFinished || !FOffer.Check)
        return;
    CommitEditor();
    QList<double> values;
    // Leaving here costs no attempt: neither Check nor Checked has been called and FFailed is
    // unchanged.
    if (!ReadValues(values))
        return;
    const Experiment::TSelfCheckResult result = FOffer.Check(values);
    for (int i = 0; i < result.Right.size(); ++i)
        SetMark(i, result.Right[i] ? RightMark : WrongMark);
    // Reported for failed and successful checks alike, and before ShowAnswer can run, so on the
    // last attempt the host hears Checked first and AnswerShown after it.
    if (FOffer.Checked)
        FOffer.Checked(values, result.AllRight());
    if (result.AllRight()) {
        SetFinished(QStringLiteral("Все значения верны. Нажмите «Далее» (Enter), чтобы увидеть результаты шага."));
        return;
    }
    ++FFailed;
    const int wrong = static_cast<int>(std::count(result.Right.begin(), result.Right.end(), false));
    QString text = QStringLiteral("Неверно значений: %1 из %2. Первое неверное — %3:\n%4")
                       .arg(wrong).arg(result.Right.size()).arg(result.Label, result.Explanation);
    // FFailed already includes this check. With 3 allowed, the first two failures leave 2 and 1
    // attempts, and the third shows the answer.
    if (FFailed >= FOffer.AttemptsAllowed) {
        ShowAnswer();
        // Written after ShowAnswer, whose own status text would otherwise replace the explanation
        // of the first wrong value. Setting the text directly keeps the normal colour chosen by
        // SetFinished.
        FResult->setText(text + QStringLiteral("\nПопытки исчерпаны: правильные значения показаны в таблице. "
                                               "Нажмите «Далее» (Enter), чтобы увидеть результаты шага."));
        return;
    }
    const int left = FOffer.AttemptsAllowed - FFailed;
    text += QStringLiteral("\nИсправьте и проверьте снова. Осталось попыток до показа ответа: %1.").arg(left);
    ShowStatus(text, true);
    // The first wrong cell current, unselected: its mark stays visible.
    if (QTableWidgetItem* first = Cell(result.FirstWrong))
        FTable->setCurrentItem(first, QItemSelectionModel::Clear);
    FTable->setFocus();
}

void TEntryForm::ShowAnswer()
{
    if (FFinished)
        return;
    // An editor left open would commit later and write the student's text over the answer.
    CommitEditor();
    for (int i = 0; i < FOffer.Grid.Values.size(); ++i) {
        const Experiment::TSelfCheckValue& v = FOffer.Grid.Values[i];
        QTableWidgetItem* item = Cell(i);
        const int mark = item->data(MarkRole).toInt();
        // The right value goes into cells already marked right too, so a number the student
        // rounded may change its look while its mark stays.
        if (item->flags().testFlag(Qt::ItemIsUserCheckable))
            item->setCheckState(v.Right == 1 ? Qt::Checked : Qt::Unchecked);
        else
            item->setText(v.RightText);
        // A value already found right keeps its mark.
        SetMark(i, mark == RightMark ? RightMark : AnswerMark);
    }
    // The host is told before the form is locked. SetFinished sets FFinished, so this callback
    // comes at most once for an offer.
    if (FOffer.AnswerShown)
        FOffer.AnswerShown();
    SetFinished(QStringLiteral("Правильные значения показаны в таблице. Нажмите «Далее» (Enter), чтобы увидеть "
                               "результаты шага."));
}

void TEntryForm::SetFinished(const QString& text)
{
    FFinished = true;
    ShowStatus(text, false);
    FCheck->setEnabled(false);
    FAnswer->setEnabled(false);
    // The cells lose editing and ticking but stay enabled, so they can still be walked through and
    // read.
    for (int i = 0; i < FOffer.Grid.Values.size(); ++i)
        if (QTableWidgetItem* item = Cell(i))
            item->setFlags((item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) | Qt::ItemIsEnabled);
    FTable->clearSelection();
    // Disabling the buttons may leave the focus nowhere; on the grid, Enter reaches EnterPressed
    // and asks for the next page.
    FTable->setFocus();
}

// Fills cells from the current one on, in the order of Grid.Values and not by the block's columns,
// and returns how many were filled; 0 when the step is finished or the text holds no values.
int TEntryForm::PasteBlock(const QString& text)
{
    QStringList cells;
    // Tabs, semicolons and blanks separate values; a comma does not, as it may be the decimal one,
    // so "0,5;2" gives "0,5" and "2". Empty parts are skipped and take no cell.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r"))))
        for (const QString& cell : line.split(QRegularExpression(QStringLiteral("[\\t;]|\\s+")), Qt::SkipEmptyParts))
            cells << cell.trimmed();
    if (FFinished || cells.isEmpty())
        return 0;
    // Stays 0 when the current cell is a blank filler or there is none, so the block then starts
    // at the first value.
    int start = 0;
    for (int i = 0; i < FOffer.Grid.Values.size(); ++i)
        if (Cell(i) == FTable->currentItem())
            start = i;
    int filled = 0;
    // With 6 values, a start at index 4 and 5 pasted cells, indexes 4 and 5 are filled, filled
    // ends at 2, and 3 are reported as dropped.
    for (int i = start; i < FOffer.Grid.Values.size() && filled < cells.size(); ++i, ++filled) {
        QTableWidgetItem* item = Cell(i);
        const QString cell = cells[filled];
        if (item->flags().testFlag(Qt::ItemIsUserCheckable)) {
            // Only a number equal to 0 or 1 sets a check box; other text uses up its place and
            // leaves the tick as it was.
            double v = 0;
            if (Experiment::ParseSelfCheckNumber(cell, v) && (v == 0 || v == 1))
                item->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
        } else {
            item->setText(cell);
        }
        // The old mark judged the value that was just replaced.
        SetMark(i, NoMark);
    }
    const int dropped = static_cast<int>(cells.size()) - filled;
    ShowStatus(dropped > 0 ? QStringLiteral("Вставлено значений: %1; лишние %2 не поместились и отброшены.")
                                 .arg(filled).arg(dropped)
                           : QStringLiteral("Вставлено значений: %1.").arg(filled),
               false);
    return filled;
}

void TEntryForm::EnterPressed()
{
    // The one meaning of Enter for the editor, the grid and the form: check while the step is
    // open, go on once it is finished.
    if (FFinished)
        Q_EMIT NextRequested();
    else
        CheckValues();
}

void TEntryForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // With autodefault off, a focused button lets Enter pass up to the form, so the click is
        // made here. isAncestorOf keeps this to the form's own buttons.
        QWidget* focused = QApplication::focusWidget();
        // A focused button takes Enter as its own click.
        if (auto* b = qobject_cast<QPushButton*>(focused); b && isAncestorOf(b)) {
            b->click();
            return;
        }
        EnterPressed();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TEntryForm::eventFilter(QObject* watched, QEvent* e)
{
    // Keys reach the grid itself only outside an editor.
    if (watched == FTable && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key == QKeySequence::Paste) {
            PasteBlock(QApplication::clipboard()->text());
            // Returning true keeps the key from the table, which would otherwise act on it as
            // well.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EnterPressed();
            return true;
        }
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && !FFinished) {
            // Clears the typed values of the whole selection. Check boxes are not editable and
            // keep their ticks. Once the step is finished, the key goes on to the table as usual.
            for (QTableWidgetItem* item : FTable->selectedItems())
                if (item->flags().testFlag(Qt::ItemIsEditable))
                    item->setText(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
