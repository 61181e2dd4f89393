// The editor's grid as a model: headers, typing rules, counts, and what each
// change leaves in the table's file.
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "common/CoreTestUtil.h"
#include "VariantStoreFixture.h"
#include "core/tables/TableEditModel.h"
#include "core/tables/TableStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// Every value distinct, cells beyond the counts included.
TTableBlock Block(int cols, int rows, double seed = 1.0)
{
    // Values is indexed column first, then row, the other way round from Model.index(row, col).
    // With seed 1 the cell in column 2, row 1 holds 100 + 20 + 0.25 = 120.25, so a number tells
    // which cell it came from.
    TTableBlock b;
    b.Cols = cols;
    b.Rows = rows;
    for (int c = 0; c < TTableBlock::Size; ++c)
        for (int r = 0; r < TTableBlock::Size; ++r)
            b.Values[c][r] = seed * 100 + c * 10 + r * 0.25;
    return b;
}

// Put and Stored go to the files directly, around the model, so a test can compare what the grid
// shows with what was really written.
class TableEditModelTest : public VariantStoreFixture {
protected:
    // No separator is added here, so Store.Dir has to end in one.
    QString Path(const QString& name) const { return Store.Dir + name + Store.Ext; }
    void Put(const QString& name, const TTableBlock& b) { WriteBytes(Path(name), b.ToBytes()); }
    // The table a file holds; fails the test when it is not one.
    TTableBlock Stored(const QString& name) const
    {
        // ASSERT cannot be used in a function that returns a value. A bad file therefore fails the
        // test, but the caller goes on with whatever b holds.
        TTableBlock b;
        EXPECT_TRUE(b.FromBytes(ReadBytes(Path(name)))) << name.toStdString();
        return b;
    }
    QString Shown(int row, int col) const { return Model.data(Model.index(row, col)).toString(); }
    QStringList ShownRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < Model.columnCount(); ++c)
            out << Shown(row, c);
        return out;
    }
    QStringList ShownColumn(int col) const
    {
        QStringList out;
        for (int r = 0; r < Model.rowCount(); ++r)
            out << Shown(r, col);
        return out;
    }
    // Three days back, so that a rewrite shows as a changed time even where time stamps are
    // coarse. ReadWrite opens without truncating, so the contents stay.
    static void SetOld(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    // A fresh QFileInfo for each call, since one kept across a write could give its cached time.
    static QDateTime MTime(const QString& path) { return QFileInfo(path).lastModified(); }

    TTableEditModel Model;
};

// ------------------------------------------------------------ typing

// The text of an open cell editor, typed or pasted, as the model takes it.
struct TypingCase {
    int Row;
    int Col;
    const char* Text;
    const char* Shows;  // what the cell shows afterwards
    bool Accepted;      // the file then holds Value in that cell
    // Looked at only when Accepted is true.
    double Value;
};

void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << "(" << c.Row << "," << c.Col << ") \"" << c.Text << "\"";
}

class TypingTest : public TableEditModelTest, public ::testing::WithParamInterface<TypingCase> {};

// Cell (row 3, column 2) holds 7.25 before each case; the locale is Russian.
const TypingCase kTyping[] = {
    {3, 2, "2,5", "2,5", true, 2.5},
    {3, 2, "-3", "-3", true, -3.0},
    {3, 2, "0,000001", "1E-6", true, 1e-6},          // shown in the general format
    {3, 2, "123456789012345678", "1,23456789012346E17", true, 123456789012345678.0},
    {3, 2, "0", "0", true, 0.0},
    {3, 2, "1e3", "1000", true, 1000.0},             // pasted: what the editor shows is stored
    {3, 2, "12,", "12", true, 12.0},                 // a fraction just begun
    {1, 1, "4", "4", true, 4.0},
    {4, 3, "-0,5", "-0,5", true, -0.5},              // the last cell
    {3, 2, "", "7,25", false, 0},                    // a cleared cell keeps its value
    {3, 2, "-", "7,25", false, 0},                   // a number just begun
    {3, 2, "abc", "7,25", false, 0},
    {3, 2, "12abc", "7,25", false, 0},               // pasted text that is no number
    {3, 2, "2.5", "7,25", false, 0},                 // "." is no separator here
    {3, 2, "1,2,3", "7,25", false, 0},
    {3, 2, "1-", "7,25", false, 0},
    {0, 2, "5", "2", false, 0},                      // the header row is fixed
    {3, 0, "5", "3", false, 0},                      // the header column is fixed
    {0, 0, "5", "", false, 0},                       // the corner stays empty
};

