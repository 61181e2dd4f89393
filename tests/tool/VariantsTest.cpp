// kalmira-tool variants: generated variants worked through the program's own
// steps on several seeds, reproducible, never overwriting; the shipped
// variants are the generator's; assignment of variants to a class.
#include "SolveFixture.h"
#include "tool/ToolTestUtil.h"
#include "core/experiment/Steps.h"
#include "core/tables/StepTable.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <memory>

namespace {

// Splits the CSV into rows of fields with the heading kept at index 0, so data starts at row 1. A
// missing byte order mark fails the test, but the reading goes on and still drops three bytes.
QList<QStringList> CsvRows(const QString& path)
{
    QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << path.toStdString();
    bytes = bytes.mid(3);
    QList<QStringList> rows;
    // Fields here hold no comma or quote, at most a quoted semicolon.
    for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Splitting comes before unquoting, so a comma inside quotes would cut the field in two.
        // Empty fields are kept, which keeps the column numbers fixed.
        QStringList fields = line.split(u',');
        for (QString& f : fields)
            if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'))
                f = f.mid(1, f.size() - 2);
        rows << fields;
    }
    return rows;
}

// Gives each test a private data set with no variants, runs the generator on it and lists what was
// written. Tests compare these listings and the file bytes rather than any state in the fixture.
class VariantsTest : public ToolTest {
protected:
    // The shipped data set without its variants.
    QString EmptyStore(const QString& name)
    {
        const QString d = TmpPath(name);
        CopyDataSet(d);
        // The copy brings the shipped variants along. They are removed and the folder is made
        // anew, so that each .var file found later was put there by the test or by the tool.
        QDir(d + QStringLiteral("/Варианты")).removeRecursively();
        QDir().mkpath(d + QStringLiteral("/Варианты"));
        return d;
    }
    TToolOutput Generate(const QString& data, const QStringList& more)
    {
        // The arguments under test come straight after "generate" and --data comes last. An empty
        // list therefore makes a command with no count at all.
        return RunToolWith(QStringList{QStringLiteral("variants"), QStringLiteral("generate")} + more
                           + QStringList{QStringLiteral("--data"), data});
    }
    static QStringList VarFiles(const QString& data)
    {
        // Sorting by name matters: with two-digit numbers it equals numeric order, so files[i] is
        // variant i + 1.
        return QDir(data + QStringLiteral("/Варианты")).entryList({QStringLiteral("*.var")}, QDir::Files, QDir::Name);
    }
};

// What the program's steps make of a stored variant.
struct TWalk {
    int L = 0;
    double G = 0, GCritical = 0, TCritical = 0, F = 0, FCritical = 0;
    double T[8] = {};
};

// Puts the stored measurements into the first step table, runs all the steps and gathers the
// results and the critical values. The tests judge a variant by these numbers, independently of
// what the generator says about it.
TWalk Walk(const TTableBlock& v)
{
    const TTableBlock plan = LoadBlock(BinPath(QStringLiteral("Таблицы/Матрица планирования.tbl")));
    const TTableBlock cochran = LoadBlock(BinPath(QStringLiteral("Таблицы/Кохрена.tbl")));
    const TTableBlock student = LoadBlock(BinPath(QStringLiteral("Таблицы/Стьюдента.tbl")));
    const TTableBlock fisher = LoadBlock(BinPath(QStringLiteral("Таблицы/Фишера.tbl")));
    // The tables live on the heap under one owner, and the array t only borrows pointers to them.
    // They are freed on return, which is why results are copied out into TWalk.
    auto owned = std::make_unique<TStepTable[]>(11);
    TStepTable* t[11] = {};
    for (int i = 0; i <= 10; ++i)
        t[i] = &owned[i];
    // Only table 1 is filled by hand. Its sizes go in with the values, and both sides index by
    // column first, then row, starting from 1.
    t[1]->ColCount = v.Cols;
    t[1]->RowCount = v.Rows;
    for (int c = 1; c <= v.Cols; ++c)
        for (int r = 1; r <= v.Rows; ++r)
            t[1]->Cells[c][r] = v.Values[c][r];
    // This must run before any of the reads below, since the other tables are still as constructed
    // until then.
    Experiment::ComputeAllSteps(t, plan, student, fisher);
    TWalk w;
    w.L = int(t[7]->Cells[0][9]);
    w.G = t[3]->Cells[3][0];
    w.GCritical = cochran.Values[2][7]; // 0.308 for 11 variances of 4 degrees of freedom
    w.TCritical = t[6]->Cells[0][0];
    // The eight values sit in rows 1 to 8 of column 0, so T[0] comes from row 1 and T[7] from row
    // 8.
    for (int j = 0; j < 8; ++j)
        w.T[j] = t[5]->Cells[0][j + 1];
    // The ratio is not read from a table but formed here from a cell of table 8 over a cell of
    // table 5.
    w.F = t[8]->Cells[0][0] / t[5]->Cells[1][0];
    w.FCritical = t[9]->Cells[0][0];
    return w;
}

