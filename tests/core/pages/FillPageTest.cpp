// Template filling and table skeletons: the working page filled in memory
// and written as a press writes it.
#include "core/pages/PageFiles.h"

#include "core/base/KalError.h"
#include "common/CoreTestUtil.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace {

const QByteArray CRLF = "\r\n";

// Puts CRLF between neighbours and none after the last line, so {"a", "b"} gives "a\r\nb" and n
// lines hold n - 1 breaks.
QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray out;
    bool first = true;
    for (const char* l : lines) {
        if (!first)
            out += CRLF;
        first = false;
        out += l;
    }
    return out;
}

// Templates and Temp.htm lie side by side in the Messages directory. The helpers change the page
// held in memory, then write it out, and Page() reads the written file back as raw bytes.
class PagesFixture : public DataDirFixture {
protected:
    void SetUp() override
    {
        DataDirFixture::SetUp();
        Messages = AppDirPath + QStringLiteral("/Сообщения");
        ASSERT_TRUE(QDir().mkpath(Messages));
    }
    void WriteTemplate(const QString& name, const QByteArray& bytes) { WriteBytes(Messages + '/' + name, bytes); }
    QByteArray Page() const { return ReadBytes(Messages + QStringLiteral("/Temp.htm")); }

    // One fill of the page, then "Temp.htm" written with what it holds.
    void FillPage(const QString& name, const PageValues& values)
    {
        // When Fill throws, the write below is not reached. The tests on failing templates rely on
        // this: the former Temp.htm has to stay as it was.
        Working().Fill(name, values);
        WriteWorkingPage(Messages, Working().Bytes());
    }
    void ExpandTablePage(const QString& name, int rows, int cols, bool header)
    {
        Working().Expand(name, rows, cols, header);
        WriteWorkingPage(Messages, Working().Bytes());
    }
    // Made at first use, not in SetUp, so a test can first place its templates or take the
    // directory away. The same object serves the later steps of that test, so what it holds
    // carries over between them.
    TWorkingPage& Working()
    {
        if (!FPage)
            FPage = std::make_unique<TWorkingPage>(Messages);
        return *FPage;
    }

    QString Messages;
    std::unique_ptr<TWorkingPage> FPage;
};

struct FillCase {
    const char* what;
    QByteArray templ;
    PageValues values;
    QByteArray page;
};

// Values go to the markers from left to right: one value for three markers leaves the last two in
// place, and values without a marker are dropped. Template line breaks become CRLF; CR LF is one
// break but LF CR is two, so "b\n\r" ends in two CRLF pairs. Inserted text is neither searched for
// markers nor given new breaks. Byte 0x98 has no character in Windows-1251, yet it has to come out
// as it went in.
const FillCase FillCases[] = {
    {"no markers, values dropped", "<p>a\nb</p>", {"1", "2", "3"}, "<p>a\r\nb</p>"},
    {"surplus markers stay", "x~!VALy~!VALz~!VAL", {"1"}, "x1y~!VALz~!VAL"},
    {"empty value list copies", "a~!VAL\rb", {}, "a~!VAL\r\nb"},
    {"markers side by side", "a~!VAL~!VALb", {"1", "2"}, "a12b"},
    {"value text never searched", "[~!VAL][~!VAL]", {"~!VAL", "z"}, "[~!VAL][z]"},
    {"marker broken by a line break", "~!V\nAL", {"1"}, "~!V\r\nAL"},
    {"marker is case-sensitive", "~!val~!Val~!VAL", {"1"}, "~!val~!Val1"},
    {"lone LF", "a\nb\n\nc\n", {}, "a\r\nb\r\n\r\nc\r\n"},
    {"lone CR and LF CR", "a\r\n\rb\n\r", {}, "a\r\n\r\nb\r\n\r\n"},
    {"CR LF kept", "a\r\nb", {}, "a\r\nb"},
    {"kinds of values", "~!VAL|~!VAL|~!VAL|~!VAL|~!VAL|~!VAL", {-7, 0.5, 2.0, 0.000001, PageValue(), qint64(12)}, "-7|0,5|2|1E-6||12"},
    {"empty value", "a~!VALb", {PageValue()}, "ab"},
    {"value line breaks untouched", "a~!VALb", {"1\n2"}, "a1\n2b"},
    {"Cyrillic bytes pass through", "\xC0\x98\xFF~!VAL\xB9", {QStringLiteral("Ёж")}, "\xC0\x98\xFF\xA8\xE6\xB9"},
    {"empty template", "", {"1"}, ""},
    {"marker at the very end", "ab~!VAL", {"Z", "Y"}, "abZ"},
    {"half marker at the end", "ab~!VA", {"Z"}, "ab~!VA"},
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class FillPageCases : public PagesFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillPageCases, WritesTemplateWithValuesInPlaceOfMarkers)
{
    const FillCase& c = GetParam();
    WriteTemplate(QStringLiteral("~Шаблон.htm"), c.templ);
    FillPage(QStringLiteral("~Шаблон.htm"), c.values);
    EXPECT_EQ(Page(), c.page) << c.what;
    EXPECT_EQ(ReadBytes(Messages + QStringLiteral("/~Шаблон.htm")), c.templ) << "template untouched";
}
INSTANTIATE_TEST_SUITE_P(Cases, FillPageCases, ::testing::ValuesIn(FillCases));

