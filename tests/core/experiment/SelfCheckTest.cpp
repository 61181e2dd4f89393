// A student's own numbers for a step against the program's: which count as
// right, the first wrong one explained, and the typed or pasted block read.
#include "ExperimentFixtures.h"
#include "core/base/KalError.h"
#include "core/experiment/SelfCheck.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Experiment;

namespace {

// A work whose numbers follow by hand. Row means on the eight runs of the
// plan: ȳ = 60 + 4·x1 − 2·x2 + x3 + 0.5·x1x2 + 0.1·x1x2x3, and 60 at the
// centre (runs 9..11). Replicates ȳ − 0.4, −0.2, 0, +0.2, +0.4: s² = 0.4 / 4
// = 0.1; run 1 twice as spread: s²1 = 1.6 / 4 = 0.4. So
//   G = 0.4 / 1.4 = 0.2857; b = 60, 4, −2, 1, 0.5, 0, 0, 0.1;
//   s²воспр = 1.4 / 11 = 0.12727; s²{b0} = s²воспр / 55 = 0.0023140;
//   s²{bj} = s²воспр / 40 = 0.0031818; t = |b| / √s²: 1247.3, 70.91, 35.46,
//   17.73, 8.864, 0, 0, 1.773; tкр = 2.0154 (q = 0.05, f = 44), so b123 is
//   not significant and L = 5; ŷ leaves out 0.1·x1x2x3, so ȳ − ŷ = ±0.1 on
//   the eight runs: s²ад = 5 · 8 · 0.01 / (11 − 5) = 0.06667;
//   f1 = 6, Fкр(6, 44) = 2.3133; F = 0.06667 / 0.12727 = 0.5238 < Fкр.
class HandWork {
public:
    // The critical values may be moved next to t123 = 1.77281 and F = 0.52381.
    explicit HandWork(double tCritical = 2.0154, double fCritical = 2.3133)
    {
        // u runs over the five replicates, so u − 3 gives −2 … 2 and the offsets cancel in the
        // mean. Run 1 becomes 56.6, 57, 57.4, 57.8, 58.2: its mean stays 57.4 while the squares
        // sum to 1.6. Changing the spreads or the symmetry invalidates every number typed in the
        // tests below.
        const TStepTable variant = Fx::Variant([](int r, int u) {
            const double spread = r == 1 ? 0.4 : 0.2;
            return Mean(r) + spread * (u - 3);
        });
        *T.T[1] = variant;
        TTableBlock student = StudentTable();
        // Column 3, row 14 is the cell for q = 0.05 and f = 44. Only this cell moves, so the
        // means, coefficients and t values stay the same and just the significance verdicts, with
        // what follows from them, can change.
        student.Values[3][14] = tCritical;
        TTableBlock fisher = Fx::FisherTable();
        // The first index is the column: f1 = 6 sits in column 7, one to the right of its own
        // number, and f2 = 44 sits in row 3. The cell is only the right one while L = 5, since f1
        // = 11 − L.
        fisher.Values[6 + 1][3] = fCritical; // f1 = 6, f2 = 44
        // Both critical values must be in their tables by now, because the steps that compare
        // against them are computed here and are not recomputed later.
        ComputeAllSteps(T.T, Fx::PlanMatrix(), student, fisher);
    }
    // The true response without scatter. It is static so that the captureless lambda in the
    // constructor can call it.
    static double Mean(int r)
    {
        // For run 2 the levels are +1, −1, −1, which gives 60 + 4 + 2 − 1 − 0.5 + 0.1 = 64.6, the
        // third number of the step 2 entry. In the centre runs all the levels are 0 and only the
        // 60 remains.
        const double x1 = Fx::Level(r, 1), x2 = Fx::Level(r, 2), x3 = Fx::Level(r, 3);
        return 60 + 4 * x1 - 2 * x2 + x3 + 0.5 * x1 * x2 + 0.1 * x1 * x2 * x3;
    }
    // The cells step 6 reads: q across row 1, f down column 1, tкр at (3, 14).
    static TTableBlock StudentTable()
    {
        // Cells are addressed as Values[column][row], both counted from 1, so the sizes set here
        // must cover column 3 and row 14.
        TTableBlock b;
        b.Cols = 3;
        b.Rows = 14;
        b.Values[2][1] = 0.1;
        b.Values[3][1] = 0.05;
        b.Values[1][14] = 44;
        // The value for q = 0.1 is a neighbour to pick by mistake: an answer case types 1,6802 and
        // expects it to be refused, which shows that the column is chosen by q.
        b.Values[2][14] = 1.6802;
        b.Values[3][14] = 2.0154;
        return b;
    }
    // The tables live inside this object, so a HandWork has to outlive every use of the returned
    // pointer. The tests keep it in a local variable for that reason.
    TStepTable* const* Tables() { return T.T; }

private:
    Fx::Tables T;
};

// What a student who worked the steps by hand types, step by step.
QString RightEntry(int step)
{
    // The order of the numbers is the order of the labels in the grid cases below, and every Index
    // in the answer cases counts along it from 0. Steps 1 and 7 have no entry and fall to the
    // default.
    switch (step) {
    // Mean and variance alternate, one line per run, so ȳu is at index 2(u − 1) and s²u right
    // after it: ȳ2 is value 2 and s²2 is value 3.
    case 2: return QStringLiteral("57,4 0,4\n64,6 0,1\n52,6 0,1\n61,4 0,1\n59,6 0,1\n66,4 0,1\n54,4 0,1\n"
                                  "63,6 0,1\n60 0,1\n60 0,1\n60 0,1");
    case 3: return QStringLiteral("0,2857");
    case 4: return QStringLiteral("60 4 −2 1 0,5 0 0 0,1");
    // Three variances come first and then the eight t values, so t0 is at index 3 and t123 at
    // index 10.
    case 5: return QStringLiteral("0,1273 0,002314 0,003182 1247,3 70,91 35,46 17,73 8,864 0 0 1,773");
    // The critical value comes first, then one verdict per coefficient, 1 for significant and 0
    // for not. b123 gets 0 because 1.773 is below 2.0154.
    case 6: return QStringLiteral("2,0154 1 1 1 1 1 0 0 0");
    // The fitted values differ from the means by the dropped 0.1·x1x2x3: run 1 has 57.4 + 0.1 =
    // 57.5 and run 2 has 64.6 − 0.1 = 64.5. The last number is s²ад.
    case 8: return QStringLiteral("57,5 64,5 52,5 61,5 59,5 66,5 54,5 63,5 60 60 60 0,06667");
    case 9: return QStringLiteral("6 2,3133");
    // F is followed by the verdict on adequacy, 1 because 0.5238 is below 2.3133.
    case 10: return QStringLiteral("0,5238 1");
    default: return {};
    }
}

// The right entry with value index typed as text instead.
QList<double> EntryWith(int step, int index, const QString& text)
{
    // The entry goes through the real parser, so its count check also guards the typed strings
    // above. An index of −1 leaves the entry untouched; any other must be below the count of the
    // step.
    QList<double> values = ParseSelfCheckEntry(step, RightEntry(step));
    // Only the first number of the text is used. value(0) yields 0 for an empty text where
    // indexing would run past the end.
    if (index >= 0)
        values[index] = ParseSelfCheckNumbers(text).value(0);
    return values;
}

} // namespace

