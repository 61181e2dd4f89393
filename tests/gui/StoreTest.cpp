/*
 * Checks how the table editor lists, loads and saves tables, mostly by comparing file bytes before
 * and after. A table file is 5416 bytes: two little-endian 32-bit counts, columns then rows, and
 * 26 by 26 doubles stored column by column. Used cells start at index 1, so a count goes up to 25.
 * LoadTable replaces the table in memory but leaves the list's selection alone, while Select also
 * makes the entry the one that edits are saved to.
 */
#include "StoreFixture.h"
#include "core/base/KalError.h"

#include <QtEndian>
#include <cmath>
#include <limits>

using Store = StoreFixture;

TEST_F(Store, MissingDirectoryIsCreatedAndListedEmpty)
{
    ASSERT_FALSE(QFileInfo(AppDirPath + QStringLiteral("/Варианты")).exists());
    OpenVariants();
    EXPECT_TRUE(QFileInfo(AppDirPath + QStringLiteral("/Варианты")).isDir());
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(E->SelectedRow(), -1);
    // The settings give the extension without a dot; the editor keeps it with one.
    EXPECT_EQ(E->StoreExt, QStringLiteral(".var"));
}

TEST_F(Store, ListsTableNamesWithoutTheExtension)
{
    WriteBytes(TabPath(QStringLiteral("Фишера")), TableBytes(5, 5));
    WriteBytes(TabPath(QStringLiteral("Кохрена")), TableBytes(5, 5));
    WriteBytes(AppDirPath + QStringLiteral("/Таблицы/Заметки.txt"), "x");
    // The extension is matched by case, so this file stays out of the list just as the .txt file
    // does.
    WriteBytes(AppDirPath + QStringLiteral("/Таблицы/Прописные.TBL"), TableBytes(5, 5));
    E->StoreSection = QStringLiteral("Таблицы");
    E->OpenStore();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Кохрена"), QStringLiteral("Фишера")}));
}