using FillPageTest = PagesFixture;

// Template and output are the same file here. The first fill has one value for two markers and
// leaves "b~!VAL", so the second finds a single marker to take its 2.
TEST_F(FillPageTest, TempHtmAsTemplateRefillsItsOwnMarkers)
{
    WriteTemplate(QStringLiteral("Temp.htm"), "a~!VAL\nb~!VAL");
    FillPage(QStringLiteral("Temp.htm"), {"1"});
    EXPECT_EQ(Page(), QByteArray("a1\r\nb~!VAL"));
    FillPage(QStringLiteral("Temp.htm"), {"2"});
    EXPECT_EQ(Page(), QByteArray("a1\r\nb2"));
}

TEST_F(FillPageTest, MissingTemplateNamesTheFileAndKeepsThePage)
{
    WriteTemplate(QStringLiteral("Temp.htm"), "old page");
    // The message has to be checked as well as the type, hence the catch. FAIL leaves the test at
    // once when nothing is thrown.
    try {
        FillPage(QStringLiteral("~Нет такого.htm"), {"1"});
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("~Нет такого.htm"))) << e.Message.toStdString();
    }
    // Expansion has to fail in the same way, and neither failure may touch the old page.
    EXPECT_THROW(ExpandTablePage(QStringLiteral("~Нет такого.htm"), 2, 2, true), EKalmira);
    EXPECT_EQ(Page(), QByteArray("old page"));
}

TEST_F(FillPageTest, MissingMessagesDirectoryIsNotCreated)
{
    // The directory goes before the first FillPage builds the TWorkingPage, so both the object and
    // the fill meet a missing directory.
    ASSERT_TRUE(QDir(Messages).removeRecursively());
    try {
        FillPage(QStringLiteral("~Шаблон.htm"), {});
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("Сообщения"))) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("каталог"))) << e.Message.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Messages));
}

TEST_F(FillPageTest, NameLeadingOutOfTheDirectoryIsRefused)
{
    // The file does exist one level up, so a missing file cannot be the cause of the error
    // expected below.
    WriteBytes(AppDirPath + QStringLiteral("/secret.htm"), "secret");
    EXPECT_THROW(FillPage(QStringLiteral("../secret.htm"), {}), EKalmira);
    EXPECT_FALSE(QFileInfo::exists(Messages + QStringLiteral("/Temp.htm")));
}

TEST_F(FillPageTest, UnwritablePageRaisesAnErrorNamingIt)
{
    WriteTemplate(QStringLiteral("~Шаблон.htm"), "a~!VAL");
    // A directory in the page's place cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(Messages + QStringLiteral("/Temp.htm/keep")));
    try {
        FillPage(QStringLiteral("~Шаблон.htm"), {"1"});
        FAIL() << "no error";
    } catch (const EKalmira& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("Temp.htm"))) << e.Message.toStdString();
    }
    // The nested "keep" gives the directory contents, which a write that cleared the way by
    // deleting would lose.
    EXPECT_TRUE(QFileInfo(Messages + QStringLiteral("/Temp.htm/keep")).isDir());
}

