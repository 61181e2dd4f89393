/*
 * Drives the table editor through its own widgets over a store of files on disk, and checks after
 * each action that the widgets, the values in memory and the bytes in the file agree. A test
 * usually writes its table files first, opens the editor so that it reads the store, selects an
 * entry, and then types, clicks or sends events. A file written after opening is listed only once
 * the store is read again. Edits are saved as they are made, so the files are read back straight
 * after a key, with no save step between.
 */
#include "StoreFixture.h"
#include "gui/Dialogs.h"
#include "core/base/KalError.h"
#include "gui/MainWindow.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"

#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QtEndian>
#include <functional>

// The helpers read the files afresh on each call, so a check sees what was really saved and not
// what the editor holds in memory. Mind the index order: grid helpers take row then column, while
// FileValue and the editor's Values take column then row.
class Editor : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because MainForm and E are used right after it.
        StoreFixture::SetUp();
        // A missing main window is tolerated here. Tests that can't do without it assert it
        // themselves, and the others put their window checks under the same condition.
        if (MainForm) {
            MainForm->resize(800, 600);
            MainForm->show();
        }
        E->resize(600, 400);
    }

    QStringList StoreFiles() const
    {
        // Hidden files are listed too, so a stray one left in the store would make the comparison
        // fail. Sorting by name gives a fixed order to compare with.
        return QDir(AppDirPath + QStringLiteral("/Варианты")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Reads one of the two counts at the head of a table file: the column count at offset 0, the
    // row count at offset 4. A file too short to hold the number gives -999, which no test expects
    // as a count, so the check fails instead of reading past the end.
    static qint32 FileInt(const QString& path, int offset)
    {
        const QByteArray b = ReadBytes(path);
        return b.size() >= offset + 4 ? qFromLittleEndian<qint32>(b.constData() + offset) : -999;
    }
    // Reads one cell straight from the file. The cells follow the 8 bytes of counts, column after
    // column, 26 doubles each: column 3, row 1 is at 8 + (3 * 26 + 1) * 8 = 640.
    static double FileValue(const QString& path, int c, int r)
    {
        const QByteArray b = ReadBytes(path);
        double v = -999;
        // The size does not depend on the counts: 8 + 26 * 26 * 8 = 5416 bytes, room for indexes 0
        // to 25 both ways. With any other size the result stays -999. The copy avoids reading a
        // double from an address that may not be aligned for it.
        if (b.size() == 5416)
            std::memcpy(&v, b.constData() + 8 + (c * 26 + r) * 8, 8);
        return v;
    }
    // Finds the line edit of the cell being edited by its marker property, or returns null when no
    // cell is open. The visibility test skips an editor that is already closed but not yet
    // deleted. The grid owns the editor, so don't keep the pointer once the edit has ended.
    QLineEdit* CellEditor() const
    {
        for (QLineEdit* ed : E->Grid->findChildren<QLineEdit*>())
            if (ed->property("kalGridEditor").toBool() && ed->isVisible())
                return ed;
        return nullptr;
    }
    void ClickCell(int row, int col)
    {
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the grid itself.
        const QRect r = E->Grid->visualRect(E->Grid->model()->index(row, col));
        QTest::mouseClick(E->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(Editor, OpeningShowsTheVariantStoreWithNothingSelected)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    EXPECT_FALSE(E->isHidden());
    EXPECT_EQ(E->StoreSection, QStringLiteral("Варианты"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Альфа")});
    EXPECT_EQ(E->EditorCaption, QStringLiteral("Редактор вариантов"));
    EXPECT_EQ(E->tpTab->Caption(), QStringLiteral("Варианты"));
    EXPECT_EQ(E->tpInf->Caption(), QStringLiteral("Информация"));
    EXPECT_EQ(E->btnAdd->toolTip(), QStringLiteral("добавить вариант"));
    // With nothing selected there is no table to rename or resize, so the three fields are
    // disabled and the grid is hidden.
    EXPECT_FALSE(E->edName->isEnabled());
    EXPECT_FALSE(E->edN->isEnabled());
    EXPECT_FALSE(E->edM->isEnabled());
    EXPECT_TRUE(E->Grid->isHidden());
    if (MainForm) {
        EXPECT_EQ(E->parentWidget(), MainForm->paWork);
        EXPECT_EQ(E->paLeft->parentWidget(), MainForm->paLeft);
    }
    // Switching stores without closing the editor in between must replace the list: the variant
    // written above may not stay among the tables.
    TabEditForm->OpenTables();
    EXPECT_EQ(E->StoreSection, QStringLiteral("Таблицы"));
    EXPECT_EQ(E->EditorCaption, QStringLiteral("Редактор"));
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(Editor, AddingTwiceGivesTwoEntriesSharingOneFile)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    EXPECT_TRUE(E->edName->isEnabled());
    EXPECT_EQ(E->edName->text(), QStringLiteral("Без названия"));
    EXPECT_FALSE(E->Grid->isHidden());
    // The second new entry gets the same default name, so the list grows to two while the folder
    // still holds one file. The later entry is the selected one, at row 1.
    E->btnAddClick();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Без названия"), QStringLiteral("Без названия")}));
    EXPECT_EQ(E->SelectedRow(), 1);
    EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Без названия.var")});
    // A new table starts with 5 columns and 5 rows, and its file exists without anything having
    // been typed.
    EXPECT_EQ(FileInt(VarPath(QStringLiteral("Без названия")), 0), 5);
    EXPECT_EQ(FileInt(VarPath(QStringLiteral("Без названия")), 4), 5);
}

TEST_F(Editor, TypingANameRenamesTheFileOnEveryKeystroke)
{
    WriteBytes(VarPath(QStringLiteral("Занято")), TableBytes(2, 2, 9.0));
    TabEditForm->OpenVariants();
    E->btnAddClick();
    // The row is kept because the name, the other way to find the entry, changes with each key.
    const int i = E->SelectedRow();
    // With the old name selected, the first key replaces it whole, so the file goes from the
    // default name to one letter in a single rename.
    E->edName->selectAll();
    Type(E->edName, QStringLiteral("З"));
    EXPECT_EQ(E->Items->NameAt(i), QStringLiteral("З"));
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("З"))));
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Без названия"))));
    Type(E->edName, QStringLiteral("аня"));
    EXPECT_EQ(E->Items->NameAt(i), QStringLiteral("Заня"));
    Type(E->edName, QStringLiteral("т"));
    EXPECT_EQ(E->Items->NameAt(i), QStringLiteral("Занят"));
    // Our table's bytes are kept to prove that the refused rename below changes neither file.
    const QByteArray ours = ReadBytes(VarPath(QStringLiteral("Занят")));
    // "Занято" is taken: the entry keeps its name and both files stay as they were.
    Type(E->edName, QStringLiteral("о"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("Занято"));
    EXPECT_EQ(E->Items->NameAt(i), QStringLiteral("Занят"));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Занято"))), TableBytes(2, 2, 9.0));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Занят"))), ours);
    // The next keystroke tries again from the entry's name.
    Type(E->edName, QStringLiteral("й"));
    // The field ran ahead of the entry while the name was taken. This rename therefore goes from
    // "Занят" straight to "Занятой", and no file is left under the old name.
    EXPECT_EQ(E->Items->NameAt(i), QStringLiteral("Занятой"));
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Занятой"))));
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Занят"))));
}

