// The table store's file operations, which the editor, the variant choice,
// the experiment and the teacher's tool share.
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "common/CoreTestUtil.h"
#include "VariantStoreFixture.h"
#include "core/tables/TableListModel.h"
#include "core/tables/TableStore.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The tests work against an open store that starts without tables. Files are placed either through
// the store's own Save or by writing bytes past it, which makes entries possible that the store
// itself would not write.
class TableStoreTest : public VariantStoreFixture {
protected:
    void Touch(const QString& fileName, const QByteArray& bytes = "x")
    {
        WriteBytes(Store.Dir + fileName, bytes);
    }
    // Fills the whole array, not just cols x rows. A cell tells its place: [2][3] holds 203.5
    // while [3][2] holds 302.5, so swapped indices show, and the half would expose a lost
    // fraction.
    static TTableBlock Block(int cols, int rows)
    {
        TTableBlock b;
        b.Cols = cols;
        b.Rows = rows;
        for (int c = 0; c < TTableBlock::Size; ++c)
            for (int r = 0; r < TTableBlock::Size; ++r)
                b.Values[c][r] = c * 100 + r + 0.5;
        return b;
    }

};

TEST_F(TableStoreTest, SectionGivesDirectoryAndExtension)
{
    // Open joins the application directory and the section's Dir and closes the path with a slash;
    // Touch relies on that slash when it appends a file name.
    EXPECT_EQ(Store.Dir, AppDirPath + QStringLiteral("/Варианты/"));
    EXPECT_EQ(Store.Ext, QStringLiteral(".var"));
    EXPECT_TRUE(QFileInfo(Store.Dir).isDir());
    // The settings file is only read.
    EXPECT_EQ(FromCp1251(ReadBytes(IniPath)), QStringLiteral("[Варианты]\r\nExt=var\r\nDir=Варианты\r\n"));
}

// Case is ignored when names are ordered but not when the extension is matched: "вариант 10" sorts
// among the capitalised names, while "Заглавные.VAR" is left out.
TEST_F(TableStoreTest, ListsEveryEntryWithTheExtensionInCaseBlindNameOrder)
{
    Touch(QStringLiteral("Вариант 2.var"));
    Touch(QStringLiteral("вариант 10.var"));
    Touch(QStringLiteral("Альфа.var"));
    Touch(QStringLiteral(".скрытый.var"));           // hidden entries are listed too
    Touch(QStringLiteral("Другое.tbl"));             // another extension
    Touch(QStringLiteral("Почти.var.bak"));          // the extension not at the end
    Touch(QStringLiteral("Заглавные.VAR"));          // the extension's case differs
    // A directory matches by its name like a file, since the listing does not look at the kind of
    // entry.
    ASSERT_TRUE(QDir().mkdir(Store.Dir + QStringLiteral("Каталог.var")));
    // Character by character, so "10" comes before "2".
    EXPECT_EQ(Store.Names(), (QStringList{QStringLiteral(".скрытый"), QStringLiteral("Альфа"),
                                          QStringLiteral("вариант 10"), QStringLiteral("Вариант 2"),
                                          QStringLiteral("Каталог")}));
}

TEST_F(TableStoreTest, MissingDirectoryListsNothing)
{
    TTableStore none;
    // The settings have no such section. Opening the store on it must not raise, and listing must
    // give an empty result.
    none.Open(Ini.get(), AppDirPath, QStringLiteral("Нет такого"));
    EXPECT_TRUE(none.Names().isEmpty());
    TTableStore unset;
    EXPECT_TRUE(unset.Names().isEmpty());
}