// The baseline for the cases that follow: they change one value of these entries and blame the
// outcome on it, which holds only while the unchanged entries are right throughout.
TEST(SelfCheck, HandWorkedAnswersAreRightOnEveryStep)
{
    HandWork w;
    // Steps 1 and 7 are left out because the check throws for a step that takes no numbers.
    for (int step : {2, 3, 4, 5, 6, 8, 9, 10}) {
        const TSelfCheckResult r = CheckSelfCheckValues(step, w.Tables(), EntryWith(step, -1, {}));
        EXPECT_TRUE(r.AllRight()) << "step " << step << ": " << r.Explanation.toStdString();
        // The number of verdicts is pinned as well, since AllRight by itself does not show that
        // each expected value was looked at.
        EXPECT_EQ(r.Right.size(), SelfCheckCount(step));
    }
}

struct AnswerCase {
    int Step;
    // Position in the entry, from 0. In step 5, index 4 is t1, because the three variances and t0
    // come before it.
    int Index;
    const char* Typed;
    bool Right;
    const char* Why;
};

// GoogleTest finds this overload by the type of the parameter and uses it to name a failing case.
// Without it the struct would be printed as raw bytes.
void PrintTo(const AnswerCase& k, std::ostream* os) { *os << "step " << k.Step << ", " << k.Typed << ": " << k.Why; }

class SelfCheckAnswers : public ::testing::TestWithParam<AnswerCase> {};

