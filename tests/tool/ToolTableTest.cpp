// kalmira-tool table import / export, run as the build runs it.
#include "tool/ToolTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

namespace {

// Every test gets a temporary directory of its own, which goes away with the fixture, so files
// written by one test cannot affect another.
class ToolTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString& name) const { return Dir.path() + QLatin1Char('/') + name; }
    void WriteCsv(const QString& name, const QByteArray& text) { WriteBytes(Path(name), text); }
    QTemporaryDir Dir;
};

TEST_F(ToolTable, ImportWritesTheTableFileAndExportGivesTheSameNumbersBack)
{
    // Comments and blank lines are skipped; ";" and tabs separate as well as ",".
    WriteCsv(QStringLiteral("in.csv"),
             "# a comment, 1,2,3\n"
             "1,-2.5,3e-7\r\n"
             "\n"
             "0.1; 1234567.125 ;-0\n"
             "+4\t5.000000000000001\t-1E+3\n");
    const QString tbl = Path(QStringLiteral("Новая таблица.tbl"));
    const TToolRun imp = RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("in.csv")), tbl});
    ASSERT_EQ(imp.ExitCode, 0) << imp.Err.toStdString();
    EXPECT_TRUE(imp.Err.isEmpty());
    // The file size is a constant and does not depend on the counts: this 3 by 3 table takes as
    // many bytes as a 25 by 25 one.
    EXPECT_EQ(QFileInfo(tbl).size(), TTableBlock::FileSize);

    const TTableBlock b = LoadBlock(tbl);
    EXPECT_EQ(b.Cols, 3);
    EXPECT_EQ(b.Rows, 3);
    // These are compared exactly, with no tolerance, so import must give the nearest double for
    // each text. The sign of -0.0 is not tested by this, as -0.0 equals 0.0; the exported text
    // below shows it as "-0".
    const double expected[3][3] = {{1, -2.5, 3e-7}, {0.1, 1234567.125, -0.0}, {4, 5.000000000000001, -1000}};
    // Values is indexed by column first and both indexes count from 1, so the third number of the
    // second line, -0, sits in Values[3][2].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(b.Values[c + 1][r + 1], expected[r][c]) << "row " << r + 1 << " column " << c + 1;
    // Row 0, column 0 and everything beyond the counts stay zero.
    for (int i = 0; i < TTableBlock::Size; ++i) {
        EXPECT_EQ(b.Values[0][i], 0.0);
        EXPECT_EQ(b.Values[i][0], 0.0);
        // Column 4 is the first one past the three that were imported.
        EXPECT_EQ(b.Values[4][i], 0.0);
    }

    const TToolRun exp = RunTool({QStringLiteral("table"), QStringLiteral("export"), tbl});
    ASSERT_EQ(exp.ExitCode, 0) << exp.Err.toStdString();
    // Export writes one fixed form whatever the input looked like: commas as separators, "+4" as
    // 4, "-1E+3" as -1000 and "3e-7" as 3e-07. All the digits of 5.000000000000001 must survive,
    // or the second import would give another double.
    EXPECT_EQ(exp.Out, QStringLiteral("1,-2.5,3e-07\n0.1,1234567.125,-0\n4,5.000000000000001,-1000\n"));

    // The exported text imports to the identical file.
    WriteCsv(QStringLiteral("again.csv"), exp.Out.toUtf8());
    const QString tbl2 = Path(QStringLiteral("again.tbl"));
    ASSERT_EQ(RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("again.csv")), tbl2}).ExitCode, 0);
    // Comparing bytes is stricter than comparing numbers: it also covers the counts, the unused
    // cells and the sign of the zero.
    EXPECT_EQ(ReadBytes(tbl2), ReadBytes(tbl));
}

TEST_F(ToolTable, ShippedVariantExportsAsItsCsvSource)
{
    const QString src = SourceDir() + QStringLiteral("/data/Варианты/Вариант 01.csv");
    QStringList lines;
    // The source is filtered by the rules import follows, dropping blank lines and lines starting
    // with "#", so that line r here pairs with exported line r. Trimming also removes a carriage
    // return at the end.
    for (const QString& l : QString::fromUtf8(ReadBytes(src)).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && !l.startsWith(QLatin1Char('#')))
            lines << l.trimmed();
    // Both line counts must be exactly 11 before the loop indexes the two lists, hence the fatal
    // checks; the same goes for the five fields of each line.
    ASSERT_EQ(lines.size(), 11);
    const TToolRun exp = RunTool({QStringLiteral("table"), QStringLiteral("export"), BinPath(QStringLiteral("Варианты/Вариант 01.var"))});
    ASSERT_EQ(exp.ExitCode, 0) << exp.Err.toStdString();
    const QStringList out = exp.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 11);
    for (int r = 0; r < 11; ++r) {
        const QStringList a = lines[r].split(QLatin1Char(',')), b = out[r].split(QLatin1Char(','));
        ASSERT_EQ(a.size(), 5);
        ASSERT_EQ(b.size(), 5);
        // The fields are compared as numbers because the source may spell a value differently from
        // the export, such as 1.50 against 1.5.
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(a[c].toDouble(), b[c].toDouble()) << "row " << r + 1;
    }
}

