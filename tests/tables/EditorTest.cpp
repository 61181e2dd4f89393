/*
 * Drives the table editor the way a user does, with clicks, keystrokes and synthetic mouse events,
 * and checks the outcome in the widgets, in the in-memory values and in the files on disk. Most
 * tests write table files first, open a store through TabEditForm and then select or add an entry,
 * because the name field is disabled and the grid hidden until an entry is current. Edits are
 * expected to reach the file at once, so the tests read it back right after a keystroke, with no
 * save step. The grid addresses cells as row then column, while Values and the file go column
 * first. Row 0 and column 0 of the grid hold the headings, so data starts at 1 in both directions.
 */
#include "StoreFixture.h"
#include "base/Dialogs.h"
#include "base/KalError.h"
#include "app/MainUnit.h"
#include "controls/CoolBtn.h"
#include "controls/ImButton.h"
#include "controls/ToolPanel.h"

#include <QLabel>
#include <QTest>
#include <QtEndian>
#include <functional>

// Adds readers for the entry list, the store directory and the raw file bytes, so a test can
// compare what the editor shows with what it has written.
class Editor : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines below already use MainForm and E.
        // MainForm may be null here; tests that cannot do without it assert on it themselves.
        StoreFixture::SetUp();
        if (MainForm) {
            MainForm->resize(800, 600);
            // CellEditor relies on isVisible, which Qt reports as true only when the ancestors are
            // shown as well, so the main window must really be on screen.
            MainForm->show();
        }
        E->resize(600, 400);
    }

    QStringList Entries() const
    {
        QStringList names;
        for (int i = 0; i < E->lb->count(); ++i)
            names << E->lb->item(i)->text();
        return names;
    }
    QStringList StoreFiles() const
    {
        // Hidden files are listed too, so a stray file whose name begins with a dot would also
        // show up. Sorting by name gives a stable order to compare with.
        return QDir(AppDirPath + QStringLiteral("/Варианты")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Reads one of the two little-endian counts at the start of a table file: offset 0 holds the
    // number of columns, offset 4 the number of rows. A missing or short file gives -999, which no
    // expected count equals.
    static qint32 FileInt(const QString& path, int offset)
    {
        const QByteArray b = ReadBytes(path);
        return b.size() >= offset + 4 ? qFromLittleEndian<qint32>(b.constData() + offset) : -999;
    }
    // Reads one cell from a file, column first. The size must be exactly 5416 bytes, which is 8
    // for the two counts plus 26 * 26 doubles of 8 bytes; otherwise the result is -999. Column 2,
    // row 1 lies at 8 + (2 * 26 + 1) * 8 = 432. The stride stays 26 however small the table is, so
    // resizing does not move a cell.
    static double FileValue(const QString& path, int c, int r)
    {
        const QByteArray b = ReadBytes(path);
        double v = -999;
        if (b.size() == 5416)
            std::memcpy(&v, b.constData() + 8 + (c * 26 + r) * 8, 8);
        return v;
    }
    // Finds the line edit that is open in a grid cell, told apart by its kalGridEditor property.
    // The visibility test skips editors that are closed but not yet destroyed. Null means no cell
    // is being edited, which one test expects after a refused key.
    QLineEdit* CellEditor() const
    {
        for (QLineEdit* ed : E->Grid->findChildren<QLineEdit*>())
            if (ed->property("kalGridEditor").toBool() && ed->isVisible())
                return ed;
        return nullptr;
    }
    void ClickCell(int row, int col)
    {
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the grid itself.
        const QRect r = E->Grid->visualRect(E->Grid->model()->index(row, col));
        QTest::mouseClick(E->Grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(Editor, OpeningShowsTheVariantStoreWithNothingSelected)
{
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    // isHidden looks only at the widget's own state, so this holds whether or not its parents are
    // on screen.
    EXPECT_FALSE(E->isHidden());
    EXPECT_EQ(E->StoreSection, QStringLiteral("Варианты"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Альфа")});
    EXPECT_EQ(E->EditorCaption, QStringLiteral("Редактор вариантов"));
    EXPECT_EQ(E->tpTab->Caption(), QStringLiteral("Варианты"));
    EXPECT_EQ(E->tpInf->Caption(), QStringLiteral("Информация "));
    EXPECT_EQ(E->btnAdd->toolTip(), QStringLiteral("добавить вариант"));
    EXPECT_FALSE(E->edName->isEnabled());
    EXPECT_FALSE(E->edN->isEnabled());
    EXPECT_FALSE(E->edM->isEnabled());
    EXPECT_TRUE(E->Grid->isHidden());
    if (MainForm) {
        EXPECT_EQ(E->parentWidget(), MainForm->paWork);
        EXPECT_EQ(E->paLeft->parentWidget(), MainForm->paLeft);
    }
    // The same editor object switches to the other store. The file written above lies among the
    // variants, so the list must come back empty.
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
    E->btnAddClick();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Без названия"), QStringLiteral("Без названия")}));
    EXPECT_EQ(E->lb->currentRow(), 1);
    EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Без названия.var")});
    // A new table starts with 5 columns and 5 rows, and its file exists as soon as the entry does.
    EXPECT_EQ(FileInt(VarPath(QStringLiteral("Без названия")), 0), 5);
    EXPECT_EQ(FileInt(VarPath(QStringLiteral("Без названия")), 4), 5);
}

TEST_F(Editor, TypingANameRenamesTheFileOnEveryKeystroke)
{
    WriteBytes(VarPath(QStringLiteral("Занято")), TableBytes(2, 2, 9.0));
    TabEditForm->OpenVariants();
    E->btnAddClick();
    const int i = E->lb->currentRow();
    // With the old name selected, the first key replaces it instead of being appended.
    E->edName->selectAll();
    Type(E->edName, QStringLiteral("З"));
    EXPECT_EQ(E->lb->item(i)->text(), QStringLiteral("З"));
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("З"))));
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Без названия"))));
    Type(E->edName, QStringLiteral("аня"));
    EXPECT_EQ(E->lb->item(i)->text(), QStringLiteral("Заня"));
    Type(E->edName, QStringLiteral("т"));
    EXPECT_EQ(E->lb->item(i)->text(), QStringLiteral("Занят"));
    // Keeps the bytes of our own file, so that the refused rename below can be shown to have
    // changed neither side.
    const QByteArray ours = ReadBytes(VarPath(QStringLiteral("Занят")));
    // "Занято" is taken: the entry keeps its name and both files stay as they were.
    Type(E->edName, QStringLiteral("о"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("Занято"));
    EXPECT_EQ(E->lb->item(i)->text(), QStringLiteral("Занят"));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Занято"))), TableBytes(2, 2, 9.0));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Занят"))), ours);
    // The next keystroke tries again from the entry's name.
    Type(E->edName, QStringLiteral("й"));
    EXPECT_EQ(E->lb->item(i)->text(), QStringLiteral("Занятой"));
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Занятой"))));
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Занят"))));
}