TEST_P(TypingTest, TheCellShowsAndTheFileHoldsWhatTheEditorsTextStandsFor)
{
    const TypingCase& tc = GetParam();
    TTableBlock before = Block(3, 4);
    before.Values[2][3] = 7.25;
    Put(QStringLiteral("Таблица"), before);
    // The counts are set while no table is loaded, so nothing is written. They then match the
    // file's 3 and 4, Load has no reason to rewrite it, and the file changes by typing alone.
    Model.SetColCount(3);
    Model.SetRowCount(4);
    Model.Load(Store, QStringLiteral("Таблица"));
    ASSERT_EQ(Shown(3, 2), QStringLiteral("7,25"));

    int changed = 0;
    // An accepted text has to announce its one cell in one signal; a refused one has to emit
    // nothing.
    QObject::connect(&Model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
        EXPECT_EQ(a, Model.index(tc.Row, tc.Col));
        EXPECT_EQ(b, a);
        ++changed;
    });
    const bool accepted = Model.setData(Model.index(tc.Row, tc.Col), QString::fromUtf8(tc.Text));
    EXPECT_EQ(accepted, tc.Accepted);
    EXPECT_EQ(changed, tc.Accepted ? 1 : 0);
    EXPECT_EQ(Shown(tc.Row, tc.Col), QString::fromUtf8(tc.Shows));
    EXPECT_EQ(Model.data(Model.index(tc.Row, tc.Col), Qt::EditRole).toString(), QString::fromUtf8(tc.Shows));

    // The whole block is compared, so a write to a wrong cell or to the counts fails too. A
    // refused text must leave the bytes as loaded.
    TTableBlock expected = before;
    if (tc.Accepted)
        expected.Values[tc.Col][tc.Row] = tc.Value;
    EXPECT_EQ(Stored(QStringLiteral("Таблица")).ToBytes(), expected.ToBytes());
}

INSTANTIATE_TEST_SUITE_P(Cells, TypingTest, ::testing::ValuesIn(kTyping));

// Keys typed into a cell, one by one as the grid forwards them: each passes
// the key filter, and the text so far is in the file after every key.
TEST_F(TableEditModelTest, EveryTypedKeyIsInTheFileAtOnce)
{
    Put(QStringLiteral("Таблица"), Block(2, 2));
    Model.Load(Store, QStringLiteral("Таблица"));
    const QModelIndex cell = Model.index(1, 2);
    const struct {
        const char* Key;
        const char* Text;  // the editor's text after the key
        double Stored;     // the file's value after the key
    } keys[] = {
        {"-", "-", 120.25}, {"1", "-1", -1.0}, {" ", "-10", -10.0}, {"x", "-10", -10.0}, {".", "-10,", -10.0},
        {"5", "-10,5", -10.5}, {"e", "-10,5", -10.5}, {",", "-10,5,", -10.5}, {"7", "-10,5,7", -10.5},
    };
    // The file starts with 120.25 in this cell. A lone "-" is no number and leaves that; "1" makes
    // it -1. The filter turns a space into 0 and "." into a comma, and drops "x" and "e", so the
    // text stays as it was. "-10," already reads as -10, but a second comma makes the text
    // unreadable, so -10.5 stays in the file through the last two keys.
    QString text;
    for (const auto& k : keys) {
        text += TTableEditModel::FilterTyped(QString::fromUtf8(k.Key));
        // The result is ignored, because some texts on the way are refused; what the file holds is
        // checked instead.
        Model.setData(cell, text);
        EXPECT_EQ(text, QString::fromUtf8(k.Text)) << k.Key;
        EXPECT_EQ(Stored(QStringLiteral("Таблица")).Values[2][1], k.Stored) << k.Key;
    }
}