TEST_F(TableStoreTest, NamesLeavingTheStoreAreRefusedEverywhere)
{
    Touch(QStringLiteral("Хороший.var"));
    // A real file one level above the store, so that "../Снаружи" would reach something if a name
    // check were skipped.
    WriteBytes(AppDirPath + QStringLiteral("/Снаружи.var"), "outside");
    for (const QString& bad : {QString(), QStringLiteral("../Снаружи"), QStringLiteral("a/b"),
                               QStringLiteral("a\\b"), QStringLiteral(".."), QStringLiteral("x") + QChar(0)}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(TTableStore::SafeName(bad));
        EXPECT_THROW(Store.PathOf(bad), EKalmira);
        // Exists, Remove and Rename answer false to a bad name, whereas PathOf, Load and Save
        // raise.
        EXPECT_FALSE(Store.Exists(bad));
        EXPECT_FALSE(Store.Remove(bad));
        EXPECT_FALSE(Store.Rename(QStringLiteral("Хороший"), bad));
        TTableBlock b;
        EXPECT_THROW(Store.Load(bad, b), EKalmira);
        EXPECT_THROW(Store.Save(bad, Block(1, 1)), EKalmira);
    }
    EXPECT_EQ(ReadBytes(AppDirPath + QStringLiteral("/Снаружи.var")), QByteArray("outside"));
    EXPECT_TRUE(Store.Exists(QStringLiteral("Хороший")));
    EXPECT_TRUE(TTableStore::SafeName(QStringLiteral("Вариант 1. Прокатка")));
}

TEST_F(TableStoreTest, SaveLoadRenameAndRemove)
{
    const TTableBlock written = Block(5, 11);
    Store.Save(QStringLiteral("Первый"), written);
    EXPECT_EQ(ReadBytes(Store.Dir + QStringLiteral("Первый.var")), written.ToBytes());

    TTableBlock read;
    Store.Load(QStringLiteral("Первый"), read);
    EXPECT_EQ(read.ToBytes(), written.ToBytes());

    Store.Save(QStringLiteral("Второй"), Block(2, 2));
    // The refused rename must leave both files as they were: the next lines read the target, then
    // rename the source under a free name.
    EXPECT_FALSE(Store.Rename(QStringLiteral("Первый"), QStringLiteral("Второй"))) << "a taken name stays taken";
    EXPECT_EQ(ReadBytes(Store.Dir + QStringLiteral("Второй.var")), Block(2, 2).ToBytes());
    EXPECT_TRUE(Store.Rename(QStringLiteral("Первый"), QStringLiteral("Третий")));
    EXPECT_EQ(Store.Names(), (QStringList{QStringLiteral("Второй"), QStringLiteral("Третий")}));

    EXPECT_TRUE(Store.Remove(QStringLiteral("Второй")));
    EXPECT_FALSE(Store.Remove(QStringLiteral("Второй")));
    EXPECT_EQ(Store.Names(), QStringList{QStringLiteral("Третий")});
}

TEST_F(TableStoreTest, MissingOrMalformedTableRaisesAndLeavesTheBlock)
{
    // A file of 100 zero bytes is not a valid table, so this name reaches the format failure while
    // the other reaches the missing file.
    Touch(QStringLiteral("Короткий.var"), QByteArray(100, '\0'));
    const TTableBlock before = Block(3, 3);
    for (const QString& name : {QStringLiteral("Нет такого"), QStringLiteral("Короткий")}) {
        TTableBlock b = before;
        try {
            Store.Load(name, b);
            // ADD_FAILURE records the failure and goes on, so the block is still compared below
            // and the second name is still tried.
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const EKalmira& e) {
            EXPECT_TRUE(e.Message.contains(name)) << e.what();
        }
        EXPECT_EQ(b.ToBytes(), before.ToBytes());
    }
}