// One value is replaced and the rest of the entry stays right, so the first wrong value is either
// none at all or exactly the replaced one. A case therefore also fails if the replacement spoils
// the verdict on an earlier value.
TEST_P(SelfCheckAnswers, OneValueRightOrWrong)
{
    const AnswerCase k = GetParam();
    HandWork w;
    const TSelfCheckResult r =
        CheckSelfCheckValues(k.Step, w.Tables(), EntryWith(k.Step, k.Index, QString::fromUtf8(k.Typed)));
    // −1 stands for no wrong value.
    EXPECT_EQ(r.FirstWrong, k.Right ? -1 : k.Index) << k.Why << ": " << r.Explanation.toStdString();
    // This has to be an ASSERT: the next line indexes Right, and a shorter list must end the test
    // before that.
    ASSERT_EQ(r.Right.size(), SelfCheckCount(k.Step));
    EXPECT_EQ(r.Right[k.Index], k.Right) << k.Why;
}

// Tolerance: 0.5 % of the value or half a unit of the page's last decimal,
// around the program's value or the formula on the numbers the pages show.
INSTANTIATE_TEST_SUITE_P(
    Steps, SelfCheckAnswers,
    ::testing::Values(
        AnswerCase{2, 0, "57,63", true, "ȳ1 0.4 % off"},
        AnswerCase{2, 0, "57,75", false, "ȳ1 0.6 % off"},
        AnswerCase{2, 0, "57.40", true, "decimal point"},
        AnswerCase{2, 1, "0,32", false, "s²1 over m = 5 instead of m − 1"},
        AnswerCase{2, 3, "0,08", false, "s²2 over m = 5"},
        AnswerCase{2, 3, "0,104", true, "within half a unit of the page's two decimals"},
        AnswerCase{2, 3, "0,106", false, "beyond half a unit"},
        AnswerCase{3, 0, "0,286", true, "G as the page shows it"},
        AnswerCase{3, 0, "0,29", false, "G to two decimals: 1.5 % off"},
        AnswerCase{3, 0, "3,143", false, "s²max over s²воспр instead of the sum"},
        AnswerCase{4, 1, "4,019", true, "b1 0.47 % off"},
        AnswerCase{4, 1, "4,03", false, "b1 0.75 % off"},
        AnswerCase{4, 1, "2,909", false, "b1 = 32 / 11 instead of 32 / 8"},
        AnswerCase{4, 7, "0,073", false, "b123 over 11"},
        AnswerCase{4, 2, "2", false, "b2 without its sign"},
        AnswerCase{4, 5, "0,0004", true, "b23 = 0 within half a unit of three decimals"},
        AnswerCase{4, 5, "0,001", false, "b23 = 0 beyond it"},
        AnswerCase{5, 0, "0,1018", false, "s²воспр from variances over m"},
        AnswerCase{5, 2, "0,002314", false, "s²{bj} = s²воспр / 55"},
        AnswerCase{5, 2, "0,00318", true, "s²{bj} to three significant digits"},
        AnswerCase{5, 1, "0,00231", true, "s²{b0} 0.17 % off"},
        AnswerCase{5, 1, "0,0023", true, "0.6 % below s²{b0}, but page 5's 0,127 / 55 = 0,002309 is 0.4 % above it"},
        AnswerCase{5, 1, "0,00229", false, "below both 0,002314 and 0,127 / 55 = 0,002309 by more than 0.5 %"},
        AnswerCase{5, 4, "83,15", false, "t1 with s²{bj} = s²воспр / 55"},
        AnswerCase{5, 10, "1,77", true, "t123 0.16 % off"},
        AnswerCase{6, 0, "2,015", true, "tкр rounded"},
        AnswerCase{6, 0, "1,6802", false, "tкр of q = 0.1"},
        AnswerCase{6, 8, "1", false, "b123 called significant: t123 = 1.773 < 2.0154"},
        AnswerCase{6, 6, "1", false, "b23 called significant"},
        AnswerCase{6, 1, "1,0", true, "1 written as 1,0"},
        AnswerCase{6, 1, "2", false, "neither 1 nor 0"},
        AnswerCase{8, 0, "65,5", false, "ŷ1 with +b1 instead of −b1"},
        AnswerCase{8, 8, "60,00", true, "ŷ9 at the centre"},
        AnswerCase{8, 11, "0,0133", false, "s²ад without the factor 5"},
        AnswerCase{8, 11, "0,0364", false, "s²ад over 11 instead of 11 − L"},
        AnswerCase{8, 11, "0,0667", true, "s²ад as the page shows it"},
        AnswerCase{9, 0, "5", false, "f1 = 11 − L − 1"},
        AnswerCase{9, 0, "6,0", true, "f1 written with a decimal"},
        AnswerCase{9, 0, "6,01", false, "f1 must be exact"},
        AnswerCase{9, 1, "2,427", false, "Fкр of the column f1 = 5"},
        AnswerCase{9, 1, "2,313", true, "Fкр rounded"},
        AnswerCase{10, 0, "1,909", false, "F upside down"},
        AnswerCase{10, 0, "0,524", true, "F rounded"},
        AnswerCase{10, 0, "0,527", true, "0.6 % above F, but the pages' 0,0667 / 0,127 = 0,5252 is within 0.5 %"},
        AnswerCase{10, 0, "0,529", false, "0.7 % above 0,5252 and 1 % above F"},
        AnswerCase{10, 1, "0", false, "the verdict flipped"}));