// A class whose machines run an English locale types and reads the same.
TEST_F(TableEditModelTest, AFractionTypesTheSameUnderAnEnglishLocale)
{
    Put(QStringLiteral("Таблица"), Block(2, 2));
    Model.Load(Store, QStringLiteral("Таблица"));
    // Switched after loading, so that typing, storing and showing run under English. It is put
    // back before the checks so that later tests do not inherit it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString typed = TTableEditModel::FilterTyped(QStringLiteral("-2.75"));
    const bool accepted = Model.setData(Model.index(1, 2), typed);
    const QString shown = Model.data(Model.index(1, 2), Qt::DisplayRole).toString();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shown, QStringLiteral("-2,75"));
    EXPECT_EQ(Stored(QStringLiteral("Таблица")).Values[2][1], -2.75);
}

TEST(TableEditModelFilter, TypedCharactersAsTheCellsKeyFilterLeavesThem)
{
    // The filter goes character by character and does not judge the whole: "1e-3" loses its e and
    // leaves "1-3", which is no number. Whether a text can be stored is for setData to decide.
    const struct {
        const char* Typed;
        const char* Left;
    } cases[] = {
        {"1.5", "1,5"}, {"1,5", "1,5"}, {" ", "0"}, {"-", "-"}, {"+1", "1"}, {"1e-3", "1-3"},
        {"x/y*", ""}, {"\t", "\t"}, // control characters are no typed text to refuse
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTableEditModel::FilterTyped(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Left)) << c.Typed;
    // Letters of other scripts and the locale's group separator are refused too.
    EXPECT_EQ(TTableEditModel::FilterTyped(QStringLiteral("1\u00A0000ж")), QStringLiteral("1000"));
}