TEST_F(Editor, TheNameFieldRefusesPunctuationUpToTheSlash)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    // setText sends no key events, so it sets a known text without passing the key filter under
    // test.
    E->edName->setText(QStringLiteral("a"));
    // These keys all lie in the character range from "!" to "/". The space just before that range
    // and the colon beyond it are accepted below.
    Type(E->edName, QStringLiteral("!\"*./-,"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("a"));
    Type(E->edName, QStringLiteral(" b:"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("a b:"));
}

// The key filter would stop the dots and the slash, so the names are set as whole texts. That way
// they reach the rename itself, which has to refuse them on its own.
TEST_F(Editor, NamesThatLeaveTheStoreAreRefusedLikeAFailedRename)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    E->edName->setText(QStringLiteral("Мой"));
    ASSERT_EQ(E->Items->NameAt(E->SelectedRow()), QStringLiteral("Мой"));
    // The cases cover a parent folder with either kind of slash, a subfolder, the bare parent and
    // an absolute path. After each one the entry and its file must still be "Мой", so every case
    // starts from the same state.
    for (const QString& name : {QStringLiteral("../Мой"), QStringLiteral("sub/Мой"), QStringLiteral("..\\Мой"),
                                QStringLiteral(".."), QStringLiteral("/tmp/Мой")}) {
        SCOPED_TRACE(name.toStdString());
        E->edName->setText(name); // as pasted
        EXPECT_EQ(E->Items->NameAt(E->SelectedRow()), QStringLiteral("Мой"));
        EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Мой.var")});
    }
    // The store listing can't show a file that landed elsewhere, so the two places these names
    // point to are checked as well.
    EXPECT_FALSE(QFileInfo::exists(AppDirPath + QStringLiteral("/Мой.var")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/Мой.var")));
}

TEST_F(Editor, SizeFieldsTakeDigitsUpTo25)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    const QString path = VarPath(QStringLiteral("Без названия"));
    // Emptied first, so that the typed digit is the whole number. An empty field is no error, as
    // the last check of the test confirms.
    E->edN->setText(QString());
    Type(E->edN, QStringLiteral("3"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    EXPECT_EQ(FileInt(path, 0), 3);
    // The key would make 30, which is above 25, so it is refused and the field keeps 3. "2"
    // followed by "5" passes below because 25 itself is allowed.
    Type(E->edN, QStringLiteral("0"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    Type(E->edN, QStringLiteral("a-."));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    E->edM->setText(QString());
    Type(E->edM, QStringLiteral("2"));
    Type(E->edM, QStringLiteral("5"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("25"));
    EXPECT_EQ(FileInt(path, 4), 25);
    // The grid has one header row and one header column besides the cells: 25 + 1 rows and 3 + 1
    // columns.
    EXPECT_EQ(GridRows(), 26);
    EXPECT_EQ(GridColumns(), 4);
    EXPECT_TRUE(ShownErrors.isEmpty());
}

TEST_F(Editor, ADigitAfterAFieldTextThatIsNoNumberIsReported)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    ShownErrors.clear();
    E->edN->setText(QStringLiteral("x"));
    // Drops whatever setting the text may have reported, so the one error counted below belongs to
    // the typed digit.
    ShownErrors.clear();
    Type(E->edN, QStringLiteral("4"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("x"));
    EXPECT_EQ(ShownErrors.size(), 1);
}

TEST_F(Editor, TheGridLooksLikeAStringGrid)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 2));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    QCoreApplication::processEvents(); // the layouts place the grid
    TTableGrid* g = E->Grid;
    EXPECT_EQ(GridColumns(), 4);
    EXPECT_EQ(GridRows(), 3);
    // The string grid's cells: 18 pixels high, 40 wide or as wide as their
    // numbers need ("110,5" needs a little more).
    EXPECT_EQ(g->rowHeight(1), 18);
    for (int c = 0; c < 4; ++c)
        EXPECT_GE(g->columnWidth(c), 40) << c;
    // The grid fills the editor with a margin of 10 pixels on each side, hence 20 less in width
    // and height.
    EXPECT_EQ(g->geometry(), QRect(10, 10, E->width() - 20, E->height() - 20));
    // Row 0 shows the column numbers and column 0 the row numbers. The corner they share stays
    // empty.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell(0, 0), QString());
    // The header cells are drawn sky blue.
    const QImage shot = g->viewport()->grab().toImage();
    // Three pixels in from the corner, the sample misses both the grid line and the centre of the
    // cell. A grabbed image is in physical pixels, so the point is scaled by the device pixel
    // ratio before the colour is read.
    const QPoint inHeader = g->visualRect(g->model()->index(0, 1)).topLeft() + QPoint(3, 3);
    EXPECT_EQ(QColor(shot.pixel(inHeader * shot.devicePixelRatio())), QColor(166, 202, 240));
    const QPoint inCell = g->visualRect(g->model()->index(1, 1)).topLeft() + QPoint(3, 3);
    EXPECT_NE(QColor(shot.pixel(inCell * shot.devicePixelRatio())), QColor(166, 202, 240));
    EXPECT_FALSE(g->model()->index(0, 1).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g->model()->index(1, 0).flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g->model()->index(1, 1).flags() & Qt::ItemIsEditable);
    EXPECT_EQ(Cell(2, 3), QStringLiteral("131")); // 100 + 30 + 1
    // The header row and column stay when the counts are 0.
    E->edN->setText(QStringLiteral("0"));
    EXPECT_EQ(GridColumns(), 1);
    EXPECT_FALSE(g->model()->index(1, 0).flags() & Qt::ItemIsEditable);
}

// Every number is shown whole: its column is as wide as the longest number in
// it, also while one is being typed, and each typed key is in the file at once.
TEST_F(Editor, NumbersAreShownWholeAndEveryKeyIsInTheFileAtOnce)
{
    // Values is indexed by column, then row: the long numbers go to columns 1 and 2, and column 3
    // gets a single digit to show that a short number does not widen its column.
    TTableBlock b;
    b.Cols = 3;
    b.Rows = 2;
    b.Values[1][1] = 1234.5;
    b.Values[2][2] = -0.000123456789;
    b.Values[3][1] = 7;
    WriteBytes(VarPath(QStringLiteral("Т")), b.ToBytes());
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    QCoreApplication::processEvents();
    TTableGrid* g = E->Grid;
    // The room a cell's text has: the cell less the style's text margins.
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    // Compares the width of the shown text with the room in its cell. It returns an assertion
    // result rather than a bool so that a failure prints the text and both widths.
    auto shownWhole = [&](int row, int col) {
        const QModelIndex cell = g->model()->index(row, col);
        const int room = g->visualRect(cell).width() - margins;
        const int needed = g->fontMetrics().horizontalAdvance(cell.data().toString());
        return ::testing::AssertionResult(needed <= room)
            << cell.data().toString().toStdString() << " needs " << needed << ", has " << room;
    };
    ASSERT_EQ(Cell(1, 1), QStringLiteral("1234,5"));
    EXPECT_TRUE(shownWhole(1, 1));
    EXPECT_TRUE(shownWhole(2, 2));
    EXPECT_EQ(g->columnWidth(3), 40) << "a short number keeps the design's width";

    const QString path = VarPath(QStringLiteral("Т"));
    ClickCell(1, 3);
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
    ed->selectAll();
    // Each key is paired with the number the file must hold right after it. The comma adds nothing
    // yet, so 98765 stays stored until the next digit makes it 98765.2.
    const struct {
        const char* Key;
        double Stored;
    } keys[] = {{"9", 9}, {"8", 98}, {"7", 987}, {"6", 9876}, {"5", 98765}, {",", 98765}, {"2", 98765.2},
                {"5", 98765.25}};
    for (const auto& k : keys) {
        Type(ed, QString::fromUtf8(k.Key));
        EXPECT_EQ(FileValue(path, 3, 1), k.Stored) << "after " << k.Key;
    }
    EXPECT_EQ(ed->text(), QStringLiteral("98765,25"));
    EXPECT_TRUE(shownWhole(1, 3));
    // The open editor follows its column once the view has placed it.
    const int typed = ed->fontMetrics().horizontalAdvance(ed->text());
    // The wait's own result is not needed: if the editor never gets wide enough, the check after
    // it fails and shows both widths.
    QTest::qWaitFor([&] { return ed->width() >= typed; });
    EXPECT_GE(ed->width(), typed);
}

TEST_F(Editor, CellEditingSavesOnEveryChange)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    const QString path = VarPath(QStringLiteral("Т"));
    ClickCell(1, 2); // column 2, row 1
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
    // The change alone must store the value. The editor stays open and nothing is committed before
    // memory and file are checked.
    ed->setText(QStringLiteral("5"));
    EXPECT_EQ(E->Values[2][1], 5.0);
    EXPECT_EQ(FileValue(path, 2, 1), 5.0);
    // A space becomes "0".
    Type(ed, QStringLiteral(" "));
    EXPECT_EQ(ed->text(), QStringLiteral("50"));
    EXPECT_EQ(FileValue(path, 2, 1), 50.0);
    // "." and "," are the locale's separator; letters are refused.
    Type(ed, QStringLiteral(".2a"));
    EXPECT_EQ(ed->text(), QStringLiteral("50,2"));
    EXPECT_EQ(FileValue(path, 2, 1), 50.2);
    // A lone minus is no number yet, so the file keeps 50.2 until the digit after it arrives.
    ed->setText(QStringLiteral("-"));
    EXPECT_EQ(FileValue(path, 2, 1), 50.2);
    Type(ed, QStringLiteral("1,5"));
    EXPECT_EQ(FileValue(path, 2, 1), -1.5);
    // Clearing keeps the stored value; the next layout shows it again.
    ed->setText(QString());
    EXPECT_EQ(E->Values[2][1], -1.5);
    EXPECT_EQ(FileValue(path, 2, 1), -1.5);
    // Fills the grid again from the stored values, which brings -1,5 back into the cell whose text
    // was cleared.
    E->ShowTable();
    EXPECT_EQ(Cell(1, 2), QStringLiteral("-1,5"));
    // Saving a cell writes the counts too, and they must come through all these edits unchanged.
    EXPECT_EQ(FileInt(path, 0), 3);
}

TEST_F(Editor, TypingOnTheGridOpensTheCellWithTheFilteredKey)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    E->Grid->setCurrentIndex(E->Grid->model()->index(3, 3));
    Type(E->Grid, QStringLiteral("x"));
    // A refused key must not even open the cell, or its number would be lost to an empty editor.
    EXPECT_EQ(CellEditor(), nullptr);
    // The space is turned into "0" before the cell opens, so the editor starts with "0" and that
    // value is stored at once.
    Type(E->Grid, QStringLiteral(" "));
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
    // The typed key replaces the cell's text, as in a string grid.
    EXPECT_EQ(ed->text(), QStringLiteral("0"));
    EXPECT_EQ(E->Values[3][3], 0.0);
    EXPECT_EQ(FileValue(VarPath(QStringLiteral("Т")), 3, 3), 0.0);
}

TEST_F(Editor, EnterMovesTheCurrentCellAndWraps)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 2));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    TTableGrid* g = E->Grid;
    struct Move {
        int row, col, toRow, toCol;
    };
    // With 3 columns and 2 rows, the moves are one step to the right, from the end of a row to the
    // start of the next, and from the last cell back to the first. Each lands on row 1 or column 1
    // at the lowest, so the headers are skipped.
    for (const Move m : {Move{1, 1, 1, 2}, Move{1, 3, 2, 1}, Move{2, 3, 1, 1}}) {
        g->setCurrentIndex(g->model()->index(m.row, m.col));
        PressEnter(g);
        EXPECT_EQ(g->currentIndex().row(), m.toRow) << m.row << "," << m.col;
        EXPECT_EQ(g->currentIndex().column(), m.toCol) << m.row << "," << m.col;
    }
    // Enter inside an open cell editor commits and moves on as well.
    ClickCell(2, 3);
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
    ed->setText(QStringLiteral("7"));
    PressEnter(ed);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), 1);
    // Lets the view finish closing the editor before the cell's text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(2, 3), QStringLiteral("7"));
    EXPECT_EQ(E->Values[3][2], 7.0);
}