TEST_F(Store, LoadingAMissingNameKeepsTheTableAndLaysTheGridOut)
{
    TTableBlock b;
    b.Cols = 3;
    b.Rows = 4;
    b.Values[2][3] = 7.25;
    b.Values[0][0] = 9;
    WriteBytes(VarPath(QStringLiteral("Образец")), b.ToBytes());
    OpenVariants();
    E->LoadTable(QStringLiteral("Образец"));
    // Hidden by hand, so that the check below proves that loading shows the grid even when the
    // name has no file.
    E->Grid->hide();
    const QByteArray before = ValuesBytes();
    // A missing file is no error: nothing is thrown, the counts and values stay, and no file is
    // created.
    E->LoadTable(QStringLiteral("Нет такой"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("4"));
    EXPECT_EQ(ValuesBytes(), before);
    EXPECT_FALSE(E->Grid->isHidden());
    EXPECT_EQ(GridColumns(), 4);
    EXPECT_EQ(GridRows(), 5);
    // Grid row 3, column 2 is Values[2][3], shown with a decimal comma.
    EXPECT_EQ(Cell(3, 2), QStringLiteral("7,25"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("3"));
    EXPECT_EQ(Cell(4, 0), QStringLiteral("4"));
    EXPECT_FALSE(QFileInfo::exists(VarPath(QStringLiteral("Нет такой"))));
}

TEST_F(Store, TableFileRoundTripsBitForBit)
{
    TTableBlock b;
    b.Cols = 7;
    b.Rows = 25;
    const double specials[] = {-0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(), -1e300, 0.1};
    // Specials land where c + r is a multiple of 4: column 1, row 11 gives index (26 + 11) % 6 =
    // 1, a NaN. NaN never equals itself and -0.0 equals 0.0, so the test compares bytes, not
    // numbers.
    for (int c = 0; c < 26; ++c)
        for (int r = 0; r < 26; ++r)
            b.Values[c][r] = (c + r) % 4 == 0 ? specials[(c * 26 + r) % 6] : c * 1.1 - r / 3.0;
    const QByteArray original = b.ToBytes();
    // 8 bytes of counts and 26 * 26 * 8 = 5408 bytes of values.
    ASSERT_EQ(original.size(), 5416);
    WriteBytes(VarPath(QStringLiteral("Образец")), original);
    OpenVariants();
    E->LoadTable(QStringLiteral("Образец"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("7"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("25"));
    EXPECT_EQ(ValuesBytes(), original.mid(8));
    // Written back under another name by SaveItem, the file is the same bytes.
    E->SaveItem(E->Items->Append(QStringLiteral("Копия")) + 1);
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Копия"))), original);
}

TEST_F(Store, SelectingATableWithTheShownCountsWritesNothing)
{
    const QByteArray bytes = TableBytes(5, 5);
    WriteBytes(VarPath(QStringLiteral("Пять")), bytes);
    SetOld(VarPath(QStringLiteral("Пять")));
    const QDateTime old = MTime(VarPath(QStringLiteral("Пять")));
    OpenVariants();
    Select(QStringLiteral("Пять"));
    EXPECT_EQ(MTime(VarPath(QStringLiteral("Пять"))), old);
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Пять"))), bytes);
    // Proves that the table was really loaded, so the unchanged file time is not due to a click
    // that did nothing.
    EXPECT_EQ(E->Values[5][5], 152.5);
}

TEST_F(Store, SelectingATableWithOtherCountsRewritesTheBytesJustRead)
{
    const QByteArray bytes = TableBytes(3, 4, 2.0);
    WriteBytes(VarPath(QStringLiteral("Три")), bytes);
    SetOld(VarPath(QStringLiteral("Три")));
    const QDateTime old = MTime(VarPath(QStringLiteral("Три")));
    OpenVariants();
    Select(QStringLiteral("Три"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("4"));
    // The counts change from 5 and 5 to 3 and 4, which triggers a save. The file time moves, but
    // the bytes must stay the same, cells beyond the counts included.
    EXPECT_NE(MTime(VarPath(QStringLiteral("Три"))), old);
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Три"))), bytes);
}

TEST_F(Store, LoadingAnotherTableNeverWritesTheSelectedOne)
{
    const QByteArray selected = TableBytes(5, 5, 1.0);
    WriteBytes(VarPath(QStringLiteral("Выбранная")), selected);
    WriteBytes(VarPath(QStringLiteral("Другая")), TableBytes(2, 3, 4.0));
    OpenVariants();
    Select(QStringLiteral("Выбранная"));
    // This changes the shown counts while the first entry is still selected. A save triggered by
    // that change would put the wrong table into the selected file.
    E->LoadTable(QStringLiteral("Другая"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("2"));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Выбранная"))), selected);
}

TEST_F(Store, ALongerFileLoadsItsFirstTableBlock)
{
    const QByteArray bytes = TableBytes(4, 2, 3.0);
    // Extra bytes at the end are ignored, whereas a file one byte short is refused in the
    // malformed file test.
    WriteBytes(VarPath(QStringLiteral("Длинная")), bytes + QByteArray(100, 'x'));
    OpenVariants();
    E->LoadTable(QStringLiteral("Длинная"));
    EXPECT_EQ(E->edN->text(), QStringLiteral("4"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("2"));
    EXPECT_EQ(ValuesBytes(), bytes.mid(8));
}

static double FromLE(const QByteArray& file, int c, int r)
{
    // Returned when the file has the wrong size, so that a comparison with the expected value
    // fails. Cell (1, 1) lies at 8 + 27 * 8 = 224; its bytes are copied without swapping, which
    // relies on a little-endian host.
    double v = -999;
    if (file.size() == 5416)
        std::memcpy(&v, file.constData() + 8 + (c * 26 + r) * 8, 8);
    return v;
}

struct BadFile {
    const char* what;
    QByteArray bytes;
};

static QByteArray WithCounts(qint32 cols, qint32 rows)
{
    // Apart from the counts this is a well-formed file, so a refusal can only come from them. Seed
    // 6 sets its values 200 below those of the good table in the same cells, so a partial load
    // would show.
    QByteArray b = TableBytes(5, 5, 6.0);
    qToLittleEndian<qint32>(cols, b.data());
    qToLittleEndian<qint32>(rows, b.data() + 4);
    return b;
}

TEST_F(Store, AMalformedFileLeavesTheCurrentTableExactlyAsItWas)
{
    // 26 is the first count too large, as index 0 is not used. 0x7fffffff is the largest 32-bit
    // count, where adding one for the header would overflow.
    const BadFile cases[] = {
        {"empty", QByteArray()},
        {"counts only", WithCounts(3, 3).left(8)},
        {"one byte short", WithCounts(3, 3).left(5415)},
        {"26 columns", WithCounts(26, 3)},
        {"26 rows", WithCounts(3, 26)},
        {"negative columns", WithCounts(-1, 3)},
        {"negative rows", WithCounts(3, -7)},
        {"huge count", WithCounts(0x7fffffff, 0x7fffffff)},
    };
    const QByteArray good = TableBytes(3, 4, 8.0);
    WriteBytes(VarPath(QStringLiteral("Хорошая")), good);
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(VarPath(QStringLiteral("Плохая")), c.bytes);
        // Reopening and selecting the good table gives every case the same starting state.
        OpenVariants();
        Select(QStringLiteral("Хорошая"));
        const QByteArray values = ValuesBytes();
        const QString gridText = Cell(2, 3);

        // Directly.
        try {
            E->LoadTable(QStringLiteral("Плохая"));
            ADD_FAILURE() << "no error";
        } catch (const EKalmira& e) {
            // The message has to name the table, which EXPECT_THROW could not check.
            EXPECT_TRUE(e.Message.contains(QStringLiteral("Плохая"))) << e.Message.toStdString();
        }
        EXPECT_EQ(ValuesBytes(), values);
        EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
        EXPECT_EQ(E->edM->text(), QStringLiteral("4"));
        EXPECT_EQ(Cell(2, 3), gridText);

        // By selecting it in the list.
        EXPECT_THROW(Select(QStringLiteral("Плохая")), EKalmira);
        EXPECT_EQ(ValuesBytes(), values);
        EXPECT_EQ(E->edN->text(), QStringLiteral("3"));
        EXPECT_EQ(E->edM->text(), QStringLiteral("4"));
        EXPECT_EQ(E->edName->text(), QStringLiteral("Хорошая"));
        // The failed click must leave the selection on the table still shown, or the next edit
        // would be saved into the bad file.
        EXPECT_EQ(E->SelectedRow(), IndexOf(QStringLiteral("Хорошая")));
        EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Плохая"))), c.bytes);
        EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Хорошая"))), good);
        // An edit after the failure goes to the table still shown.
        E->Model->setData(E->Model->index(1, 1), QStringLiteral("4,5"));
        EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Плохая"))), c.bytes);
        // The edit reaches the file without a separate save, and the comma is read as the decimal
        // sign.
        EXPECT_EQ(FromLE(ReadBytes(VarPath(QStringLiteral("Хорошая"))), 1, 1), 4.5);
        // The edit changed the good file, so it is restored for the next case.
        WriteBytes(VarPath(QStringLiteral("Хорошая")), good);
    }
}

TEST_F(Store, ASizeFieldThatIsNotANumberWritesNothing)
{
    const QByteArray bytes = TableBytes(3, 3);
    WriteBytes(VarPath(QStringLiteral("Т")), bytes);
    OpenVariants();
    Select(QStringLiteral("Т"));
    // Drops earlier messages, so that the list below must hold exactly the one caused by the bad
    // text.
    ShownErrors.clear();
    E->edN->setText(QStringLiteral("три"));
    EXPECT_EQ(ShownErrors, QStringList{QStringLiteral("Недопустимое число в поле ввода чисел")});
    EXPECT_EQ(E->edN->text(), QStringLiteral("три"));
    // A save meanwhile (a cell edit) keeps the table's own count of 3.
    EXPECT_NO_THROW(E->SaveItem(0));
    EXPECT_EQ(ReadBytes(VarPath(QStringLiteral("Т"))), bytes);
}

TEST_F(Store, PastedCountsAreBroughtIntoRange)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3));
    OpenVariants();
    Select(QStringLiteral("Т"));
    E->edN->setText(QStringLiteral("300"));
    E->edM->setText(QStringLiteral("-2"));
    // 300 is cut to the largest count, 25, and -2 is raised to 0. The fields, the file and the
    // grid must all agree on the corrected counts.
    EXPECT_EQ(E->edN->text(), QStringLiteral("25"));
    EXPECT_EQ(E->edM->text(), QStringLiteral("0"));
    const QByteArray saved = ReadBytes(VarPath(QStringLiteral("Т")));
    ASSERT_EQ(saved.size(), 5416);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData()), 25);
    EXPECT_EQ(qFromLittleEndian<qint32>(saved.constData() + 4), 0);
    EXPECT_EQ(GridColumns(), 26);
    // With no rows only the header row is left.
    EXPECT_EQ(GridRows(), 1);
}

TEST_F(Store, GrowingTheCountsShowsWhatTheBlockHeld)
{
    WriteBytes(VarPath(QStringLiteral("Т")), TableBytes(3, 3, 5.0));
    OpenVariants();
    Select(QStringLiteral("Т"));
    // Column 5 was outside the count of 3 but still held its value in the file, so widening must
    // show that value, not a zero.
    E->edN->setText(QStringLiteral("5"));
    EXPECT_EQ(Cell(2, 5), QStringLiteral("551")); // 500 + 50 + 1
}

TEST_F(Store, NamesThatLeaveTheStoreAreRefused)
{
    // A valid table just above the store's directory: if the first name were accepted, it would
    // load and set the column count to 2.
    WriteBytes(AppDirPath + QStringLiteral("/Секрет.var"), TableBytes(2, 2));
    OpenVariants();
    for (const QString& name : {QStringLiteral("../Секрет"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        try {
            E->LoadTable(name);
            ADD_FAILURE() << "no error";
        } catch (const EKalmira& e) {
            EXPECT_EQ(e.Message, QStringLiteral("Недопустимое название"));
        }
    }
    // The fields still show the 5 they had before any table was loaded.
    EXPECT_EQ(E->edN->text(), QStringLiteral("5"));
}

TEST_F(Store, AnEntryWithoutANameCannotBeLoadedOrSaved)
{
    OpenVariants();
    E->Items->Append(QString());
    try {
        // LoadItem counts entries from 1, so this is the one just appended.
        E->LoadItem(1);
        ADD_FAILURE() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Недопустимое название"));
    }
    EXPECT_THROW(E->SaveItem(1), EKalmira);
    EXPECT_FALSE(QFileInfo::exists(VarPath(QString())));
}

TEST_F(Store, ResetValuesZeroesOnlyTheUsedRegion)
{
    TTableBlock ones;
    ones.Cols = 2;
    ones.Rows = 3;
    for (int c = 0; c < 26; ++c)
        for (int r = 0; r < 26; ++r)
            ones.Values[c][r] = 1.0;
    WriteBytes(VarPath(QStringLiteral("Единицы")), ones.ToBytes());
    OpenVariants();
    E->LoadTable(QStringLiteral("Единицы"));
    E->ResetValues();
    // The block starts as all ones, so any zero counted here was written by ResetValues.
    int zeros = 0;
    for (int c = 0; c < 26; ++c)
        for (int r = 0; r < 26; ++r)
            zeros += E->Values[c][r] == 0.0;
    // 2 columns times 3 rows, at columns 1 to 2 and rows 1 to 3. Column 0 and row 0 lie outside
    // the used region and keep their ones.
    EXPECT_EQ(zeros, 6);
    EXPECT_EQ(E->Values[2][3], 0.0);
    EXPECT_EQ(E->Values[0][1], 1.0);
    EXPECT_EQ(Cell(3, 2), QStringLiteral("0")) << "the grid shows the zeros";
}