struct ExplainCase {
    int Step;
    int Index;
    const char* Typed;
    // The complete text, compared character by character, so spaces, minus signs and the decimals
    // of each number all count.
    const char* Explanation;
};

void PrintTo(const ExplainCase& k, std::ostream* os) { *os << "step " << k.Step << ", " << k.Typed; }

class SelfCheckExplanations : public ::testing::TestWithParam<ExplainCase> {};

// Each case makes a single value wrong, so the explanation must be about that value. Values typed
// before it are the right entry's, which is why their spelling there, such as 0,1273, shows up in
// the expected text.
TEST_P(SelfCheckExplanations, FirstWrongValueWithItsFormulaAndNumbers)
{
    const ExplainCase k = GetParam();
    HandWork w;
    const TSelfCheckResult r =
        CheckSelfCheckValues(k.Step, w.Tables(), EntryWith(k.Step, k.Index, QString::fromUtf8(k.Typed)));
    // Compared as UTF-8 std::string, which keeps the Russian text and the formula signs readable
    // when a case fails.
    EXPECT_EQ(r.Explanation.toStdString(), k.Explanation);
}

// The values typed before the wrong one are the student's own and appear as
// typed (57,4; 0,1273); the inputs of earlier steps are the pages' values.
// The result is the formula on the numbers written, with the program's value
// beside it when the rounded inputs move it (0,1273 / 40 rounds to 0,003182
// either way; 2 / √0,003182 = 35,4552 but 2 / √0,0031818 = 35,4562).
INSTANTIATE_TEST_SUITE_P(
    Steps, SelfCheckExplanations,
    ::testing::Values(
        ExplainCase{2, 0, "57,75",
                    "ȳ1 = Σ y1i / 5 = (56,6 + 57 + 57,4 + 57,8 + 58,2) / 5 = 57,40; введено 57,75"},
        ExplainCase{2, 1, "0,32",
                    "s²1 = Σ (y1i − ȳ1)² / (5 − 1) = ((56,6 − 57,4)² + (57 − 57,4)² + (57,4 − 57,4)² + "
                    "(57,8 − 57,4)² + (58,2 − 57,4)²) / 4 = 0,40; введено 0,32"},
        ExplainCase{3, 0, "0,29",
                    "G = s²max / Σ s²u = 0,40 / (0,40 + 0,10 + 0,10 + 0,10 + 0,10 + 0,10 + 0,10 + 0,10 + 0,10 + "
                    "0,10 + 0,10) = 0,286; введено 0,29"},
        ExplainCase{4, 2, "2",
                    "b2 = (−ȳ1 − ȳ2 + ȳ3 + ȳ4 − ȳ5 − ȳ6 + ȳ7 + ȳ8) / 8 = (−57,40 − 64,60 + 52,60 + 61,40 − 59,60 "
                    "− 66,40 + 54,40 + 63,60) / 8 = −2,000; введено 2"},
        ExplainCase{4, 0, "65",
                    "b0 = (ȳ1 + ȳ2 + … + ȳ11) / 11 = (57,40 + 64,60 + 52,60 + 61,40 + 59,60 + 66,40 + 54,40 + "
                    "63,60 + 60,00 + 60,00 + 60,00) / 11 = 60,000; введено 65"},
        ExplainCase{5, 2, "0,002314",
                    "s²{bj} = s²воспр / (8·5) = 0,1273 / 40 = 0,003182 (b1 … b123 считаются по 8 опытам плана 2³ "
                    "по 5 измерений); введено 0,002314"},
        ExplainCase{5, 5, "3,546",
                    "t2 = |b2| / √s²{bj} = |−2,000| / √0,003182 = 35,455 (по точным значениям 35,456); введено 3,546"},
        ExplainCase{6, 0, "1,6802", "tкр = значение таблицы «Стьюдента» в столбце q = 0,05 и строке f = 44 = 2,0154; "
                                    "введено 1,6802"},
        ExplainCase{6, 8, "1", "значимость b123: t123 ≤ tкр (1,773 ≤ 2,0154) → 0 (не значим); введено 1"},
        ExplainCase{8, 0, "65,5",
                    "ŷ1 = b0 − b1 − b2 − b3 + b12 = 60,000 − 4,000 − (−2,000) − 1,000 + 0,500 = 57,50 "
                    "(значимые коэффициенты со знаками строки 1 матрицы планирования); введено 65,5"},
        ExplainCase{8, 11, "0,0133",
                    "s²ад = 5·Σ (ȳu − ŷu)² / (11 − L) = 5·((57,40 − 57,5)² + (64,60 − 64,5)² + (52,60 − 52,5)² + "
                    "(61,40 − 61,5)² + (59,60 − 59,5)² + (66,40 − 66,5)² + (54,40 − 54,5)² + (63,60 − 63,5)² + "
                    "(60,00 − 60)² + (60,00 − 60)² + (60,00 − 60)²) / (11 − 5) = 0,0667 (5 измерений в опыте, "
                    "L — число значимых коэффициентов); введено 0,0133"},
        ExplainCase{9, 0, "5", "f1 = 11 − L = 11 − 5 = 6 (L — число значимых коэффициентов); введено 5"},
        ExplainCase{9, 1, "2,427",
                    "Fкр = значение таблицы «Фишера» в столбце f1 = 6 и строке f2 = 11·(5 − 1) = 44 = 2,3133; "
                    "введено 2,427"},
        ExplainCase{10, 0, "1,909", "F = s²ад / s²воспр = 0,0667 / 0,127 = 0,5252 (по точным значениям 0,5238); введено 1,909"},
        ExplainCase{10, 1, "0",
                    "вывод: F < Fкр (0,5238 < 2,3133) → 1 (нуль-гипотеза принимается, уравнение адекватно); "
                    "введено 0"}));