// Moving in the list with the keys chooses like a click; the program's own
// selection chooses nothing.
TEST_F(Editor, TheListsKeysChooseATable)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(4, 2, 2.0));
    TabEditForm->OpenVariants();
    // SelectItem moves the selection without choosing, so the grid stays hidden. That gives the
    // Down key below a row to start from while no table is open.
    E->SelectItem(0);
    EXPECT_TRUE(E->Grid->isHidden());
    QTest::keyClick(E->lb, Qt::Key_Down);
    EXPECT_EQ(E->SelectedRow(), 1);
    EXPECT_EQ(E->edName->text(), QStringLiteral("Бета"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("4"));
    EXPECT_FALSE(E->Grid->isHidden());
    QTest::keyClick(E->lb, Qt::Key_Up);
    EXPECT_EQ(E->edName->text(), QStringLiteral("Альфа"));
    // Row 3 of column 3 holds 131.5. The value shows that the first table was loaded again, and
    // the comma that the cell uses the locale's separator.
    EXPECT_EQ(Cell(3, 3), QStringLiteral("131,5"));
}

TEST_F(Editor, DeletingAsksAndThenRemovesTheFileAtOnce)
{
    ASSERT_NE(MainForm, nullptr);
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Бета"));
    ASSERT_FALSE(E->Grid->isHidden());
    ASSERT_EQ(MainForm->laCap->text(), QStringLiteral("Редактор вариантов: Бета"));
    QStringList asked;
    bool answer = false;
    // Stands in for the question box: it records the text and returns the current answer. Both are
    // captured by reference, so setting answer to true later changes the next reply without
    // installing the hook again.
    AskOkNo = [&](QWidget*, const QString& text) { return asked << text, answer; };

    // "No" keeps everything as it was.
    QTest::mouseClick(E->btnDel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Удалить «Бета»?")});
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Бета"))));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    // A refusal must leave the selection alone as well, since the second click deletes whatever is
    // selected then.
    EXPECT_EQ(E->SelectedRow(), 1);
    EXPECT_FALSE(E->Grid->isHidden());
    EXPECT_EQ(E->edName->text(), QStringLiteral("Бета"));

    answer = true;
    QTest::mouseClick(E->btnDel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Бета"))));
    // Neither the caption nor the name field keeps the deleted name.
    EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Редактор вариантов"));
    EXPECT_TRUE(E->edName->text().isEmpty());
    EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Альфа.var")});
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Альфа")});
    // The selection does not move on to the neighbouring entry, so pressing the button again can't
    // delete a second table by accident.
    EXPECT_EQ(E->SelectedRow(), -1);
    EXPECT_TRUE(E->Grid->isHidden());
    EXPECT_FALSE(E->edName->isEnabled());
    // The list getting the focus back after the question selects nothing.
    E->lb->setFocus(Qt::OtherFocusReason);
    // setFocus brings no focus event if the list already has the focus or its window is not
    // active, so one is also sent by hand.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(E->lb, &focusIn);
    EXPECT_EQ(E->SelectedRow(), -1);
    EXPECT_TRUE(E->Grid->isHidden());
    // Nothing selected: nothing more is asked or deleted.
    E->btnDelClick();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Альфа"))));
}

// In the list, Insert adds as «Добавить» does and Delete asks and removes as «Удалить» does.
TEST_F(Editor, InsertAndDeleteInTheListAddAndRemove)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    E->lb->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(E->lb, Qt::Key_Insert);
    ASSERT_EQ(Entries().size(), 2) << Entries().join(' ').toStdString();
    EXPECT_EQ(StoreFiles().size(), 2);
    // Adding selects the new entry, so the name field tells which name it was given.
    const QString added = E->edName->text();
    EXPECT_FALSE(added.isEmpty());

    QStringList asked;
    bool answer = false;
    AskOkNo = [&](QWidget*, const QString& text) { return asked << text, answer; };
    // Chosen explicitly, because Delete acts on the selected entry and the older table has to
    // survive.
    Select(added);
    QTest::keyClick(E->lb, Qt::Key_Delete);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Удалить «%1»?").arg(added)});
    EXPECT_EQ(Entries().size(), 2) << "«No» keeps it";
    answer = true;
    QTest::keyClick(E->lb, Qt::Key_Delete);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Альфа")});
    EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Альфа.var")});
}

TEST_F(Editor, ClosingHidesTheEditor)
{
    TabEditForm->OpenVariants();
    // Calls the handler directly, so the test needs no main window. The grid is checked on its own
    // because it must be hidden itself, not just along with the editor around it.
    E->btnCloseClick();
    EXPECT_TRUE(E->isHidden());
    EXPECT_TRUE(E->Grid->isHidden());
}

TEST_F(Editor, ThePanelsWorkAsAnAccordion)
{
    TabEditForm->OpenVariants();
    EXPECT_FALSE(E->tpTab->Hiding());
    EXPECT_TRUE(E->tpInf->Hiding());
    // The opening animation runs to its end first, as it does before a person
    // can pick a table (its last ticks would otherwise undo the selection's).
    for (int i = 0; i < 100 && (E->tpTab->Sliding() || E->tpInf->Sliding()); ++i)
        QTest::qWait(20);
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    // The file was written after the editor had opened, so the store is read again to get it into
    // the list.
    E->OpenStore();
    Select(QStringLiteral("Т"));
    // Selecting opens the information panel and closes the list.
    for (int i = 0; i < 50 && E->tpTab->Hiding() != true; ++i)
        QTest::qWait(20);
    EXPECT_FALSE(E->tpInf->Hiding());
    EXPECT_TRUE(E->tpTab->Hiding());
    // The list's caption bar is a Tab stop, and Space rolls the list out again.
    EXPECT_TRUE(E->tpTab->CaptionButton()->focusPolicy() & Qt::TabFocus);
    // The key goes to the caption button itself, so rolling out is tested without relying on which
    // widget has the focus.
    QTest::keyClick(E->tpTab->CaptionButton(), Qt::Key_Space);
    for (int i = 0; i < 50 && E->tpTab->Hiding(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(E->tpTab->Hiding());
}

// Events are sent straight to the widgets, so the position of the real pointer does not matter.
// Buttons react to entering and leaving, the fields and panels to movement, and the list and grid
// get theirs through their viewports.
TEST_F(Editor, HelpTextsFollowTheMouse)
{
    ASSERT_NE(MainForm, nullptr);
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
        QCoreApplication::sendEvent(w, &e);
    };
    auto leave = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    };
    struct Case {
        const char* where;
        std::function<void()> act;
        QString text; // empty: the help label is hidden
    };
    // The order matters, as the label carries over from one case to the next. Cases that hide it
    // stand between those that show it, so the text for edM proves that the label came back after
    // paRight had hidden it.
    const Case cases[] = {
        {"edN", [&] { move(E->edN); }, QStringLiteral("Введите число не более 25")},
        {"paRight", [&] { move(E->paRight); }, QString()},
        {"edM", [&] { move(E->edM); }, QStringLiteral("Введите число не более 25")},
        {"edName", [&] { move(E->edName); }, QStringLiteral("Название варианта")},
        {"lb", [&] { move(E->lb->viewport()); }, QStringLiteral("Список вариантов")},
        {"tpInf", [&] { move(E->tpInf); }, QString()},
        {"btnAdd", [&] { enter(E->btnAdd); }, QStringLiteral("Нажмите, чтобы добавить вариант")},
        {"btnAdd leave", [&] { leave(E->btnAdd); }, QString()},
        {"btnDel", [&] { enter(E->btnDel); }, QStringLiteral("Нажмите, чтобы удалить вариант")},
        {"Grid", [&] { move(E->Grid->viewport()); },
         QStringLiteral("Данную таблицу можно изменять.\r  Чтобы изменить значение ячейки, выберите её и введите число")},
        {"tpTab", [&] { move(E->tpTab); }, QString()},
        {"btnClose", [&] { enter(E->btnClose); }, QStringLiteral("Нажмите, чтобы закрыть редактор")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.act();
        if (c.text.isEmpty()) {
            // Only the hiding is checked here, so a text left in the hidden label does not count.
            EXPECT_TRUE(MainForm->laHelp->isHidden());
        } else {
            EXPECT_FALSE(MainForm->laHelp->isHidden());
            EXPECT_EQ(MainForm->laHelp->text(), c.text);
        }
    }
}

TEST_F(Editor, OpeningPutsTheCaptionHelpAndCloseButtonOnTheMainWindow)
{
    ASSERT_NE(MainForm, nullptr);
    // Each editor says what it edits.
    TabEditForm->OpenTables();
    EXPECT_EQ(MainForm->laHelp->text(), QStringLiteral("В этом окне можно добавлять и изменять справочные таблицы работы"));
    TabEditForm->OpenVariants();
    EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Редактор вариантов"));
    EXPECT_EQ(MainForm->laHelp->text(), QStringLiteral("В этом окне можно добавлять и изменять варианты работ"));
    EXPECT_EQ(E->btnClose->parentWidget(), MainForm->paBtn);
    EXPECT_FALSE(E->btnClose->isHidden());
    // The button's right edge stays 10 pixels from the end of the bar, whatever the width of
    // either.
    EXPECT_EQ(E->btnClose->x(), MainForm->paBtn->width() - E->btnClose->width() - 10);
    EXPECT_FALSE(E->paLeft->isHidden());
    // No work is under way here, so closing has no step to return to: the caption bar and the help
    // must go away together with the editor's own parts.
    QTest::mouseClick(E->btnClose, Qt::LeftButton);
    EXPECT_TRUE(E->isHidden());
    EXPECT_TRUE(E->btnClose->isHidden());
    EXPECT_TRUE(E->paLeft->isHidden());
    EXPECT_TRUE(MainForm->paCap->isHidden());
    EXPECT_TRUE(MainForm->laHelp->isHidden());
}