TEST_F(VariantsTest, GeneratedVariantsHaveThePromisedOutcomesOnSeveralSeeds)
{
    struct TCase {
        const char* Seed;
        int Count;
    };
    // The seeds stay text because they go on the command line as they are. The last one is 2^64 -
    // 1, the largest unsigned 64-bit number, which a signed parse would reject.
    for (const TCase c : {TCase{"1", 12}, TCase{"2027", 14}, TCase{"18446744073709551615", 30}}) {
        SCOPED_TRACE(c.Seed);
        // Each seed gets its own store. Variant names repeat from seed to seed, so a shared one
        // would make the second run stop on existing files.
        const QString data = EmptyStore(QStringLiteral("seed%1").arg(QString::fromLatin1(c.Seed)));
        const QString key = data + QStringLiteral("/ключ.csv");
        const TToolOutput r = Generate(data, {QString::number(c.Count), QStringLiteral("--seed"), QString::fromLatin1(c.Seed),
                                              QStringLiteral("--csv"), key});
        ASSERT_EQ(r.Code, 0) << Show(r);
        const QStringList files = VarFiles(data);
        ASSERT_EQ(files.size(), c.Count);
        const QList<QStringList> keyRows = CsvRows(key);
        // One heading row plus one row per variant: 12 variants give 13 rows.
        ASSERT_EQ(keyRows.size(), c.Count + 1);

        QSet<int> counts;
        QSet<bool> verdicts;
        for (int i = 0; i < c.Count; ++i) {
            // The number is padded to two digits: i = 0 gives "Вариант 01" and i = 11 gives
            // "Вариант 12".
            const QString name = QStringLiteral("Вариант %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(files[i], name + QStringLiteral(".var"));
            const TTableBlock v = LoadBlock(data + QStringLiteral("/Варианты/") + files[i]);
            ASSERT_EQ(v.Cols, 5);
            ASSERT_EQ(v.Rows, 11);
            for (int u = 1; u <= 5; ++u)
                for (int e = 1; e <= 11; ++e) {
                    // What a student would type: at most two decimals, positive.
                    const double hundredths = v.Values[u][e] * 100;
                    // A tolerance is needed because most decimals have no exact binary form: 0.29
                    // * 100 comes out as 28.999999999999996, not 29.
                    EXPECT_NEAR(hundredths, std::round(hundredths), 1e-6) << v.Values[u][e];
                    EXPECT_GT(v.Values[u][e], 0.0);
                }
            const TWalk w = Walk(v);
            // The margins keep a student's rounding from turning a conclusion around. With a
            // critical value of 0.308, G must stay below 0.2772; the t and F values must be more
            // than a tenth of their critical value away from it, on either side.
            EXPECT_LT(w.G, 0.9 * w.GCritical);
            for (double t : w.T)
                EXPECT_GT(std::fabs(t - w.TCritical), 0.1 * w.TCritical) << t;
            EXPECT_GT(std::fabs(w.F - w.FCritical), 0.1 * w.FCritical);
            // Adequate means that F lies strictly below its critical value. The check above has
            // already ruled out a near tie.
            const bool adequate = w.FCritical > w.F;
            counts.insert(w.L);
            verdicts.insert(adequate);
            // The answer key says what the steps say.
            EXPECT_EQ(keyRows[i + 1][0], name);
            EXPECT_EQ(keyRows[i + 1][1].toInt(), w.L);
            EXPECT_EQ(keyRows[i + 1][6], adequate ? QStringLiteral("да") : QStringLiteral("нет"));
        }
        // A set of variants must also be varied: at least five different L values in each run, and
        // both verdicts present.
        EXPECT_GE(counts.size(), 5);
        EXPECT_EQ(verdicts.size(), 2);
    }
}

TEST_F(VariantsTest, SameSeedSameVariantsAndALongerRunRepeatsAShorterOne)
{
    // Stores a and b share a seed but differ in count, while a and c share a count but differ in
    // seed.
    const QString a = EmptyStore(QStringLiteral("a")), b = EmptyStore(QStringLiteral("b")), c = EmptyStore(QStringLiteral("c"));
    ASSERT_EQ(Generate(a, {QStringLiteral("6"), QStringLiteral("--seed"), QStringLiteral("42")}).Code, 0);
    ASSERT_EQ(Generate(b, {QStringLiteral("9"), QStringLiteral("--seed"), QStringLiteral("42")}).Code, 0);
    ASSERT_EQ(Generate(c, {QStringLiteral("6"), QStringLiteral("--seed"), QStringLiteral("43")}).Code, 0);
    int differing = 0;
    // The loop runs over the six files of a, so variants 07 to 09 of b are not compared. Byte
    // equality of the first six shows that the count does not influence earlier variants.
    for (const QString& f : VarFiles(a)) {
        EXPECT_EQ(ReadBytes(a + QStringLiteral("/Варианты/") + f), ReadBytes(b + QStringLiteral("/Варианты/") + f)) << f.toStdString();
        // The comparison adds 1 for each file that differs, and the total of 6 below demands that
        // not one variant coincides.
        differing += ReadBytes(a + QStringLiteral("/Варианты/") + f) != ReadBytes(c + QStringLiteral("/Варианты/") + f);
    }
    EXPECT_EQ(differing, 6) << "another seed, other variants";

    // Without --seed the seed is printed, and it repeats the run.
    const QString d = EmptyStore(QStringLiteral("d")), e = EmptyStore(QStringLiteral("e"));
    const TToolOutput r = Generate(d, {QStringLiteral("3")});
    ASSERT_EQ(r.Code, 0) << Show(r);
    // The printed number is captured and passed back through --seed, so the message must hold the
    // seed in a form the option accepts.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Зерно: (\\d+)")).match(r.OutText());
    ASSERT_TRUE(m.hasMatch()) << Show(r);
    ASSERT_EQ(Generate(e, {QStringLiteral("3"), QStringLiteral("--seed"), m.captured(1)}).Code, 0);
    for (const QString& f : VarFiles(d))
        EXPECT_EQ(ReadBytes(d + QStringLiteral("/Варианты/") + f), ReadBytes(e + QStringLiteral("/Варианты/") + f));
}

TEST_F(VariantsTest, ExistingNamesAreNeverOverwrittenWithoutForce)
{
    const QString data = EmptyStore(QStringLiteral("данные"));
    const QString kept = data + QStringLiteral("/Варианты/Вариант 02.var");
    // A valid block with other content stands in for a teacher's file. Its bytes are kept, so that
    // both survival and replacement can be checked exactly.
    const QByteArray teachers = LoadBlock(BinPath(QStringLiteral("Варианты/Вариант 05.var"))).ToBytes();
    WriteBytes(kept, teachers);

    const TToolOutput r = Generate(data, {QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("1")});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("Вариант 02"))) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("--force"))) << Show(r);
    EXPECT_EQ(ReadBytes(kept), teachers);
    // Names 01 and 03 were free, yet they must not appear either: the clash is found before the
    // first file is written.
    EXPECT_EQ(VarFiles(data), QStringList{QStringLiteral("Вариант 02.var")}) << "nothing written at all";

    // Another prefix leaves them be; --force replaces them.
    const TToolOutput other = Generate(data, {QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("1"),
                                              QStringLiteral("--prefix"), QStringLiteral("Вариант 2027 –")});
    EXPECT_EQ(other.Code, 0) << Show(other);
    EXPECT_EQ(ReadBytes(kept), teachers);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Варианты/Вариант 2027 – 03.var")));
    const TToolOutput forced = Generate(data, {QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("1"),
                                               QStringLiteral("--force")});
    EXPECT_EQ(forced.Code, 0) << Show(forced);
    EXPECT_NE(ReadBytes(kept), teachers);
    // Three files under the new prefix and three under the default one. The forced run replaced 02
    // and added 01 and 03.
    EXPECT_EQ(VarFiles(data).size(), 6);
}