// Worked example: X, the table marker, Y; two rows, two columns, header.
TEST_F(FillPageTest, ExpandsTableWithHeaderByteForByte)
{
    WriteTemplate(QStringLiteral("~Таблица.htm"), "X~!VALY");
    ExpandTablePage(QStringLiteral("~Таблица.htm"), 2, 2, true);
    // The marker turns into a header row right behind X and then one row per table line, each led
    // by a space. Byte 0xB9 is "№" in Windows-1251. The sixteen lines give the fifteen breaks
    // counted below.
    const QByteArray expected = Lines({
        "X<tr bordercolor=\"#000000\" bgcolor=\"#3355FF\" align=\"center\">",
        "    <td>\xB9</td>",
        "    <td>1</td>",
        "    <td>2</td>",
        "</tr>",
        " <tr align=\"center\">",
        "    <td bordercolor=\"#000000\" bgcolor=\"#3355FF\">1</td>",
        "    <td>~!VAL</td>",
        "    <td>~!VAL</td>",
        "</tr>",
        " <tr align=\"center\">",
        "    <td bordercolor=\"#000000\" bgcolor=\"#3355FF\">2</td>",
        "    <td>~!VAL</td>",
        "    <td>~!VAL</td>",
        "</tr>",
        "Y",
    });
    EXPECT_EQ(Page(), expected);
    EXPECT_EQ(Page().count("\r\n"), 15);

    // Cells are filled row by row.
    FillPage(QStringLiteral("Temp.htm"), {1.5, 2, "c", -4});
    // Replaces the first marker still left, five bytes long, once per value. So 1,5 and 2 land in
    // row 1, c and -4 in row 2; a fill by columns would put c beside 1,5.
    QByteArray filled = expected;
    for (const char* v : {"1,5", "2", "c", "-4"})
        filled.replace(filled.indexOf("~!VAL"), 5, v);
    EXPECT_EQ(Page(), filled);
    EXPECT_TRUE(Page().contains("<td>1,5</td>\r\n    <td>2</td>\r\n</tr>"));
}

// Worked example: A, B, C, D with a marker between each two; no header.
TEST_F(FillPageTest, ExpandsTableWithoutHeaderByteForByte)
{
    WriteTemplate(QStringLiteral("~Таблица.htm"), "A~!VALB~!VALC~!VALD");
    ExpandTablePage(QStringLiteral("~Таблица.htm"), 2, 2, false);
    // Without a header the expansion uses up two markers: the first becomes the rows, the one
    // between B and C vanishes, and the third stays for a later fill.
    const QByteArray expected = Lines({
        "A <tr align=\"center\">",
        "    <td>~!VAL</td>",
        "    <td>~!VAL</td>",
        "</tr>",
        " <tr align=\"center\">",
        "    <td>~!VAL</td>",
        "    <td>~!VAL</td>",
        "</tr>",
        "BC~!VALD",
    });
    EXPECT_EQ(Page(), expected);
}

