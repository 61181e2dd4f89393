// Every shipped variant worked through the ten steps with the shipped
// reference tables and pages, as a student would.
#include "tool/ToolTestUtil.h"
#include "core/experiment/ResultPage.h"
#include "core/experiment/Steps.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The outcome pinned when the variants were made.
struct TOutcome {
    // The number of coefficients found significant, from 0 to 8.
    int L = 0;
    double F = 0;
    double FCritical = 0;
    // True when FCritical is greater than F.
    bool Adequate = false;
};

// Reads the outcomes keyed by variant name. A line without exactly five fields is skipped
// silently, but the test compares the number of entries with the number of variant files, so a
// lost line still shows.
QMap<QString, TOutcome> ExpectedOutcomes()
{
    QMap<QString, TOutcome> m;
    const QString text = QString::fromUtf8(ReadBytes(SourceDir() + QStringLiteral("/tests/tool/variant_outcomes.csv")));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() != 5)
            continue;
        m.insert(f[0], {f[1].toInt(), f[2].toDouble(), f[3].toDouble(), f[4].toInt() != 0});
    }
    return m;
}

// The empty first entry makes the index equal to the step number, and value() returns an empty
// string for a number outside the list.
QString TaskName(int n)
{
    static const QStringList names = {QString(), QStringLiteral("Выбор варианта"), QStringLiteral("Таблица опытов"),
                                      QStringLiteral("Критерий Кохрена"), QStringLiteral("Коэффициенты"),
                                      QStringLiteral("t-критерий"), QStringLiteral("Значимость"),
                                      QStringLiteral("Уравнение"), QStringLiteral("Расчётный отклик"),
                                      QStringLiteral("Критерий Фишера"), QStringLiteral("Адекватность")};
    return names.value(n);
}

class VariantWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The page templates are copied into a temporary directory, so building pages works on the
        // copy and leaves the build's own files alone.
        QDir().mkpath(MessagesDir());
        QDirIterator it(BinPath(QStringLiteral("Сообщения")), QDir::Files);
        while (it.hasNext()) {
            const QString p = it.next();
            ASSERT_TRUE(QFile::copy(p, MessagesDir() + QLatin1Char('/') + QFileInfo(p).fileName()));
        }
        Plan = Stored("Матрица планирования");
        Cochran = Stored("Кохрена");
        Student = Stored("Стьюдента");
        Fisher = Stored("Фишера");
        for (auto& t : Owned)
            t = std::make_unique<TStepTable>();
        // Owned keeps the tables alive, while Tables holds the plain pointers that the step
        // functions take. Index n belongs to step n in both, which is why there are eleven slots
        // for ten steps.
        for (int i = 0; i <= 10; ++i)
            Tables[i] = Owned[i].get();
    }
    QString MessagesDir() const { return Dir.path() + QStringLiteral("/Сообщения"); }

    static TTableBlock Stored(const char* name) { return LoadBlock(BinPath(QStringLiteral("Таблицы/%1.tbl").arg(QString::fromUtf8(name)))); }

    // Puts a variant's data into the table of step 1. All tables are cleared first, because the
    // fixture is reused for every variant and results of the previous one must not remain in the
    // later steps.
    void LoadVariant(const QString& path)
    {
        const TTableBlock v = LoadBlock(path);
        for (auto& t : Owned)
            t->Clear();
        Tables[1]->ColCount = v.Cols;
        Tables[1]->RowCount = v.Rows;
        for (int c = 0; c < TTableBlock::Size; ++c)
            for (int r = 0; r < TTableBlock::Size; ++r)
                Tables[1]->Cells[c][r] = v.Values[c][r];
    }

    // Step n's page from the shipped templates, as the program builds it.
    QString Page(int n, const QString& variantName)
    {
        // The page reads the step tables as they are now, so ComputeAllSteps must have run for the
        // current variant before this is called.
        Experiment::TPageSources sources;
        sources.MessagesDir = MessagesDir();
        sources.TaskName = &TaskName;
        sources.CochranTable = [this] { return Cochran; };
        const Experiment::TResultPage page = Experiment::BuildResultPage(n, Tables.data(), variantName, sources);
        EXPECT_TRUE(page.Error.isEmpty()) << page.Error.toStdString();
        // The page comes as Windows-1251 bytes and is decoded here so that it can be compared with
        // Unicode text.
        return FromCp1251(page.Bytes);
    }

    QTemporaryDir Dir;
    TTableBlock Plan, Cochran, Student, Fisher;
    std::array<std::unique_ptr<TStepTable>, 11> Owned;
    std::array<TStepTable*, 11> Tables{};
};