TEST_F(VariantsTest, BadArgumentsAreRefusedWithoutWriting)
{
    const QString data = EmptyStore(QStringLiteral("данные"));
    // In order: counts out of range, a count that is no number, no count, a negative seed, a seed
    // in words, prefixes with path separators, and an unknown option.
    const QList<QStringList> cases = {
        {QStringLiteral("0")},
        {QStringLiteral("1000")},
        {QStringLiteral("много")},
        {},
        {QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("-1")},
        {QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("семь")},
        {QStringLiteral("3"), QStringLiteral("--prefix"), QStringLiteral("../../etc/x")},
        {QStringLiteral("3"), QStringLiteral("--prefix"), QStringLiteral("a\\b")},
        {QStringLiteral("3"), QStringLiteral("--размер"), QStringLiteral("5")},
    };
    // All cases share one store, so a file written by a refused command would fail its own case
    // and those after it.
    for (const QStringList& args : cases) {
        const TToolOutput r = Generate(data, args);
        EXPECT_EQ(r.Code, 2) << args.join(u' ').toStdString() << Show(r);
        EXPECT_TRUE(r.ErrText().startsWith(QStringLiteral("kalmira-tool: "))) << Show(r);
        EXPECT_TRUE(VarFiles(data).isEmpty()) << args.join(u' ').toStdString();
    }
    // From the variants folder, "../../etc/x" climbs out of the store into the temporary folder,
    // where VarFiles does not look. Hence the separate check.
    EXPECT_FALSE(QFileInfo::exists(TmpPath(QStringLiteral("etc"))));
}