TEST_F(FillPageTest, UsualSequenceFillsLeadingValuesTableAndTrailingValues)
{
    // The order matters, since Expand takes the first marker left. Three values use up the heading
    // and both sizes, so the table marker is next. With a header the trailing marker survives; the
    // 1 by 2 table puts two markers before it, and the last three values fill both cells and the
    // closing paragraph.
    WriteTemplate(QStringLiteral("~Выбор варианта.htm"),
                  ToCp1251(QStringLiteral("<h1>~!VAL</h1>\n<p>~!VAL x ~!VAL</p>\n<table>~!VAL</table>\n<p>~!VAL</p>")));
    FillPage(QStringLiteral("~Выбор варианта.htm"), {QStringLiteral("Вариант"), 2, 1});
    ExpandTablePage(QStringLiteral("Temp.htm"), 1, 2, true);
    FillPage(QStringLiteral("Temp.htm"), {0.25, 3.0, QStringLiteral("конец")});
    const QString page = FromCp1251(Page());
    EXPECT_TRUE(page.startsWith(QStringLiteral("<h1>Вариант</h1>\r\n<p>2 x 1</p>\r\n<table><tr "))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td>№</td>\r\n    <td>1</td>\r\n    <td>2</td>\r\n</tr>")));
    EXPECT_TRUE(page.contains(QStringLiteral("\">1</td>\r\n    <td>0,25</td>\r\n    <td>3</td>\r\n</tr>\r\n</table>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("<p>конец</p>")));
    EXPECT_FALSE(page.contains(QStringLiteral("~!VAL")));
}

struct ExpandCase {
    const char* what;
    int rows, cols;
    bool header;
    QByteArray page;
};

// Each piece ends in its own CRLF, so they can be strung together without separators. RowOpen has
// a leading space that HeadOpen lacks.
const QByteArray HeadOpen = "<tr bordercolor=\"#000000\" bgcolor=\"#3355FF\" align=\"center\">\r\n";
const QByteArray RowOpen = " <tr align=\"center\">\r\n";
const QByteArray Corner = "    <td>\xB9</td>\r\n";
const QByteArray Cell = "    <td>~!VAL</td>\r\n";
QByteArray Num(int i) { return "    <td bordercolor=\"#000000\" bgcolor=\"#3355FF\">" + QByteArray::number(i) + "</td>\r\n"; }

// Template: A, table marker, B, marker, C.
const ExpandCase ExpandCases[] = {
    {"no rows, header", 0, 2, true,
     "A" + HeadOpen + Corner + "    <td>1</td>\r\n    <td>2</td>\r\n</tr>\r\nB~!VALC"},
    {"no rows, no header: table marker and next marker vanish", 0, 2, false, "ABC"},
    {"no columns, header", 2, 0, true,
     "A" + HeadOpen + Corner + "</tr>\r\n" + RowOpen + Num(1) + "</tr>\r\n" + RowOpen + Num(2) + "</tr>\r\nB~!VALC"},
    {"no columns, no header", 2, 0, false, "A" + RowOpen + "</tr>\r\n" + RowOpen + "</tr>\r\nBC"},
    {"nothing at all, header", 0, 0, true, "A" + HeadOpen + Corner + "</tr>\r\nB~!VALC"},
    {"one by three, no header", 1, 3, false, "A" + RowOpen + Cell + Cell + Cell + "</tr>\r\nBC"},
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.what; }

class ExpandTableCases : public PagesFixture, public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(ExpandTableCases, WritesTheSkeleton)
{
    const ExpandCase& c = GetParam();
    // The first marker is the table's. With a header the second stays, giving "B~!VALC"; without
    // one it goes too, so that zero rows shrink the page to "ABC".
    WriteTemplate(QStringLiteral("~Т.htm"), "A~!VALB~!VALC");
    ExpandTablePage(QStringLiteral("~Т.htm"), c.rows, c.cols, c.header);
    EXPECT_EQ(Page(), c.page) << c.what;
}
INSTANTIATE_TEST_SUITE_P(Cases, ExpandTableCases, ::testing::ValuesIn(ExpandCases));

TEST_F(FillPageTest, FullTableHasOneMarkerPerCellInRowOrder)
{
    WriteTemplate(QStringLiteral("~Т.htm"), "<table>~!VAL</table>~!VAL");
    ExpandTablePage(QStringLiteral("~Т.htm"), 11, 8, true);
    // 88 cell markers and the one behind the table.
    EXPECT_EQ(Page().count("~!VAL"), 11 * 8 + 1);
    PageValues values;
    for (int i = 0; i < 11 * 8; ++i)
        values << i;
    values << "end";
    FillPage(QStringLiteral("Temp.htm"), values);
    const QByteArray page = Page();
    EXPECT_FALSE(page.contains("~!VAL"));
    // Row 11 starts at value 10 * 8 = 80, and the last cell holds 87. The quote and bracket before
    // 11 tie the match to the styled row number, since a filled cell has a bare td tag.
    EXPECT_TRUE(page.contains("\">11</td>\r\n    <td>80</td>\r\n"));
    EXPECT_TRUE(page.endsWith("<td>87</td>\r\n</tr>\r\n</table>end"));
}

} // namespace