// The variant choice and the tool copy a stored table the same way: the used
// region, zeros everywhere else.
TEST(CopyBlockToTable, CopiesTheUsedRegionOnly)
{
    TTableBlock b;
    b.Cols = 5;
    b.Rows = 11;
    for (int c = 0; c < TTableBlock::Size; ++c)
        for (int r = 0; r < TTableBlock::Size; ++r)
            b.Values[c][r] = 1000 + c * 30 + r;
    TStepTable t;
    // Leftovers from an earlier table, one far outside the region and one in the zero row and
    // column.
    t.Cells[40][40] = 7.0;
    t.Cells[0][0] = 7.0;
    CopyBlockToTable(b, t);
    EXPECT_EQ(t.ColCount, 5);
    EXPECT_EQ(t.RowCount, 11);
    // The region counts from 1, so its last cell is [5][11]: 1000 + 5 * 30 + 11 = 1161.
    EXPECT_EQ(t.Cells[5][11], 1000 + 150 + 11);
    EXPECT_EQ(t.Cells[1][1], 1031);
    // The block holds 1000 here and the table held 7, yet index 0 lies outside the region and must
    // be cleared.
    EXPECT_EQ(t.Cells[0][0], 0.0);
    EXPECT_EQ(t.Cells[6][1], 0.0);
    EXPECT_EQ(t.Cells[1][12], 0.0);
    EXPECT_EQ(t.Cells[40][40], 0.0);
}

} // namespace

namespace {

// The store as the list model the views show: its names in the store's
// order, and again after a table came or went.
TEST_F(TableStoreTest, TheListModelShowsTheStoresNamesAndFollowsItsFiles)
{
    for (const char* name : {"вариант 2.var", "Вариант 1.var", "Вариант 10.var", "не вариант.tbl"})
        Touch(QString::fromUtf8(name));
    TTableListModel model;
    int resets = 0;
    // SetStore and the later Refresh reset the model once each, which gives the two resets
    // expected at the end.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    model.SetStore(Store);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.data(model.index(row)).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Вариант 1"), QStringLiteral("Вариант 10"), QStringLiteral("вариант 2")}));
    EXPECT_EQ(model.RowOf(QStringLiteral("Вариант 10")), 1);
    EXPECT_EQ(model.RowOf(QStringLiteral("нет такого")), -1);
    EXPECT_EQ(model.NameAt(7), QString());
    EXPECT_FALSE(model.data(model.index(0), Qt::DecorationRole).isValid());

    // The files change behind the model, which takes the changes in at Refresh.
    Touch(QStringLiteral("Вариант 0.var"));
    ASSERT_TRUE(QFile::remove(Store.Dir + QStringLiteral("вариант 2.var")));
    model.Refresh();
    EXPECT_EQ(model.Names(), (QStringList{QStringLiteral("Вариант 0"), QStringLiteral("Вариант 1"), QStringLiteral("Вариант 10")}));
    EXPECT_EQ(resets, 2);
}

// The editor's own entries: a new table is listed before it has a file, a
// name may repeat, and a renamed table keeps its place until the store is
// listed again.
TEST_F(TableStoreTest, TheListModelTakesTheEditorsNewAndRenamedEntries)
{
    for (const char* name : {"Б.var", "А.var"})
        Touch(QString::fromUtf8(name));
    TTableListModel model;
    model.SetStore(Store);
    int inserted = 0, changed = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a) {
        EXPECT_EQ(a.row(), 0);
        ++changed;
    });
    // Append returns the row of the new entry: two files are listed, so the first one lands in row
    // 2.
    EXPECT_EQ(model.Append(QStringLiteral("Без названия")), 2);
    EXPECT_EQ(model.Append(QStringLiteral("Без названия")), 3);
    model.SetName(0, QStringLiteral("Я"));
    // Setting the same name again and naming a row past the end change nothing, so one dataChanged
    // is expected in all.
    model.SetName(0, QStringLiteral("Я"));
    model.SetName(9, QStringLiteral("Вне списка"));
    EXPECT_EQ(model.Names(), (QStringList{QStringLiteral("Я"), QStringLiteral("Б"), QStringLiteral("Без названия"),
                                          QStringLiteral("Без названия")}));
    EXPECT_EQ(model.data(model.index(3)).toString(), QStringLiteral("Без названия"));
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(changed, 1);
    // Refresh goes back to the files: the unsaved entries have none and vanish, and "А" returns
    // because SetName renamed the entry, not the file.
    model.Refresh();
    EXPECT_EQ(model.Names(), (QStringList{QStringLiteral("А"), QStringLiteral("Б")}));
}

} // namespace