// Name becomes the last part of the generated test's name, so it must be unique within the suite
// and hold only letters and digits.
struct BadCsv {
    const char* Name;
    QByteArray Text;
    const char* Says; // a word the message must contain
};

// Builds a csv whose cell in row r, column c, both from 0, holds r * 100 + c. Rows(2, 3) gives
// "0,1,2" and "100,101,102", so with up to 100 columns no two cells are equal and a misplaced
// value is noticed.
QByteArray Rows(int rows, int cols)
{
    QByteArray t;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            t += (c ? "," : "") + QByteArray::number(r * 100 + c);
        t += "\n";
    }
    return t;
}

class ToolTableBadInput : public ToolTable, public ::testing::WithParamInterface<BadCsv> {};

// A refused import must exit with code 2, leave standard output empty, put a prefixed message on
// standard error and create no table.
TEST_P(ToolTableBadInput, IsRefusedWithAMessageAndNoTableFile)
{
    const BadCsv& bad = GetParam();
    WriteCsv(QStringLiteral("bad.csv"), bad.Text);
    const QString tbl = Path(QStringLiteral("out.tbl"));
    const TToolRun run = RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("bad.csv")), tbl});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("kalmira-tool: "))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(bad.Says))) << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tbl));
    // This also catches a partly written table left behind under some other name, which the check
    // on the target path would miss.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "only the csv may be there";
}

// Each case pairs an input with the part of the message that locates the fault. In CommaDecimal
// the comma splits the line into "1.5 2" and "5"; a space does not separate fields, so the first
// is not a number. In TrailingSeparator "1,2," has a third, empty field, and since both lines are
// alike it is refused for that and not for unequal lengths. A single leading plus is accepted
// elsewhere, but not one followed by another sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolTableBadInput,
    ::testing::Values(BadCsv{"NotANumber", "1,2\n3,abc\n", "«abc» в столбце 2 — не число"},
                      BadCsv{"CommaDecimal", "1.5 2,5\n", "не число"},
                      BadCsv{"NumberWithUnit", "1,2kg\n", "«2kg»"},
                      BadCsv{"NotANumberValue", "1,nan\n", "«nan»"},
                      BadCsv{"Infinity", "inf,1\n", "«inf»"},
                      BadCsv{"EmptyField", "1,,3\n", "пустое значение в столбце 2"},
                      BadCsv{"TrailingSeparator", "1,2,\n1,2,\n", "пустое значение в столбце 3"},
                      BadCsv{"RaggedShorter", "1,2,3\n4,5\n", "строка 2"},
                      BadCsv{"RaggedLonger", "1,2\n3,4\n5,6,7\n", "строка 3"},
                      BadCsv{"TooManyColumns", Rows(2, 26), "26"},
                      BadCsv{"TooManyRows", Rows(26, 3), "больше 25 строк"},
                      BadCsv{"PlusThenMinus", "1,+-5\n", "«+-5» в столбце 2 — не число"},
                      BadCsv{"DoublePlus", "++5\n", "«++5»"},
                      // Field texts are not placeholders: "%3" once came out as "1".
                      BadCsv{"PlaceholderField", "1,%3\n", "«%3» в столбце 2 — не число"},
                      BadCsv{"EmptyFile", "", "нет ни одной строки"},
                      BadCsv{"OnlyComments", "# nothing\n\n   \n", "нет ни одной строки"}),
    [](const ::testing::TestParamInfo<BadCsv>& info) { return std::string(info.param.Name); });

// The limit of 25 is inclusive in both directions; the cases with 26 rows or 26 columns above are
// the first to be refused.
TEST_F(ToolTable, TheLargestTableFits)
{
    WriteCsv(QStringLiteral("big.csv"), Rows(25, 25));
    const QString tbl = Path(QStringLiteral("big.tbl"));
    const TToolRun run = RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("big.csv")), tbl});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const TTableBlock b = LoadBlock(tbl);
    EXPECT_EQ(b.Cols, 25);
    EXPECT_EQ(b.Rows, 25);
    // The last cell has r = 24 and c = 24, so it holds 24 * 100 + 24 = 2424, stored at index 25
    // because indexes count from 1.
    EXPECT_EQ(b.Values[25][25], 2424.0);
}

// The second line of the bad csv is one field short, so the fault appears only after a good first
// line. The target must still keep its old bytes, which means it may not be opened for writing
// before the whole input has been accepted.
TEST_F(ToolTable, BadInputLeavesAnExistingTableFileAsItWas)
{
    WriteCsv(QStringLiteral("good.csv"), "1,2\n3,4\n");
    const QString tbl = Path(QStringLiteral("keep.tbl"));
    ASSERT_EQ(RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("good.csv")), tbl}).ExitCode, 0);
    const QByteArray before = ReadBytes(tbl);
    WriteCsv(QStringLiteral("bad.csv"), "1,2\n3\n");
    const TToolRun run = RunTool({QStringLiteral("table"), QStringLiteral("import"), Path(QStringLiteral("bad.csv")), tbl});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(ReadBytes(tbl), before);
}