// The committed variants are exactly what the generator makes with the count
// and seed their header names, from the shipped reference tables.
TEST_F(VariantsTest, ShippedVariantsAreTheGeneratorsOutput)
{
    const QStringList shipped = ShippedVariants();
    // This has to stop the test, because the next line takes the first element of the list.
    ASSERT_GE(shipped.size(), 24);
    const QString header = QString::fromUtf8(ReadBytes(VariantCsv(shipped.first()))).section(u'\n', 0, 0);
    // The first line of the CSV records the command that made it. Its count and seed are reused
    // below, so that line is input to this test, not mere decoration.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("kalmira-tool variants generate (\\d+) --seed (\\d+)")).match(header);
    ASSERT_TRUE(m.hasMatch()) << header.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), shipped.size());

    const QString data = EmptyStore(QStringLiteral("данные"));
    const TToolOutput r = Generate(data, {m.captured(1), QStringLiteral("--seed"), m.captured(2)});
    ASSERT_EQ(r.Code, 0) << Show(r);
    QStringList made;
    // The suffix is cut off so that the names can be compared with the shipped list, order
    // included.
    for (const QString& f : VarFiles(data))
        made << QFileInfo(f).completeBaseName();
    ASSERT_EQ(made, shipped);
    for (const QString& name : shipped) {
        SCOPED_TRACE(name.toStdString());
        const auto csv = ReadCsvRows(VariantCsv(name));
        const TTableBlock v = LoadBlock(data + QStringLiteral("/Варианты/") + name + QStringLiteral(".var"));
        ASSERT_EQ(int(csv.size()), v.Rows);
        // The block is indexed by column then row from 1, the CSV by row then column from 0:
        // Values[2][3] is matched with csv[2][1]. Equality is exact, with no tolerance for drift.
        for (int r2 = 1; r2 <= v.Rows; ++r2)
            for (int c = 1; c <= v.Cols; ++c)
                ASSERT_EQ(v.Values[c][r2], csv[size_t(r2 - 1)][size_t(c - 1)])
                    << c << "," << r2 << ": the generator or the reference tables changed; run tools/gen_variants.sh";
    }
}