// The name field refuses "!" to "/"; the size fields take digits while the
// field's text with the digit appended is a count of at most 25.
TEST(TableEditModelFilter, KeysOfTheNameAndSizeFields)
{
    QString refused;
    // The range runs to U+04FF to take in the Cyrillic block, so the result also shows that no
    // Cyrillic letter is refused in a name.
    for (ushort c = 0; c < 0x500; ++c)
        if (TTableEditModel::NameKeyRefused(QChar(c)))
            refused += QChar(c);
    EXPECT_EQ(refused, QStringLiteral("!\"#$%&'()*+,-./"));

    using K = TTableEditModel::TCountKey;
    // A digit is judged by the number it would make: "2" with 5 gives 25 and passes, with 6 it
    // gives 26 and is refused; "0" with 9 reads as 9. Space and backspace pass, other non-digits
    // are refused. When the text with the digit is no whole number, as "8,5", the answer is
    // NotANumber.
    const struct {
        const char* Field;
        const char* Key;
        K Result;
    } cases[] = {
        {"", "3", K::Pass},   {"3", "0", K::Refuse},  {"2", "5", K::Pass},     {"2", "6", K::Refuse},
        {"0", "9", K::Pass},  {"25", "0", K::Refuse}, {"", "a", K::Refuse},    {"1", "-", K::Refuse},
        {"1", ".", K::Refuse}, {"1", " ", K::Pass},   {"1", "\b", K::Pass},    {"x", "4", K::NotANumber},
        {"8,", "5", K::NotANumber}, {" ", "7", K::Pass}, // the text is judged trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTableEditModel::CountKey(QString::fromUtf8(c.Field), QString::fromUtf8(c.Key).at(0)), c.Result)
            << '"' << c.Field << "\" + " << c.Key;
}

// ------------------------------------------------------------ headers and flags

TEST_F(TableEditModelTest, HeadersNumberTheColumnsAndRowsAndStayFixedWhateverTheCounts)
{
    Put(QStringLiteral("Таблица"), Block(3, 4));
    Model.Load(Store, QStringLiteral("Таблица"));
    EXPECT_EQ(ShownRow(0), (QStringList{"", "1", "2", "3"}));
    EXPECT_EQ(ShownColumn(0), (QStringList{"", "1", "2", "3", "4"}));
    EXPECT_EQ(ShownRow(2), (QStringList{"2", "110,5", "120,5", "130,5"}));

    // 0 and 25 are the ends of the count range. At 0 just the header lines remain, so the checks
    // on an inner cell are skipped.
    for (const int n : {0, 1, 3, 25}) {
        SCOPED_TRACE(n);
        Model.SetColCount(n);
        Model.SetRowCount(n);
        ASSERT_EQ(Model.columnCount(), n + 1);
        ASSERT_EQ(Model.rowCount(), n + 1);
        for (int i = 0; i <= n; ++i)
            for (const QModelIndex& h : {Model.index(0, i), Model.index(i, 0)}) {
                EXPECT_FALSE(Model.flags(h) & Qt::ItemIsEditable);
                EXPECT_FALSE(Model.flags(h) & Qt::ItemIsSelectable);
                EXPECT_EQ(Model.data(h, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            }
        if (n > 0) {
            EXPECT_EQ(Shown(0, n), QString::number(n));
            EXPECT_EQ(Shown(n, 0), QString::number(n));
            const Qt::ItemFlags f = Model.flags(Model.index(n, n));
            EXPECT_TRUE(f & Qt::ItemIsEditable);
            EXPECT_TRUE(f & Qt::ItemIsSelectable);
        }
        // Line n + 1 is past the grid, so the index is invalid, and setData has to refuse it
        // rather than write.
        EXPECT_FALSE(Model.index(n + 1, 1).isValid());
        EXPECT_FALSE(Model.setData(Model.index(n + 1, 1), QStringLiteral("1")));
    }
}

// ------------------------------------------------------------ counts

TEST_F(TableEditModelTest, CountsGoUpAndDownAndCellsOutsideKeepTheirValues)
{
    const TTableBlock original = Block(3, 4);
    Put(QStringLiteral("Таблица"), original);
    Model.SetColCount(3);
    Model.SetRowCount(4);
    Model.Load(Store, QStringLiteral("Таблица"));

    int inserted = 0, removed = 0;
    // The model has its new count by the time a signal arrives, and lines come and go at the end.
    // From 3 to 5 columns, 4 and 5 are inserted, so first is 5 - 1 = 4. From 5 to 1, columns 2 to
    // 5 are removed, so first is 1 + 1 = 2.
    QObject::connect(&Model, &QAbstractItemModel::columnsInserted, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, Model.ColCount() - (last - first));
        inserted += last - first + 1;
    });
    QObject::connect(&Model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, Model.RowCount() - (last - first));
        inserted += last - first + 1;
    });
    QObject::connect(&Model, &QAbstractItemModel::columnsRemoved, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, Model.ColCount() + 1);
        removed += last - first + 1;
    });
    QObject::connect(&Model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
        EXPECT_EQ(first, Model.RowCount() + 1);
        removed += last - first + 1;
    });

    // Each step starts from the counts the one before it left. A request for 40 rows becomes 25,
    // which from 2 inserts 23; -3 columns become 0, which from 3 removes 3.
    const struct {
        bool Columns;
        int Set;
        int Cols, Rows;        // the counts afterwards
        int Inserted, Removed; // grid lines
    } steps[] = {
        {true, 5, 5, 4, 2, 0},
        {false, 2, 5, 2, 0, 2},
        {true, 1, 1, 2, 0, 4},
        {true, 3, 3, 2, 2, 0},
        {false, 40, 3, 25, 23, 0},  // brought into 0..25
        {true, -3, 0, 25, 0, 3},
        {true, 0, 0, 25, 0, 0},     // the same count: nothing happens
        {false, 25, 0, 25, 0, 0},
        {true, 25, 25, 25, 25, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.Columns ? "columns " : "rows ") << s.Set);
        inserted = removed = 0;
        // A write shows in the file even when the bytes would not change.
        WriteBytes(Path(QStringLiteral("Таблица")), "x");
        if (s.Columns)
            Model.SetColCount(s.Set);
        else
            Model.SetRowCount(s.Set);
        EXPECT_EQ(Model.ColCount(), s.Cols);
        EXPECT_EQ(Model.RowCount(), s.Rows);
        EXPECT_EQ(Model.columnCount(), s.Cols + 1);
        EXPECT_EQ(Model.rowCount(), s.Rows + 1);
        EXPECT_EQ(inserted, s.Inserted);
        EXPECT_EQ(removed, s.Removed);
        // An unchanged count must cause no write: the "x" put there before the step has to be in
        // the file still.
        if (s.Inserted + s.Removed == 0) {
            EXPECT_EQ(ReadBytes(Path(QStringLiteral("Таблица"))), QByteArray("x"));
            continue;
        }
        // The file holds the new counts and the whole block as loaded.
        TTableBlock expected = original;
        // The expectation starts from the block as first loaded, not from the last step. Cells cut
        // off by a smaller count thus have to return with their old values when it grows again.
        expected.Cols = s.Cols;
        expected.Rows = s.Rows;
        EXPECT_EQ(Stored(QStringLiteral("Таблица")).ToBytes(), expected.ToBytes());
        if (s.Cols > 0 && s.Rows > 0)
            EXPECT_EQ(Shown(s.Rows, s.Cols), QString::number(100 + s.Cols * 10 + s.Rows * 0.25).replace('.', ','));
    }
}