// Covers the separate fields of the result, which the explanation cases see only merged into one
// sentence.
TEST(SelfCheck, FirstWrongIsNamedWithWhatWasGivenAndTheRightValue)
{
    HandWork w;
    // b1 over 11 and b123 over 11: the first of them is reported.
    QList<double> entry = EntryWith(4, 1, QStringLiteral("2,909"));
    // Index 7 is b123. Its sum over the eight runs is 8 · 0.1 = 0.8, and 0.8 / 11 = 0.0727.
    entry[7] = 0.0727;
    const TSelfCheckResult r = CheckSelfCheckValues(4, w.Tables(), entry);
    EXPECT_EQ(r.FirstWrong, 1);
    // Every value has its own verdict, so b123 is marked wrong too although only b1 is named.
    EXPECT_EQ(r.Right, (QList<bool>{true, false, true, true, true, true, true, false}));
    EXPECT_EQ(r.Label, QStringLiteral("b1"));
    EXPECT_EQ(r.Given, QStringLiteral("2,909"));
    EXPECT_EQ(r.Expected, QStringLiteral("4,000"));
    // Here both agree, because the means are exact at two decimals: the signed sum is 32, and 32 /
    // 8 = 4. The case below is one where they part.
    EXPECT_EQ(r.Recomputed, QStringLiteral("4,000"));
    // F from the pages' 0,0667 / 0,127 beside the program's value.
    const TSelfCheckResult f = CheckSelfCheckValues(10, w.Tables(), EntryWith(10, 0, QStringLiteral("1,909")));
    // Expected is the program's own 0.06667 / 0.12727, while Recomputed divides the rounded
    // numbers the pages show. Both are accepted as a basis for the answer, so they must not be
    // swapped.
    EXPECT_EQ(f.Expected, QStringLiteral("0,5238"));
    EXPECT_EQ(f.Recomputed, QStringLiteral("0,5252"));
}

TEST(SelfCheck, EarlierStepsEntriesAppearWhereTheyAreRight)
{
    HandWork w;
    // The student's step 2: ȳ1 typed 57,4 (right), ȳ2 typed 70 (wrong).
    QList<double> step2 = ParseSelfCheckEntry(2, RightEntry(2));
    // Index 2 is ȳ2, since means and variances alternate.
    step2[2] = 70;
    // The last argument maps a step number to what the student entered there. b1 is made wrong on
    // purpose, because only a wrong value brings out an explanation with the means in it.
    const TSelfCheckResult r = CheckSelfCheckValues(4, w.Tables(), EntryWith(4, 1, QStringLiteral("2,909")), {{2, step2}});
    // The spelling shows the source of each number: 57,4 and 52,6 are the student's, while 64,60
    // with two decimals is the page's value, put in place of the wrong 70.
    EXPECT_EQ(r.Explanation, QStringLiteral("b1 = (−ȳ1 + ȳ2 − ȳ3 + ȳ4 − ȳ5 + ȳ6 − ȳ7 + ȳ8) / 8 = (−57,4 + 64,60 − 52,6 + "
                                            "61,4 − 59,6 + 66,4 − 54,4 + 63,6) / 8 = 4,000; введено 2,909"));
}