// Builds on the variants fixture because some of these tests need an empty or freshly generated
// store besides a student list.
class AssignTest : public VariantsTest {
protected:
    // Names "Студент 01" ... in a text file.
    QString List(int n)
    {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("Студент %1\n").arg(i, 2, 10, QLatin1Char('0'));
        // The length is part of the file name, so lists of different sizes within one test do not
        // overwrite each other.
        const QString path = TmpPath(QStringLiteral("список%1.txt").arg(n));
        WriteBytes(path, text.toUtf8());
        return path;
    }
    // Student -> variant from the CSV the command writes.
    QList<QStringList> Assign(const QString& list, const QString& seed, const QString& data = {})
    {
        const QString csv = TmpPath(QStringLiteral("распределение.csv"));
        // Every call uses the same path. Without the removal, a failed run would leave the rows of
        // the previous one to be read as its own.
        QFile::remove(csv);
        QStringList args{QStringLiteral("variants"), QStringLiteral("assign"), list, QStringLiteral("--seed"), seed,
                         QStringLiteral("--csv"), csv};
        if (!data.isEmpty())
            args << QStringLiteral("--data") << data;
        const TToolOutput r = RunToolWith(args);
        EXPECT_EQ(r.Code, 0) << Show(r);
        const QList<QStringList> rows = CsvRows(csv);
        // The printed table must agree with the CSV: name, two spaces, variant. Counting starts at
        // 1 to pass over the heading.
        for (int i = 1; i < rows.size(); ++i)
            EXPECT_TRUE(r.OutText().contains(rows[i][0] + QStringLiteral("  ") + rows[i][1])) << Show(r);
        // The heading is dropped, so row 0 is the first student.
        return rows.mid(1);
    }
};

TEST_F(AssignTest, EveryStudentOnceVariantsSpreadEvenly)
{
    const int variants = int(ShippedVariants().size());
    // Covers fewer students than variants, exactly as many, a fixed 30, and three full rounds plus
    // one student.
    for (int n : {5, variants, 30, 3 * variants + 1}) {
        SCOPED_TRACE(n);
        const QList<QStringList> rows = Assign(List(n), QStringLiteral("11"));
        ASSERT_EQ(rows.size(), n);
        QMap<QString, int> uses;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(rows[i][0], QStringLiteral("Студент %1").arg(i + 1, 2, 10, QLatin1Char('0'))) << "list order, each once";
            EXPECT_TRUE(ShippedVariants().contains(rows[i][1])) << rows[i][1].toStdString();
            ++uses[rows[i][1]];
            if (i > 0)
                EXPECT_NE(rows[i][1], rows[i - 1][1]) << "neighbours " << i;
        }
        // Floor and ceiling of n / variants. With 24 variants and 73 students, least is 73 / 24 =
        // 3 and most is 96 / 24 = 4, so one variant is used four times and the rest three.
        const int least = n / variants, most = (n + variants - 1) / variants;
        // Unused variants have no entry in the map: 5 students must get 5 different ones, while a
        // longer list must use them all.
        EXPECT_EQ(uses.size(), qMin(n, variants));
        for (int u : uses)
            EXPECT_TRUE(u == least || u == most) << u;
    }
}