TEST_F(TableEditModelTest, ATableThatCannotBeWrittenKeepsTheEditsShown)
{
    Put(QStringLiteral("Таблица"), Block(2, 2));
    Model.Load(Store, QStringLiteral("Таблица"));
    // A directory in the file's place: every write fails.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Таблица"))));
    // mkdir needs the name to be free, hence the removal of the file before it.
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("Таблица"))));

    EXPECT_TRUE(Model.setData(Model.index(1, 1), QStringLiteral("9"))) << "typing shows no message";
    EXPECT_EQ(Shown(1, 1), QStringLiteral("9"));
    // Unlike typing, a count change does raise the error. The new count is in force before the
    // throw, so the model has 4 columns afterwards although the file never took them.
    EXPECT_THROW(Model.SetColCount(4), EKalmira);
    EXPECT_EQ(Model.ColCount(), 4);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Таблица"))).isDir());
}

// ------------------------------------------------------------ loading

TEST_F(TableEditModelTest, LoadingReplacesTheWholeBlockAndRewritesOnlyWhenTheCountsChange)
{
    Put(QStringLiteral("Пять"), Block(5, 5, 1.0));
    Put(QStringLiteral("Три"), Block(3, 4, 2.0));
    for (const QString& name : {QStringLiteral("Пять"), QStringLiteral("Три")})
        SetOld(Path(name));
    const QDateTime old = MTime(Path(QStringLiteral("Пять")));
    int resets = 0;
    // Each load has to end in one reset of the model, whether the file is rewritten or not, so two
    // are expected below.
    QObject::connect(&Model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // The counts held at start are 5 and 5: nothing to write.
    Model.Load(Store, QStringLiteral("Пять"));
    EXPECT_EQ(MTime(Path(QStringLiteral("Пять"))), old);
    EXPECT_EQ(Model.Block().ToBytes(), Block(5, 5, 1.0).ToBytes());
    EXPECT_EQ(Shown(5, 5), QStringLiteral("151,25"));

    // Other counts: the bytes just read are written back.
    const QDateTime oldThree = MTime(Path(QStringLiteral("Три")));
    // The held counts go from 5 by 5 to 3 by 4. The rewritten bytes equal the old ones, so the
    // file's time is the one sign of the write.
    Model.Load(Store, QStringLiteral("Три"));
    EXPECT_NE(MTime(Path(QStringLiteral("Три"))), oldThree);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Три"))), Block(3, 4, 2.0).ToBytes());
    EXPECT_EQ(Model.columnCount(), 4);
    EXPECT_EQ(Model.rowCount(), 5);
    EXPECT_EQ(Model.Name(), QStringLiteral("Три"));
    EXPECT_EQ(resets, 2);

    // Edits now go to the table loaded last only.
    ASSERT_TRUE(Model.setData(Model.index(1, 1), QStringLiteral("1")));
    EXPECT_EQ(Stored(QStringLiteral("Три")).Values[1][1], 1.0);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Пять"))), Block(5, 5, 1.0).ToBytes());
}

TEST_F(TableEditModelTest, ATableWithoutAFileGetsOneWithTheHeldCountsAndZerosInItsUsedRegion)
{
    Put(QStringLiteral("Старая"), Block(3, 4, 3.0));
    Model.Load(Store, QStringLiteral("Старая"));
    // Makes the held counts 2 by 4, while column 3 stays in the block with 300 + 30 + 0.25 =
    // 330.25 in row 1.
    Model.SetColCount(2);

    Model.Load(Store, QStringLiteral("Без названия"));
    // A missing file is no error: it is created with the held counts. Columns 1 to 2 and rows 1 to
    // 4 become zero; index 0 and the cells beyond the counts keep the values of the table shown
    // before.
    TTableBlock expected = Block(2, 4, 3.0);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 4; ++r)
            expected.Values[c][r] = 0.0;
    EXPECT_EQ(Stored(QStringLiteral("Без названия")).ToBytes(), expected.ToBytes());
    EXPECT_EQ(ShownRow(1), (QStringList{"1", "0", "0"}));
    // Growing shows what the block held beyond the old count.
    Model.SetColCount(3);
    EXPECT_EQ(Shown(1, 3), QStringLiteral("330,25"));
}