TEST_F(VariantWalk, EveryVariantReachesStepTenAndTheVerdictsVary)
{
    const QMap<QString, TOutcome> expected = ExpectedOutcomes();
    const QStringList files = QDir(BinPath(QStringLiteral("Варианты"))).entryList({QStringLiteral("*.var")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 24);
    // Equal sizes, together with the lookup of each name below, mean that files and pinned
    // outcomes match one to one: neither a new variant without an outcome nor an outcome without
    // its file goes unnoticed.
    ASSERT_EQ(expected.size(), files.size());

    QSet<int> significantCounts;
    QSet<bool> verdicts;
    int adequate = 0;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(expected.contains(name));
        const TOutcome want = expected.value(name);
        LoadVariant(BinPath(QStringLiteral("Варианты/") + file));
        ASSERT_EQ(Tables[1]->ColCount, 5);
        ASSERT_EQ(Tables[1]->RowCount, 11);

        try {
            // Fills the tables of the later steps from step 1. The Cochran table is not among the
            // arguments, so the variances are compared with its critical value separately below.
            Experiment::ComputeAllSteps(Tables.data(), Plan, Student, Fisher);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        // The variances are homogeneous in every shipped variant.
        EXPECT_LT(Tables[3]->Cells[3][0], Cochran.Values[2][7]);
        const int L = int(Tables[7]->Cells[0][9]);
        // F is the variance of adequacy from step 8 divided by the variance of reproducibility
        // from step 5.
        const double F = Tables[8]->Cells[0][0] / Tables[5]->Cells[1][0];
        const double Fc = Tables[9]->Cells[0][0];
        EXPECT_EQ(L, want.L);
        // The tolerance is relative above 1 and absolute below it: for F = 20 a difference of
        // 0.0002 is allowed, for F = 0.5 one of 0.00001.
        EXPECT_NEAR(F, want.F, 1e-5 * std::max(1.0, want.F));
        EXPECT_NEAR(Fc, want.FCritical, 1e-9);
        EXPECT_EQ(Fc > F, want.Adequate);
        significantCounts.insert(L);
        verdicts.insert(Fc > F);
        adequate += Fc > F;
        // No verdict hangs on rounding: every t and F at least 10 % away from
        // its critical value.
        const double tc = Tables[6]->Cells[0][0];
        // Rows 1 to 8 hold the t values of b0 to b7. With a critical value of 2.0154, for example,
        // none may lie between about 1.814 and 2.217.
        for (int j = 1; j <= 8; ++j)
            EXPECT_GT(std::fabs(Tables[5]->Cells[0][j] - tc), 0.1 * tc) << "t of b" << j - 1;
        EXPECT_GT(std::fabs(F - Fc), 0.1 * Fc);

        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(n);
            const QString page = Page(n, name);
            EXPECT_FALSE(page.contains(QStringLiteral("~!VAL"))) << "a marker left unfilled";
            if (n == 1)
                EXPECT_TRUE(page.contains(QStringLiteral("«") + name + QStringLiteral("»")));
            if (n == 3)
                EXPECT_TRUE(page.contains(QStringLiteral("<sub>кр</sub> = <span class=\"value\">0,308</span>")));
            // Each of the eight coefficients gets one of the two labels. The angle brackets make
            // the search match a whole cell text, and the counts must agree with L from step 7.
            if (n == 6) {
                EXPECT_EQ(page.count(QStringLiteral(">Значимый<")), L);
                EXPECT_EQ(page.count(QStringLiteral(">Незначимый<")), 8 - L);
                EXPECT_TRUE(page.contains(QStringLiteral("<td>f\\q</td>")));
            }
            // With L = 3, for example, the page has to show 8.
            if (n == 9)
                EXPECT_TRUE(page.contains(QStringLiteral("<td align=\"right\" class=\"value\">%1</td>").arg(11 - L)));
            if (n == 10)
                EXPECT_TRUE(page.contains(want.Adequate ? QStringLiteral("Нуль-гипотеза принимается")
                                                        : QStringLiteral("Нуль-гипотеза отвергается")));
        }
    }
    // These checks are about the set of variants as a whole: it has to offer at least five
    // different numbers of significant coefficients and at least six variants for each verdict, so
    // replacing a variant can fail here even if its own outcome is right.
    EXPECT_GE(significantCounts.size(), 5) << "the number of significant coefficients varies";
    EXPECT_EQ(verdicts.size(), 2) << "both verdicts on adequacy occur";
    EXPECT_GE(adequate, 6);
    EXPECT_GE(int(files.size()) - adequate, 6);
}

} // namespace