TEST(SelfCheck, ARightEarlierEntryCarriesOn)
{
    HandWork w;
    // ȳ1 typed 57,6 is within 0.5 % of 57,40, and b1 from it is
    // (−57,6 + 64,6 − 52,6 + 61,4 − 59,6 + 66,4 − 54,4 + 63,6) / 8 = 3,975:
    // 0.6 % below 4, right only on the student's own ȳ1.
    QList<double> step2 = ParseSelfCheckEntry(2, RightEntry(2));
    step2[0] = 57.6;
    const QList<double> b = EntryWith(4, 1, QStringLiteral("3,975"));
    // Without the earlier entry 3,975 is judged against 4 alone, where it lies outside the 0.5 %
    // tolerance. This half proves that the next line passes because of the student's own ȳ1.
    EXPECT_EQ(CheckSelfCheckValues(4, w.Tables(), b).FirstWrong, 1);
    // The other coefficients were typed from the unrounded means and still pass: an earlier entry
    // adds a second way to be right and does not replace the program's value.
    EXPECT_TRUE(CheckSelfCheckValues(4, w.Tables(), b, {{2, step2}}).AllRight());
    // A wrong earlier entry is not carried on: ȳ1 typed 58 is 1 % off.
    step2[0] = 58;
    // The value that follows from 58: (32 − 0.6) / 8 = 3.925. It agrees with the student's
    // arithmetic, yet is refused because its input was wrong.
    const QList<double> fromWrong = EntryWith(4, 1, QStringLiteral("3,925"));
    EXPECT_EQ(CheckSelfCheckValues(4, w.Tables(), fromWrong, {{2, step2}}).FirstWrong, 1);
}

struct VerdictCase {
    // Passed to HandWork, where they replace the table values of tкр and Fкр.
    double TCritical, FCritical;
    int Step;
    // A full step 5 entry of eleven numbers, of which the cases vary the last, t123.
    const char* Earlier; // the student's step 5, or ""
    const char* Typed;   // the whole entry of the step
    bool Right;
    const char* Why;
};

void PrintTo(const VerdictCase& k, std::ostream* os) { *os << k.Why; }

class SelfCheckVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// With a critical value between the exact number and the one a student has,
// the verdict that follows from either is right; one that follows from
// neither is wrong. t123 = 0,1 / √0,0031818 = 1,77281, page 5 shows 1,773;
// F = 0,52381, the pages' 0,0667 / 0,127 = 0,5252.
TEST_P(SelfCheckVerdicts, FollowsFromTheExactOrTheStudentsNumbers)
{
    // The critical value is placed in the narrow gap between two versions of the same number.
    // 1.7729 lies between 1.77281 and 1.773, so b123 may be called either way; 1.775 lies above
    // both, so only 0 is left unless the student's own t123 is larger.
    const VerdictCase k = GetParam();
    HandWork w(k.TCritical, k.FCritical);
    QMap<int, QList<double>> earlier;
    // An empty string leaves the map empty. It must not reach the parser, which throws when the
    // count is not that of the step.
    if (*k.Earlier)
        earlier.insert(5, ParseSelfCheckEntry(5, QString::fromUtf8(k.Earlier)));
    // The whole entry is typed, so the critical value or F at its start has to be right too. In
    // step 10 the verdict may follow from the F typed just before it: 0,5252 against 0.5245 gives
    // 0, although the exact F gives 1.
    const TSelfCheckResult r =
        CheckSelfCheckValues(k.Step, w.Tables(), ParseSelfCheckEntry(k.Step, QString::fromUtf8(k.Typed)), earlier);
    EXPECT_EQ(r.AllRight(), k.Right) << k.Why << ": " << r.Explanation.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SelfCheckVerdicts,
    ::testing::Values(
        VerdictCase{1.7729, 2.3133, 6, "", "1,7729 1 1 1 1 1 0 0 1", true, "page 5's 1,773 > 1,7729"},
        VerdictCase{1.7729, 2.3133, 6, "", "1,7729 1 1 1 1 1 0 0 0", true, "exact 1,77281 ≤ 1,7729"},
        VerdictCase{1.775, 2.3133, 6, "", "1,775 1 1 1 1 1 0 0 1", false, "1,773 and 1,77281 both ≤ 1,775"},
        VerdictCase{1.775, 2.3133, 6, "0,1273 0,002314 0,003182 1247,3 70,91 35,46 17,73 8,864 0 0 1,78",
                    "1,775 1 1 1 1 1 0 0 1", true, "the student's own t123 = 1,78 (0.4 % off) > 1,775"},
        VerdictCase{2.0154, 2.3133, 6, "0,1273 0,002314 0,003182 1247,3 70,91 35,46 17,73 8,864 0 0 1,78",
                    "2,0154 1 1 1 1 1 0 0 1", false, "flipped: 1,78 ≤ 2,0154"},
        VerdictCase{2.0154, 0.5245, 10, "", "0,5252 0", true, "the student's F = 0,5252 ≥ 0,5245"},
        VerdictCase{2.0154, 0.5245, 10, "", "0,5238 1", true, "exact 0,52381 < 0,5245"},
        VerdictCase{2.0154, 0.5245, 10, "", "0,5238 0", false, "0,5238 < 0,5245 and so is the exact F"},
        VerdictCase{2.0154, 2.3133, 10, "", "0,5252 0", false, "flipped: 0,5252 < 2,3133"}));