TEST_F(AssignTest, TheSeedRepeatsTheAssignment)
{
    const QString list = List(30);
    const QList<QStringList> a = Assign(list, QStringLiteral("2026"));
    EXPECT_EQ(Assign(list, QStringLiteral("2026")), a);
    // The names are the same in both results, so a difference can come only from the variants.
    EXPECT_NE(Assign(list, QStringLiteral("2027")), a);
}

// A list saved by a spreadsheet under Russian settings: Windows-1251, a
// heading, the name in the first field, blank lines.
TEST_F(AssignTest, SpreadsheetListInWindows1251)
{
    const QString path = TmpPath(QStringLiteral("группа.csv"));
    // Of these lines only two hold a student. The quoted semicolon belongs to the first name, and
    // the line with a lone semicolon has an empty name and must be skipped.
    WriteBytes(path, ToCp1251(QStringLiteral("ФИО;Группа\r\n\"Иванов; Иван\";101\r\n\r\nПетрова Анна;101\r\n;\r\n")));
    const QString data = EmptyStore(QStringLiteral("данные"));
    // Two variants for two students, so the inequality at the end means that both are used.
    ASSERT_EQ(Generate(data, {QStringLiteral("2"), QStringLiteral("--seed"), QStringLiteral("3")}).Code, 0);
    const QList<QStringList> rows = Assign(path, QStringLiteral("1"), data);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("Иванов; Иван"));
    EXPECT_EQ(rows[1][0], QStringLiteral("Петрова Анна"));
    EXPECT_NE(rows[0][1], rows[1][1]);
}

TEST_F(AssignTest, NothingToAssignIsAnError)
{
    const QString blank = TmpPath(QStringLiteral("пустой.txt"));
    // Blank lines and a line starting with # count as no names, so the list is empty although the
    // file is not.
    WriteBytes(blank, "\n# только комментарий\n\n");
    TToolOutput r = RunToolWith({QStringLiteral("variants"), QStringLiteral("assign"), blank});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("нет ни одного имени"))) << Show(r);

    // Here the list is good and the store has no variants. The message must name the command that
    // makes them.
    r = RunToolWith({QStringLiteral("variants"), QStringLiteral("assign"), List(3), QStringLiteral("--data"),
                     EmptyStore(QStringLiteral("пусто"))});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("variants generate"))) << Show(r);

    // This list was never created, so an unreadable path must end with the same code 2.
    r = RunToolWith({QStringLiteral("variants"), QStringLiteral("assign"), TmpPath(QStringLiteral("нет.txt"))});
    EXPECT_EQ(r.Code, 2) << Show(r);
}

TEST_F(VariantsTest, EveryCommandHasRussianHelp)
{
    const QList<QStringList> cases = {{QStringLiteral("check")},
                                      {QStringLiteral("grade")},
                                      {QStringLiteral("variants")},
                                      {QStringLiteral("variants"), QStringLiteral("generate")},
                                      {QStringLiteral("variants"), QStringLiteral("assign")}};
    for (const QStringList& c : cases) {
        const TToolOutput r = RunToolWith(c + QStringList{QStringLiteral("--help")});
        EXPECT_EQ(r.Code, 0) << Show(r);
        // The usage line must repeat the full command, for example "kalmira-tool variants
        // generate" for the two-word case.
        EXPECT_TRUE(r.OutText().startsWith(QStringLiteral("Использование:\n  kalmira-tool ") + c.join(u' '))) << Show(r);
    }
    const TToolOutput overview = RunToolWith({QStringLiteral("--help")});
    // The spaces check the column layout: 8 letters and 2 spaces, or 5 letters and 5 spaces, both
    // make a column 10 wide.
    EXPECT_TRUE(overview.OutText().contains(QStringLiteral("  variants  "))) << Show(overview);
    EXPECT_TRUE(overview.OutText().contains(QStringLiteral("  grade     "))) << Show(overview);
}

} // namespace