// The refused keys lie between "!" (33) and "/" (47) in ASCII. Space (32) and colon (58) fall just
// outside that range and are accepted.
TEST_F(Editor, TheNameFieldRefusesPunctuationUpToTheSlash)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    E->edName->setText(QStringLiteral("a"));
    Type(E->edName, QStringLiteral("!\"*./-,"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("a"));
    Type(E->edName, QStringLiteral(" b:"));
    EXPECT_EQ(E->edName->text(), QStringLiteral("a b:"));
}

TEST_F(Editor, NamesThatLeaveTheStoreAreRefusedLikeAFailedRename)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    E->edName->setText(QStringLiteral("Мой"));
    ASSERT_EQ(E->lb->currentItem()->text(), QStringLiteral("Мой"));
    // Every name here would, if joined to the store path unchecked, point elsewhere or contain
    // path parts; the backslash separates directories on Windows only. The entry must still be
    // "Мой" after each one, so every round starts from the same state.
    for (const QString& name : {QStringLiteral("../Мой"), QStringLiteral("sub/Мой"), QStringLiteral("..\\Мой"),
                                QStringLiteral(".."), QStringLiteral("/tmp/Мой")}) {
        SCOPED_TRACE(name.toStdString());
        // setText sends no key events, so the key filter never sees these characters and the check
        // on the changed text has to stop them.
        E->edName->setText(name); // as pasted
        EXPECT_EQ(E->lb->currentItem()->text(), QStringLiteral("Мой"));
        EXPECT_EQ(StoreFiles(), QStringList{QStringLiteral("Мой.var")});
    }
    // These are the places where "../Мой" and "/tmp/Мой" would have ended up, outside the
    // directory that StoreFiles lists.
    EXPECT_FALSE(QFileInfo::exists(AppDirPath + QStringLiteral("/Мой.var")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/Мой.var")));
}

TEST_F(Editor, SizeFieldsTakeDigitsUpTo25)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    const QString path = VarPath(QStringLiteral("Без названия"));
    // Emptying the field first keeps the next digit from being appended to the 5 already there.
    // The error list checked at the end shows that an empty field is not reported.
    E->edN->setText(QString());
    Type(E->edN, QStringLiteral("3"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    EXPECT_EQ(FileInt(path, 0), 3);
    // This would make 30, above the limit of 25, so the key is dropped and the 3 stays. Further
    // down, 2 followed by 5 gives exactly 25 and is accepted.
    Type(E->edN, QStringLiteral("0"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    Type(E->edN, QStringLiteral("a-."));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    E->edM->setText(QString());
    Type(E->edM, QStringLiteral("2"));
    Type(E->edM, QStringLiteral("5"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("25"));
    EXPECT_EQ(FileInt(path, 4), 25);
    // One row and one column are added for the headings: 25 + 1 rows and 3 + 1 columns.
    EXPECT_EQ(E->Grid->rowCount(), 26);
    EXPECT_EQ(E->Grid->columnCount(), 4);
    EXPECT_TRUE(ShownErrors.isEmpty());
}

TEST_F(Editor, ADigitAfterAFieldTextThatIsNoNumberIsReported)
{
    TabEditForm->OpenVariants();
    E->btnAddClick();
    ShownErrors.clear();
    E->edN->setText(QStringLiteral("x"));
    // Drops whatever setting the text may have reported, so the single error counted below comes
    // from the key press alone.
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
    QTableWidget* g = E->Grid;
    EXPECT_EQ(g->columnCount(), 4);
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->columnWidth(1), 40);
    EXPECT_EQ(g->rowHeight(1), 18);
    // The grid leaves a margin of 10 pixels on each side, so an editor of 600 by 400 holds a grid
    // of 580 by 380.
    EXPECT_EQ(g->geometry(), QRect(10, 10, E->width() - 20, E->height() - 20));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(g->item(0, 0)->text(), QString());
    EXPECT_EQ(g->item(0, 1)->background().color(), QColor(166, 202, 240));
    EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("131")); // 100 + 30 + 1
    // The header row and column stay when the counts are 0.
    E->edN->setText(QStringLiteral("0"));
    EXPECT_EQ(g->columnCount(), 1);
    EXPECT_FALSE(g->item(1, 0)->flags() & Qt::ItemIsEditable);
}

// Follows one cell through valid, incomplete and empty text. Text that is a number goes to Values
// and the file at once; a lone "-" or an empty field leaves the last stored number in place.
TEST_F(Editor, CellEditingSavesOnEveryChange)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    const QString path = VarPath(QStringLiteral("Т"));
    ClickCell(1, 2); // column 2, row 1
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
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
    ed->setText(QStringLiteral("-"));
    EXPECT_EQ(FileValue(path, 2, 1), 50.2);
    // The "-" is still in the field, so the typed keys complete it to "-1,5".
    Type(ed, QStringLiteral("1,5"));
    EXPECT_EQ(FileValue(path, 2, 1), -1.5);
    // Clearing keeps the stored value; the next layout shows it again.
    ed->setText(QString());
    EXPECT_EQ(E->Values[2][1], -1.5);
    EXPECT_EQ(FileValue(path, 2, 1), -1.5);
    // Lays the grid out again from Values, which brings the kept number back into the cell.
    E->ShowTable();
    EXPECT_EQ(E->Grid->item(1, 2)->text(), QStringLiteral("-1,5"));
    EXPECT_EQ(FileInt(path, 0), 3);
}

TEST_F(Editor, TypingOnTheGridOpensTheCellWithTheFilteredKey)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    // Makes the cell current without opening an editor, so the keys below reach the grid itself.
    E->Grid->setCurrentCell(3, 3);
    Type(E->Grid, QStringLiteral("x"));
    EXPECT_EQ(CellEditor(), nullptr);
    // The filter turns the space into "0" before the editor opens, just as it does inside an open
    // cell.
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
    QTableWidget* g = E->Grid;
    struct Move {
        int row, col, toRow, toCol;
    };
    // With 3 columns and 2 rows, Enter goes one cell to the right, from the last column to the
    // first cell of the next row, and from the last cell back to row 1, column 1.
    for (const Move m : {Move{1, 1, 1, 2}, Move{1, 3, 2, 1}, Move{2, 3, 1, 1}}) {
        g->setCurrentCell(m.row, m.col);
        PressEnter(g);
        EXPECT_EQ(g->currentRow(), m.toRow) << m.row << "," << m.col;
        EXPECT_EQ(g->currentColumn(), m.toCol) << m.row << "," << m.col;
    }
    // Enter inside an open cell editor commits and moves on as well.
    ClickCell(2, 3);
    QLineEdit* ed = CellEditor();
    ASSERT_NE(ed, nullptr);
    ed->setText(QStringLiteral("7"));
    PressEnter(ed);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 1);
    // The move is expected immediately, but the cell's text is read only after pending events have
    // been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("7"));
    EXPECT_EQ(E->Values[3][2], 7.0);
}