// Says is a part of the expected message, and "@" in Args stands for the test's directory, which
// is not known until the test runs.
struct BadCall {
    const char* Name;
    QStringList Args;
    const char* Says;
};

class ToolBadCall : public ToolTable, public ::testing::WithParamInterface<BadCall> {};

TEST_P(ToolBadCall, FailsWithAMessage)
{
    // Placeholders name files in the test's directory.
    QStringList args;
    // The argument is taken by value because replace edits the string in place and the parameter
    // is const. "@none.csv" becomes the path of none.csv inside the temporary directory.
    for (QString a : GetParam().Args)
        args << a.replace(QStringLiteral("@"), Dir.path() + QLatin1Char('/'));
    // Written for every case, though only ExportShortFile reads it: 100 bytes are too few for a
    // table file.
    WriteCsv(QStringLiteral("short.tbl"), QByteArray(100, '\0'));
    const TToolRun run = RunTool(args);
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(GetParam().Says))) << run.Err.toStdString();
}

// TargetDirectoryMissing imports a csv from the source tree, so reading succeeds and only the
// write can fail. ImportWithoutTarget and ExportTwoFiles name files that do not exist, yet expect
// the message about the number of arguments, so that count has to be checked before any file is
// opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolBadCall,
    ::testing::Values(BadCall{"NoCommand", {}, "Использование"},
                      BadCall{"UnknownCommand", {QStringLiteral("tabel")}, "неизвестная команда «tabel»"},
                      BadCall{"NoAction", {QStringLiteral("table")}, "import или export"},
                      BadCall{"UnknownAction", {QStringLiteral("table"), QStringLiteral("merge")}, "«merge»"},
                      BadCall{"ImportWithoutTarget", {QStringLiteral("table"), QStringLiteral("import"), QStringLiteral("@a.csv")}, "два аргумента"},
                      BadCall{"MissingCsv", {QStringLiteral("table"), QStringLiteral("import"), QStringLiteral("@none.csv"), QStringLiteral("@x.tbl")}, "не удаётся открыть"},
                      BadCall{"TargetDirectoryMissing", {QStringLiteral("table"), QStringLiteral("import"), SourceDir() + QStringLiteral("/data/Таблицы/Фишера.csv"), QStringLiteral("@no/such/dir/x.tbl")}, "Не удаётся записать"},
                      BadCall{"ExportMissingFile", {QStringLiteral("table"), QStringLiteral("export"), QStringLiteral("@none.tbl")}, "нет файла таблицы"},
                      BadCall{"ExportShortFile", {QStringLiteral("table"), QStringLiteral("export"), QStringLiteral("@short.tbl")}, "повреждена"},
                      BadCall{"ExportTwoFiles", {QStringLiteral("table"), QStringLiteral("export"), QStringLiteral("@a"), QStringLiteral("@b")}, "один аргумент"}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.Name); });

TEST_F(ToolTable, ExportRefusesCountsBeyondTheTable)
{
    // The block is built by hand because import refuses more than 25 columns and could not produce
    // such a file. Export must check the stored counts before it uses them as indexes.
    TTableBlock b;
    b.Cols = 30;
    b.Rows = 2;
    WriteBytes(Path(QStringLiteral("wide.tbl")), b.ToBytes());
    const TToolRun run = RunTool({QStringLiteral("table"), QStringLiteral("export"), Path(QStringLiteral("wide.tbl"))});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.contains(QStringLiteral("30"))) << run.Err.toStdString();
}

// Help that was asked for is a success: it goes to standard output with code 0, whereas a call
// without any command fails with code 2.
TEST(ToolHelp, HelpListsTheCommandsAndTheTableUsage)
{
    const TToolRun top = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(top.ExitCode, 0);
    EXPECT_TRUE(top.Out.contains(QStringLiteral("table"))) << top.Out.toStdString();
    EXPECT_TRUE(top.Err.isEmpty());
    // Both spellings are tried, after the command and after the action. The second call has no
    // file arguments, so help must be handled before the arguments are counted.
    for (const QStringList& args : {QStringList{QStringLiteral("table"), QStringLiteral("--help")},
                                    QStringList{QStringLiteral("table"), QStringLiteral("import"), QStringLiteral("-h")}}) {
        const TToolRun run = RunTool(args);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(run.Out.contains(QStringLiteral("kalmira-tool table import ФАЙЛ.csv ФАЙЛ_ТАБЛИЦЫ"))) << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("kalmira-tool table export ФАЙЛ_ТАБЛИЦЫ")));
    }
}

TEST(ToolHelp, RunsWithoutADisplay)
{
    // The last argument removes the display and platform variables from the environment, so the
    // export must work without connecting to any screen.
    const TToolRun run = RunTool({QStringLiteral("table"), QStringLiteral("export"), BinPath(QStringLiteral("Таблицы/Стьюдента.tbl"))}, true);
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(QStringLiteral("0,0.1,0.05,"))) << run.Out.toStdString();
}

} // namespace