struct GridCase {
    int Step;
    const char* Labels;   // separated by "|"
    // One number per value, in the order of the labels and separated by spaces.
    const char* Decimals; // per value
    // The extent of the form and not the number of values: step 5 has 11 values in a 2 by 8 grid,
    // and step 8 has 12 in 2 by 11.
    int Rows;
    int Cols;
};

void PrintTo(const GridCase& k, std::ostream* os) { *os << "step " << k.Step; }

class SelfCheckGrids : public ::testing::TestWithParam<GridCase> {};

// What the entry form lays out: labels, cells and the decimals of each value.
TEST_P(SelfCheckGrids, LabelsCellsAndDecimals)
{
    const GridCase k = GetParam();
    HandWork w;
    const TSelfCheckGrid g = SelfCheckGrid(k.Step, w.Tables());
    // Joined into single strings, so that a failure shows the whole row of labels at once and a
    // missing, extra or swapped label is caught by one comparison.
    QStringList labels, decimals;
    for (const TSelfCheckValue& v : g.Values) {
        labels << v.Label;
        decimals << QString::number(v.Decimals);
    }
    EXPECT_EQ(labels.join(u'|'), QString::fromUtf8(k.Labels));
    EXPECT_EQ(decimals.join(u' '), QString::fromUtf8(k.Decimals));
    EXPECT_EQ(g.Rows, k.Rows);
    EXPECT_EQ(g.Cols, k.Cols);
}

// Verdicts and f1 have 0 decimals, being whole numbers. The decimals also matter to the check, as
// half a unit of the last one is part of the tolerance: with 3 decimals a zero coefficient may be
// typed as 0,0004 but not as 0,001.
INSTANTIATE_TEST_SUITE_P(
    Steps, SelfCheckGrids,
    ::testing::Values(
        GridCase{2, "ȳ1|s²1|ȳ2|s²2|ȳ3|s²3|ȳ4|s²4|ȳ5|s²5|ȳ6|s²6|ȳ7|s²7|ȳ8|s²8|ȳ9|s²9|ȳ10|s²10|ȳ11|s²11",
                 "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2", 11, 2},
        GridCase{3, "G", "3", 1, 1},
        GridCase{4, "b0|b1|b2|b3|b12|b23|b13|b123", "3 3 3 3 3 3 3 3", 1, 8},
        GridCase{5, "s²воспр|s²{b0}|s²{bj}|t0|t1|t2|t3|t12|t23|t13|t123", "3 6 6 3 3 3 3 3 3 3 3", 2, 8},
        GridCase{6, "tкр|значимость b0|значимость b1|значимость b2|значимость b3|значимость b12|значимость b23|"
                    "значимость b13|значимость b123",
                 "4 0 0 0 0 0 0 0 0", 2, 8},
        GridCase{8, "ŷ1|ŷ2|ŷ3|ŷ4|ŷ5|ŷ6|ŷ7|ŷ8|ŷ9|ŷ10|ŷ11|s²ад", "2 2 2 2 2 2 2 2 2 2 2 4", 2, 11},
        GridCase{9, "f1|Fкр", "0 4", 1, 2},
        GridCase{10, "F|вывод", "4 0", 1, 2}));

// ---- Typed and pasted blocks ----

struct ParseCase {
    const char* Text;
    QList<double> Values;
};

void PrintTo(const ParseCase& k, std::ostream* os) { *os << k.Text; }

class SelfCheckParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SelfCheckParse, NumbersOfABlock)
{
    const ParseCase k = GetParam();
    // Exact comparison of doubles works here, because the parser is expected to give the same
    // nearest double as the literal.
    EXPECT_EQ(ParseSelfCheckNumbers(QString::fromUtf8(k.Text)), k.Values);
}

// Tabs, spaces and either kind of line end separate numbers, and blank lines add none. Comma and
// point may be mixed in one block, and a leading plus, a missing digit before or after the
// separator and the typographic minus are accepted. An empty block is an empty list and no error;
// the count is checked only against a step.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SelfCheckParse,
    ::testing::Values(ParseCase{"1,5\t2.5\n−3 -4", {1.5, 2.5, -3, -4}},
                      ParseCase{"  12,50  \r\n\r\n", {12.5}},
                      ParseCase{"+0,25 ,5 7.", {0.25, 0.5, 7}},
                      ParseCase{"", {}},
                      // A space inside a number parts it: the count then says so.
                      ParseCase{"1 234,5", {1, 234.5}}));

struct ParseErrorCase {
    // With 0 the text goes to ParseSelfCheckNumbers, which knows nothing of steps; any other
    // number goes to ParseSelfCheckEntry.
    int Step; // 0: the block alone
    const char* Text;
    const char* Message;
};

void PrintTo(const ParseErrorCase& k, std::ostream* os) { *os << "step " << k.Step << ": " << k.Text; }

class SelfCheckParseErrors : public ::testing::TestWithParam<ParseErrorCase> {};

// The exception is caught by hand because EXPECT_THROW would check only its type, and here the
// message the student reads is the point.
TEST_P(SelfCheckParseErrors, RussianMessage)
{
    const ParseErrorCase k = GetParam();
    try {
        if (k.Step == 0)
            ParseSelfCheckNumbers(QString::fromUtf8(k.Text));
        else
            ParseSelfCheckEntry(k.Step, QString::fromUtf8(k.Text));
        // Reached only when nothing was thrown. Without it such a case would pass with no check
        // made.
        FAIL() << "no error for " << k.Text;
    } catch (const EKalmira& e) {
        EXPECT_EQ(e.Message, QString::fromUtf8(k.Message));
    }
}

// The position in a message counts from 1, and the offending piece is quoted as typed. A minus
// parted from its digits is a piece of its own, hence the error at value 1 for «− 5». The count
// messages also pin the Russian forms: 1 значение, 2 значения, 8 значений.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SelfCheckParseErrors,
    ::testing::Values(
        ParseErrorCase{0, "1 2,5 1,2,3", "Значение 3 («1,2,3») — не число. Пишите числа с десятичной запятой или точкой, "
                                         "например 12,5 или −0,25."},
        ParseErrorCase{0, "abc", "Значение 1 («abc») — не число. Пишите числа с десятичной запятой или точкой, "
                                 "например 12,5 или −0,25."},
        ParseErrorCase{0, "1 nan", "Значение 2 («nan») — не число. Пишите числа с десятичной запятой или точкой, "
                                   "например 12,5 или −0,25."},
        ParseErrorCase{0, "− 5", "Значение 1 («−») — не число. Пишите числа с десятичной запятой или точкой, "
                                 "например 12,5 или −0,25."},
        ParseErrorCase{4, "1 2 3", "Для шага 4 нужно 8 значений (b0, b1, b2, b3, b12, b23, b13, b123), а введено 3."},
        ParseErrorCase{3, "0,3 0,4", "Для шага 3 нужно 1 значение (G), а введено 2."},
        ParseErrorCase{9, "", "Для шага 9 нужно 2 значения (f1, Fкр), а введено 0."},
        ParseErrorCase{7, "1", "Для шага 7 числа не вводятся: проверяются шаги 2–6 и 8–10."},
        ParseErrorCase{11, "1", "Шага 11 нет: в работе шаги с 1 по 10."}));

// These calls do not go through the parser, so they show that the check and the grid refuse bad
// input themselves.
TEST(SelfCheck, CheckingRefusesAWrongCountAndAStepWithoutEntry)
{
    HandWork w;
    EXPECT_THROW(CheckSelfCheckValues(4, w.Tables(), {1, 2, 3}), EKalmira);
    // The list is empty, so the refusal comes from the step having nothing to enter and not from
    // surplus numbers.
    EXPECT_THROW(CheckSelfCheckValues(1, w.Tables(), {}), EKalmira);
    EXPECT_THROW(SelfCheckGrid(7, w.Tables()), EKalmira);
}