TEST_F(Editor, DeletingAsksAndThenRemovesTheFileAtOnce)
{
    ASSERT_NE(MainForm, nullptr);
    WriteBytes(VarPath(QStringLiteral("Альфа")), TableBytes(3, 3));
    WriteBytes(VarPath(QStringLiteral("Бета")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Бета"));
    ASSERT_FALSE(E->Grid->isHidden());
    ASSERT_EQ(MainForm->laCap->text(), QStringLiteral("Редактор вариантов  :  Бета"));
    QStringList asked;
    bool answer = false;
    // Stands in for the question box. The comma operator records the text first and then returns
    // the current answer. Both locals are captured by reference, so changing answer later changes
    // the reply, and the function must not be called once this test has returned.
    AskOkNo = [&](QWidget*, const QString& text) { return asked << text, answer; };

    // "No" keeps everything as it was.
    QTest::mouseClick(E->btnDel, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Удалить «Бета»?")});
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Бета"))));
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
    EXPECT_EQ(E->lb->currentRow(), 1);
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
    EXPECT_EQ(E->lb->currentRow(), -1);
    EXPECT_TRUE(E->Grid->isHidden());
    EXPECT_FALSE(E->edName->isEnabled());
    // The list getting the focus back after the question selects nothing.
    E->lb->setFocus(Qt::OtherFocusReason);
    // setFocus delivers a focus event only when the window is active, so one is also sent
    // directly. Qt's item views pick a current item when they gain focus without one, which would
    // reopen a table right after a deletion.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(E->lb, &focusIn);
    EXPECT_EQ(E->lb->currentRow(), -1);
    EXPECT_TRUE(E->Grid->isHidden());
    // Nothing selected: nothing more is asked or deleted.
    E->btnDelClick();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(VarPath(QStringLiteral("Альфа"))));
}

TEST_F(Editor, ClosingHidesTheEditor)
{
    TabEditForm->OpenVariants();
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
    // The file was written after the store had been opened, so the store is read again to get it
    // into the list.
    E->OpenStore();
    Select(QStringLiteral("Т"));
    // Selecting opens the information panel and closes the list.
    for (int i = 0; i < 50 && E->tpTab->Hiding() != true; ++i)
        QTest::qWait(20);
    EXPECT_FALSE(E->tpInf->Hiding());
    EXPECT_TRUE(E->tpTab->Hiding());
    // Sliding the information panel out must bring the list panel back, as one of the two takes
    // the other's place.
    E->tpInf->SlideOut();
    for (int i = 0; i < 50 && E->tpTab->Hiding(); ++i)
        QTest::qWait(20);
    EXPECT_FALSE(E->tpTab->Hiding());
}

TEST_F(Editor, HelpTextsFollowTheMouse)
{
    ASSERT_NE(MainForm, nullptr);
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    TabEditForm->OpenVariants();
    Select(QStringLiteral("Т"));
    // The three helpers send events straight to a widget, so the result does not depend on where
    // the real pointer is. sendEvent returns after handling, and the label can be checked at once.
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
    // The order matters: cases expecting a hidden label follow cases that show one, so they prove
    // that the text was taken away. The list and the grid are addressed through their viewports,
    // where item views receive mouse events.
    const Case cases[] = {
        {"edN", [&] { move(E->edN); }, QStringLiteral("Введите чилсо не более 25")},
        {"paRight", [&] { move(E->paRight); }, QString()},
        {"edM", [&] { move(E->edM); }, QStringLiteral("Введите чилсо не более 25")},
        {"edName", [&] { move(E->edName); }, QStringLiteral("Название варианта")},
        {"lb", [&] { move(E->lb->viewport()); }, QStringLiteral("Список вариантов")},
        {"tpInf", [&] { move(E->tpInf); }, QString()},
        {"btnAdd", [&] { enter(E->btnAdd); }, QStringLiteral("Нажмите чтобы добавить вариант")},
        {"btnAdd leave", [&] { leave(E->btnAdd); }, QString()},
        {"btnDel", [&] { enter(E->btnDel); }, QStringLiteral("Нажмите чтобы удалить вариант")},
        {"Grid", [&] { move(E->Grid->viewport()); },
         QStringLiteral("Данную таблицу можно изменять.\r  Чтобы изменить значение ячейки, выберите её и введите число")},
        {"tpTab", [&] { move(E->tpTab); }, QString()},
        {"btnClose", [&] { enter(E->btnClose); }, QStringLiteral("Нажмите чтобы закрыть редактор")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.act();
        if (c.text.isEmpty()) {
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
    TabEditForm->OpenVariants();
    EXPECT_EQ(MainForm->laCap->text(), QStringLiteral("Редактор вариантов"));
    EXPECT_EQ(MainForm->laHelp->text(), QStringLiteral("В этом окне можно добавлять и изменять варианты работ"));
    EXPECT_EQ(E->btnClose->parentWidget(), MainForm->paBtn);
    EXPECT_FALSE(E->btnClose->isHidden());
    // The button sits at the right end of its panel with a gap of 10 pixels, and this must hold
    // for the panel's current width.
    EXPECT_EQ(E->btnClose->x(), MainForm->paBtn->width() - E->btnClose->width() - 10);
    EXPECT_FALSE(E->paLeft->isHidden());
    // Closing also has to hide the parts that live in the main window's own panels, since hiding
    // the editor alone does not affect widgets that have another parent.
    QTest::mouseClick(E->btnClose, Qt::LeftButton);
    EXPECT_TRUE(E->isHidden());
    EXPECT_TRUE(E->btnClose->isHidden());
    EXPECT_TRUE(E->paLeft->isHidden());
    EXPECT_TRUE(MainForm->paCap->isHidden());
    EXPECT_TRUE(MainForm->laHelp->isHidden());
}