TEST_F(TableEditModelTest, AFailedLoadLeavesTheCurrentTableCurrent)
{
    Put(QStringLiteral("Хорошая"), Block(2, 3));
    // One hundred bytes are too few for a block, so this file has to be rejected, and it must not
    // be overwritten with a good block either.
    WriteBytes(Path(QStringLiteral("Короткая")), QByteArray(100, '\0'));
    Model.Load(Store, QStringLiteral("Хорошая"));

    const struct {
        QString Name;
        QString Message; // part of the error the user sees
    } bad[] = {
        {QStringLiteral("Короткая"), QStringLiteral("Короткая")},
        {QString(), QStringLiteral("Недопустимое название")},
        {QStringLiteral("../Снаружи"), QStringLiteral("Недопустимое название")},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Name.toStdString());
        try {
            Model.Load(Store, b.Name);
            // ADD_FAILURE, unlike FAIL, lets the loop go on to the other names.
            ADD_FAILURE() << "no error";
        } catch (const EKalmira& e) {
            EXPECT_TRUE(e.Message.contains(b.Message)) << e.what();
        }
        EXPECT_EQ(Model.Name(), QStringLiteral("Хорошая"));
        EXPECT_EQ(Model.Block().ToBytes(), Block(2, 3).ToBytes());
    }
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Короткая"))), QByteArray(100, '\0'));
    EXPECT_FALSE(QFileInfo::exists(AppDirPath + QStringLiteral("/Снаружи.var")));
    // After the failed loads the model must still be tied to the former table's file, so this edit
    // has to arrive there.
    ASSERT_TRUE(Model.setData(Model.index(2, 2), QStringLiteral("8")));
    EXPECT_EQ(Stored(QStringLiteral("Хорошая")).Values[2][2], 8.0);
}

// ------------------------------------------------------------ no table, rename, Enter

TEST_F(TableEditModelTest, WithoutATableNothingIsEditedOrWritten)
{
    EXPECT_EQ(Model.columnCount(), 6) << "5 x 5 at start, as the size fields";
    EXPECT_EQ(Model.rowCount(), 6);
    EXPECT_FALSE(Model.flags(Model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model.setData(Model.index(1, 1), QStringLiteral("3")));
    EXPECT_EQ(Shown(1, 1), QStringLiteral("0"));
    // Without a table the counts can still change; there is just no file to write. The directory
    // listing at the end shows that none was created.
    Model.SetColCount(7);
    EXPECT_EQ(Model.columnCount(), 8);

    Put(QStringLiteral("Таблица"), Block(2, 2));
    Model.Load(Store, QStringLiteral("Таблица"));
    // Closing unties the model from the file: neither typing nor a count change may reach it
    // afterwards.
    Model.Close();
    EXPECT_FALSE(Model.HasTable());
    EXPECT_FALSE(Model.setData(Model.index(1, 1), QStringLiteral("3")));
    Model.SetRowCount(1);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Таблица"))), Block(2, 2).ToBytes());
    EXPECT_EQ(QDir(Store.Dir).entryList(QDir::Files), QStringList{QStringLiteral("Таблица.var")});
}

TEST_F(TableEditModelTest, EditsFollowARenamedTable)
{
    Put(QStringLiteral("Первая"), Block(2, 2, 1.0));
    Put(QStringLiteral("Занятая"), Block(2, 2, 2.0));
    Model.Load(Store, QStringLiteral("Первая"));

    // A taken name and one with a slash are refused by returning false, not by an exception. The
    // accepted rename moves the file itself, so later edits go to the new path and the old one is
    // gone.
    EXPECT_FALSE(Model.Rename(QStringLiteral("Занятая")));
    EXPECT_FALSE(Model.Rename(QStringLiteral("a/b")));
    EXPECT_TRUE(Model.Rename(QStringLiteral("Вторая")));
    EXPECT_EQ(Model.Name(), QStringLiteral("Вторая"));
    ASSERT_TRUE(Model.setData(Model.index(1, 2), QStringLiteral("6")));
    EXPECT_EQ(Stored(QStringLiteral("Вторая")).Values[2][1], 6.0);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Занятая"))), Block(2, 2, 2.0).ToBytes());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Первая"))));
}

TEST_F(TableEditModelTest, EnterMovesAlongTheRowAndWrapsToTheFirstCell)
{
    Put(QStringLiteral("Таблица"), Block(3, 2));
    Model.Load(Store, QStringLiteral("Таблица"));
    const struct {
        int Row, Col, ToRow, ToCol;
    } moves[] = {
        {1, 1, 1, 2}, {1, 2, 1, 3}, {1, 3, 2, 1}, {2, 3, 1, 1},
        {0, 0, 1, 2}, {0, 3, 2, 1}, {2, 0, 2, 2}, // from a header as from the cell beside it
    };
    for (const auto& m : moves)
        EXPECT_EQ(Model.NextCell(Model.index(m.Row, m.Col)), Model.index(m.ToRow, m.ToCol))
            << m.Row << "," << m.Col;
    // An invalid index is taken as cell (1,1), hence (1,2).
    EXPECT_EQ(Model.NextCell(QModelIndex()), Model.index(1, 2));
    Model.SetRowCount(0);
    // With no rows there is no cell to move to, so the caller gets an invalid index and has to
    // expect one.
    EXPECT_FALSE(Model.NextCell(Model.index(0, 1)).isValid());
}

} // namespace
