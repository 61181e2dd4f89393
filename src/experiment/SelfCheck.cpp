/*
 * Checks numbers a student enters for a step against the step tables and explains the first wrong
 * one. SelfCheckGrid reads the expected values from tables that must already be computed, and the
 * order of its list is the contract: the counts, the contents texts and the explainer's indexes
 * all follow it. ParseSelfCheckEntry turns text into numbers, CheckSelfCheckValues compares them
 * one by one, and TExplainer rebuilds the formula of the first failure with the student's own
 * accepted numbers where it has them.
 */
#include "experiment/SelfCheck.h"
#include "experiment/Steps.h"
#include "base/KalError.h"
#include "pages/PageText.h"
#include "tables/VDataUnit.h"

#include <QStringList>
#include <charconv>
#include <cmath>

namespace Experiment {

namespace {

const QChar Minus(0x2212);

// Suffixes of the coefficients in the planning matrix's column order.
const char* const Terms[PlanColumns] = {"0", "1", "2", "3", "12", "23", "13", "123"};

// The column order puts 23 before 13, so B(6) is b23 and B(7) is b13.
QString B(int j) { return QStringLiteral("b") + QLatin1String(Terms[j - 1]); }   // j = 1..8
QString T(int j) { return QStringLiteral("t") + QLatin1String(Terms[j - 1]); }

// A number in a message: the typographic minus, and no sign on a text that
// shows only zeros.
QString Signed(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    const QString rest = text.mid(1);
    // One nonzero digit is enough to keep the sign: "-0,05" keeps it, while "-0,00" becomes
    // "0,00".
    for (const QChar c : rest)
        if (c.isDigit() && c != QLatin1Char('0'))
            return Minus + rest;
    return rest;
}

// A number the student typed, in the pages' number form.
QString Typed(double v) { return Signed(FloatText(v)); }

// A negative number inside a sum or a product is bracketed.
QString Operand(const QString& number) { return number.startsWith(Minus) ? u'(' + number + u')' : number; }

// Decimals a page text shows: the digits after the separator.
int DecimalsOf(const QString& text)
{
    const int sep = text.indexOf(DecimalSeparator());
    if (sep < 0)
        return 0;
    // Counting stops at the first character that is not a digit, so an exponent adds nothing:
    // "12,50" gives 2.
    int n = 0;
    for (int i = sep + 1; i < text.size() && text[i].isDigit(); ++i)
        ++n;
    return n;
}

// Must equal the number of values SelfCheckGrid adds for the step, or a complete entry would be
// refused. Step 5, for example, has three variances and eight t values, 11 in all. Zero means that
// the step takes no numbers.
int CountOf(int step)
{
    switch (step) {
    case 2: return 2 * Experiments;
    case 3: return 1;
    case 4: return PlanColumns;
    case 5: return 3 + PlanColumns;
    case 6: return 1 + PlanColumns;
    case 8: return Experiments + 1;
    case 9: return 2;
    case 10: return 2;
    default: return 0;
    }
}

// "значение", "значения" or "значений" after n.
QString ValuesWord(int n)
{
    const int tens = n % 100, ones = n % 10;
    // Tested before the last digit, because 11 ends in 1 and would otherwise get the singular. 22
    // passes on to the form for 2 to 4.
    if (tens >= 11 && tens <= 14)
        return QStringLiteral("значений");
    if (ones == 1)
        return QStringLiteral("значение");
    if (ones >= 2 && ones <= 4)
        return QStringLiteral("значения");
    return QStringLiteral("значений");
}

// Steps 1 and 7 exist but have nothing to enter, so they get a different message from a step
// number outside the work.
[[noreturn]] void NoEntry(int step)
{
    if (step == 1 || step == 7)
        throw EKalmira(QStringLiteral("Для шага %1 числа не вводятся: проверяются шаги 2–6 и 8–10.").arg(step));
    throw EKalmira(QStringLiteral("Шага %1 нет: в работе шаги с 1 по 10.").arg(step));
}

[[noreturn]] void WrongCount(int step, int count)
{
    const int need = CountOf(step);
    throw EKalmira(QStringLiteral("Для шага %1 нужно %2 %3 (%4), а введено %5.")
                       .arg(step)
                       .arg(need)
                       .arg(ValuesWord(need), SelfCheckContents(step))
                       .arg(count));
}

// Appends one expected value and grows the grid to hold its cell. The order of calls fixes the
// value's index, while row and col only place it in the layout. Decimals is counted from the page
// text, so the tolerance follows the precision the student sees. Exact is for values where
// closeness means nothing, such as verdicts.
void Add(TSelfCheckGrid& g, int row, int col, const QString& label, double right, const QString& text,
         bool exact = false)
{
    TSelfCheckValue v;
    v.Label = label;
    v.Row = row;
    v.Col = col;
    v.Right = right;
    v.RightText = text;
    v.Decimals = DecimalsOf(text);
    v.Exact = exact;
    g.Values << v;
    g.Rows = qMax(g.Rows, row + 1);
    g.Cols = qMax(g.Cols, col + 1);
}

// The variance of b0 as page 5 shows it: a work saved before b0 had a
// variance of its own holds 0 there and used the one of b1..b123.
double B0Variance(const TData& t5) { return t5.Cells[2][0] != 0 ? t5.Cells[2][0] : t5.Cells[0][0]; }

// The grid index of a value of an earlier or the same step.
int MeanAt(int u) { return 2 * (u - 1); }
// Means and variances alternate, so experiment 3 has its mean at index 4 and its variance at index
// 5.
int VarianceAt(int u) { return 2 * (u - 1) + 1; }

// Writes the explanation of one wrong value.
class TExplainer {
public:
    // Keeps references to entered and earlier, so both lists must outlive the explainer. wrong is
    // the index of the first value that was not accepted, and In relies on it being the first.
    TExplainer(int step, TData* const* tables, const QList<double>& entered, int wrong,
               const QMap<int, QList<double>>& earlier)
        : FStep(step), FT(tables), FEntered(entered), FWrong(wrong), FEarlier(earlier)
    {
    }

    QString Formula();

private:
    const TSelfCheckGrid& Grid(int step)
    {
        // A formula may cite the same step many times, so each step's grid is built once and then
        // kept.
        auto it = FGrids.find(step);
        if (it == FGrids.end())
            it = FGrids.insert(step, SelfCheckGrid(step, FT));
        return *it;
    }
    // The number an input is shown with: the student's own where it is known
    // and right, else the program's as its page shows it.
    QString In(int step, int index)
    {
        if (step == FStep) {
            // Values before the first wrong one have been accepted, so the student's own number
            // can be shown without checking it again.
            if (index < FWrong)
                return Typed(FEntered[index]);
        } else {
            const QList<double> own = FEarlier.value(step);
            const TSelfCheckGrid& g = Grid(step);
            // A step with no earlier entry gives an empty list here. The size is compared before
            // indexing, so a missing or partial list falls through to the program's number.
            if (own.size() == g.Values.size() && SelfCheckAccepts(g.Values[index], own[index]))
                return Typed(own[index]);
        }
        return Signed(Grid(step).Values[index].RightText);
    }
    double Cell(int table, int c, int r) const { return FT[table]->Cells[c][r]; }

    // A signed sum: terms with their plan factors, as symbols and as numbers.
    // A negative number after an operator is bracketed: "− (−2,50)".
    struct TSum {
        QString Symbols, Numbers;
        void Add(double factor, const QString& symbol, const QString& number)
        {
            // A zero plan factor removes the term from both texts, so they stay matched term by
            // term.
            if (factor == 0)
                return;
            const double size = std::fabs(factor);
            const QString times = size == 1 ? QString() : Typed(size) + QChar(0x00B7);
            if (Symbols.isEmpty()) {
                // Only a leading number with factor +1 goes without brackets. Adding 12,50 with
                // factor 1 and then −2,50 with factor −1 gives "12,50 − (−2,50)".
                const bool bare = factor > 0 && times.isEmpty();
                const QString sign = factor < 0 ? QString(Minus) : QString();
                Symbols = sign + times + symbol;
                Numbers = sign + times + (bare ? number : Operand(number));
            } else {
                const QString op = factor < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
                Symbols += op + times + symbol;
                Numbers += op + times + Operand(number);
            }
        }
    };

    QString Mean(int u);
    QString Variance(int u);
    QString Cochran();
    QString Coefficient(int j);
    QString Reproducibility();
    QString CoefficientVariance(bool b0);
    QString Student(int j);
    QString StudentCritical();
    QString Significance(int j);
    QString Prediction(int u);
    QString Adequacy();
    QString FisherDf();
    QString FisherCritical();
    QString Fisher();
    QString Verdict();

    int FStep;
    TData* const* FT;
    const QList<double>& FEntered;
    int FWrong;
    const QMap<int, QList<double>>& FEarlier;
    QMap<int, TSelfCheckGrid> FGrids;
    QString FNote; // why the formula is what it is, after the value
};

QString TExplainer::Formula()
{
    // A comparison states its own outcome; a formula ends with the value.
    if (FStep == 6 && FWrong > 0)
        return Significance(FWrong);
    if (FStep == 10 && FWrong == 1)
        return Verdict();
    QString body;
    switch (FStep) {
    // Even indexes are means and odd ones variances: index 5 gives Variance(3).
    case 2: body = FWrong % 2 == 0 ? Mean(FWrong / 2 + 1) : Variance(FWrong / 2 + 1); break;
    case 3: body = Cochran(); break;
    case 4: body = Coefficient(FWrong + 1); break;
    case 5:
        // Index 0 is the reproducibility variance, 1 and 2 are the variances of b0 and of the
        // other coefficients, and t values start at 3, so index 3 becomes Student(1), which is t0.
        body = FWrong == 0 ? Reproducibility() : FWrong <= 2 ? CoefficientVariance(FWrong == 1) : Student(FWrong - 2);
        break;
    case 6: body = StudentCritical(); break;
    case 8: body = FWrong < Experiments ? Prediction(FWrong + 1) : Adequacy(); break;
    case 9: body = FWrong == 0 ? FisherDf() : FisherCritical(); break;
    case 10: body = Fisher(); break;
    default: break;
    }
    // The note is set while the body is being built, so it can be read only from here on.
    body += QStringLiteral(" = ") + Signed(Grid(FStep).Values[FWrong].RightText);
    if (!FNote.isEmpty())
        body += QStringLiteral(" (") + FNote + u')';
    return body;
}

QString TExplainer::Mean(int u)
{
    QStringList y;
    // Columns 9 to 13 of table 2 hold the five measurements of experiment u, which is why the sum
    // is divided by 5.
    for (int c = 9; c <= 13; ++c)
        y << Operand(Signed(FloatText(Cell(2, c, u))));
    return QStringLiteral("ȳ%1 = Σ y%1i / 5 = (%2) / 5").arg(u).arg(y.join(QStringLiteral(" + ")));
}

QString TExplainer::Variance(int u)
{
    // The mean stands just before its variance in the grid. When the variance is the first wrong
    // value, the mean has been accepted and appears as the student typed it.
    const QString mean = Operand(In(2, MeanAt(u)));
    QStringList squares;
    for (int c = 9; c <= 13; ++c)
        squares << QStringLiteral("(%1 − %2)²").arg(Operand(Signed(FloatText(Cell(2, c, u)))), mean);
    return QStringLiteral("s²%1 = Σ (y%1i − ȳ%1)² / (5 − 1) = (%2) / 4").arg(u).arg(squares.join(QStringLiteral(" + ")));
}

QString TExplainer::Cochran()
{
    // The largest variance as step 3 finds it: the first of equal ones.
    int largest = 1;
    // The search compares the table's unrounded variances, so two that look equal on the page can
    // still be told apart.
    for (int u = 2; u <= Experiments; ++u)
        if (Cell(2, VarianceColumn, u) > Cell(2, VarianceColumn, largest))
            largest = u;
    QStringList all;
    for (int u = 1; u <= Experiments; ++u)
        all << Operand(In(2, VarianceAt(u)));
    return QStringLiteral("G = s²max / Σ s²u = %1 / (%2)").arg(In(2, VarianceAt(largest)), all.join(QStringLiteral(" + ")));
}

QString TExplainer::Coefficient(int j)
{
    // b0 is the plain mean of all 11 experiments. The other coefficients use just the eight
    // two-level runs, with the factors of their plan column.
    if (j == 1) {
        QStringList means;
        for (int u = 1; u <= Experiments; ++u)
            means << Operand(In(2, MeanAt(u)));
        return QStringLiteral("b0 = (ȳ1 + ȳ2 + … + ȳ11) / 11 = (%1) / 11").arg(means.join(QStringLiteral(" + ")));
    }
    TSum sum;
    for (int u = 1; u <= TwoLevelRuns; ++u)
        sum.Add(Cell(2, j, u), QStringLiteral("ȳ%1").arg(u), In(2, MeanAt(u)));
    // Without this, a column of zeros would leave empty brackets in the formula.
    if (sum.Symbols.isEmpty())
        sum.Symbols = sum.Numbers = QStringLiteral("0");
    return QStringLiteral("%1 = (%2) / 8 = (%3) / 8").arg(B(j), sum.Symbols, sum.Numbers);
}

QString TExplainer::Reproducibility()
{
    QStringList all;
    for (int u = 1; u <= Experiments; ++u)
        all << Operand(In(2, VarianceAt(u)));
    return QStringLiteral("s²воспр = (s²1 + s²2 + … + s²11) / 11 = (%1) / 11").arg(all.join(QStringLiteral(" + ")));
}

QString TExplainer::CoefficientVariance(bool b0)
{
    // This value comes first in step 5, so either coefficient variance shows the student's own
    // accepted number.
    const QString reproducibility = In(5, 0);
    if (b0) {
        FNote = QStringLiteral("b0 — среднее всех 11 опытов по 5 измерений");
        // The divisors differ because b0 rests on 55 measurements and the others on 40: a variance
        // of 1,1 gives 0,02 for b0 and 0,0275 for the rest.
        return QStringLiteral("s²{b0} = s²воспр / (11·5) = %1 / 55").arg(reproducibility);
    }
    FNote = QStringLiteral("b1 … b123 считаются по 8 опытам плана 2³ по 5 измерений");
    return QStringLiteral("s²{bj} = s²воспр / (8·5) = %1 / 40").arg(reproducibility);
}

QString TExplainer::Student(int j)
{
    const QString variance = j == 1 ? QStringLiteral("s²{b0}") : QStringLiteral("s²{bj}");
    // The bars already enclose the coefficient, so a negative one needs no brackets. t0 takes the
    // variance at index 1, and the other t values share the one at index 2.
    return QStringLiteral("%1 = |%2| / √%3 = |%4| / √%5")
        .arg(T(j), B(j), variance, In(4, j - 1), In(5, j == 1 ? 1 : 2));
}

QString TExplainer::StudentCritical()
{
    // The lookup cannot be written as arithmetic, so the text names the table with its column and
    // row. Table 6 keeps q in Cells[3][1] and f in Cells[1][14].
    return QStringLiteral("tкр = значение таблицы «%1» в столбце q = %2 и строке f = %3")
        .arg(StudentTableName(), Signed(FloatText(Cell(6, 3, 1))), Signed(FloatText(Cell(6, 1, 14))));
}

QString TExplainer::Significance(int j)
{
    // The sign comes from the grid's verdict and not from the numbers shown, because rounded ones
    // may look equal. Right is set to exactly 1 or 0, so comparing with == is sound.
    const bool significant = Grid(6).Values[j].Right == 1;
    return QStringLiteral("значимость %1: %2 (%3 %4 %5) → %6")
        .arg(B(j), significant ? QStringLiteral("%1 > tкр").arg(T(j)) : QStringLiteral("%1 ≤ tкр").arg(T(j)),
             In(5, 3 + j - 1), significant ? QStringLiteral(">") : QStringLiteral("≤"), In(6, 0),
             significant ? QStringLiteral("1 (значим)") : QStringLiteral("0 (не значим)"));
}

QString TExplainer::Prediction(int u)
{
    TSum sum;
    // Cells[0][j] of table 7 marks a significant coefficient with 1, and the others stay out of
    // the equation.
    for (int j = 1; j <= PlanColumns; ++j)
        if (Cell(7, 0, j) == 1.0)
            sum.Add(Cell(2, j, u), B(j), In(4, j - 1));
    if (sum.Symbols.isEmpty()) {
        FNote = QStringLiteral("значимых коэффициентов нет");
        return QStringLiteral("ŷ%1 = 0").arg(u);
    }
    FNote = QStringLiteral("значимые коэффициенты со знаками строки %1 матрицы планирования").arg(u);
    return QStringLiteral("ŷ%1 = %2 = %3").arg(QString::number(u), sum.Symbols, sum.Numbers);
}

QString TExplainer::Adequacy()
{
    QStringList squares;
    // The predictions fill indexes 0 to 10 and s²ад follows them, so each ŷ has been accepted by
    // the time this formula is needed.
    for (int u = 1; u <= Experiments; ++u)
        squares << QStringLiteral("(%1 − %2)²").arg(Operand(In(2, MeanAt(u))), Operand(In(8, u - 1)));
    FNote = QStringLiteral("5 измерений в опыте, L — число значимых коэффициентов");
    return QStringLiteral("s²ад = 5·Σ (ȳu − ŷu)² / (11 − L) = 5·(%1) / (11 − %2)")
        .arg(squares.join(QStringLiteral(" + ")), FloatText(Cell(7, 0, 9)));
}

QString TExplainer::FisherDf()
{
    FNote = QStringLiteral("L — число значимых коэффициентов");
    // Cells[0][9] of table 7 holds L. With four significant coefficients f1 is 7.
    return QStringLiteral("f1 = 11 − L = 11 − %1").arg(FloatText(Cell(7, 0, 9)));
}

QString TExplainer::FisherCritical()
{
    // f1 comes before Fкр in step 9, so the column named here is the one the student entered
    // correctly.
    return QStringLiteral("Fкр = значение таблицы «%1» в столбце f1 = %2 и строке f2 = 11·(5 − 1) = %3")
        .arg(FisherTableName(), In(9, 0), QString::number(ReproducibilityDf));
}

QString TExplainer::Fisher()
{
    // Index Experiments is the last value of step 8, s²ад, which follows the 11 predictions.
    return QStringLiteral("F = s²ад / s²воспр = %1 / %2").arg(In(8, Experiments), In(5, 0));
}

QString TExplainer::Verdict()
{
    // Equality counts as rejection, matching the strict comparison in SelfCheckGrid.
    const bool accepted = Grid(10).Values[1].Right == 1;
    return QStringLiteral("вывод: %1 (%2 %3 %4) → %5")
        .arg(accepted ? QStringLiteral("F < Fкр") : QStringLiteral("F ≥ Fкр"), In(10, 0),
             accepted ? QStringLiteral("<") : QStringLiteral("≥"), In(9, 1),
             accepted ? QStringLiteral("1 (нуль-гипотеза принимается, уравнение адекватно)")
                      : QStringLiteral("0 (нуль-гипотеза отвергается, уравнение неадекватно)"));
}

} // namespace

bool HasSelfCheck(int step) { return CountOf(step) > 0; }

int SelfCheckCount(int step) { return CountOf(step); }

// The order listed must match SelfCheckGrid, since WrongCount quotes this text to tell the student
// what to enter.
QString SelfCheckContents(int step)
{
    switch (step) {
    case 2: return QStringLiteral("ȳu и s²u для u = 1 … 11 по строкам: ȳ1, s²1, ȳ2, s²2, …, ȳ11, s²11");
    case 3: return QStringLiteral("G");
    case 4: return QStringLiteral("b0, b1, b2, b3, b12, b23, b13, b123");
    case 5: return QStringLiteral("s²воспр, s²{b0}, s²{bj}, t0, t1, t2, t3, t12, t23, t13, t123");
    case 6: return QStringLiteral("tкр, затем значимость b0 … b123: 1 — значим, 0 — не значим");
    case 8: return QStringLiteral("ŷ1 … ŷ11, затем s²ад");
    case 9: return QStringLiteral("f1, Fкр");
    case 10: return QStringLiteral("F, затем вывод: 1 — нуль-гипотеза принимается, 0 — отвергается");
    default: return {};
    }
}

// Right keeps the unrounded table value, while RightText is rounded as the page shows it. Judging
// uses the first and messages the second. A step that takes no numbers raises EKalmira before any
// table is read.
TSelfCheckGrid SelfCheckGrid(int step, TData* const* tables)
{
    if (!HasSelfCheck(step))
        NoEntry(step);
    TSelfCheckGrid g;
    g.Step = step;
    auto cell = [&](int table, int c, int r) { return tables[table]->Cells[c][r]; };
    switch (step) {
    case 2:
        for (int u = 1; u <= Experiments; ++u) {
            Add(g, u - 1, 0, QStringLiteral("ȳ%1").arg(u), cell(2, MeanColumn, u), FixedText(cell(2, MeanColumn, u), 2));
            Add(g, u - 1, 1, QStringLiteral("s²%1").arg(u), cell(2, VarianceColumn, u),
                FixedText(cell(2, VarianceColumn, u), 2));
        }
        break;
    case 3: Add(g, 0, 0, QStringLiteral("G"), cell(3, 3, 0), FixedText(cell(3, 3, 0), 3)); break;
    case 4:
        for (int j = 1; j <= PlanColumns; ++j)
            Add(g, 0, j - 1, B(j), cell(4, 0, j), FixedText(cell(4, 0, j), CoefficientDecimals));
        break;
    case 5: {
        const TData& t5 = *tables[5];
        Add(g, 0, 0, QStringLiteral("s²воспр"), t5.Cells[1][0], FixedText(t5.Cells[1][0], 3));
        // B0Variance is used for both number and text, so an older work with 0 in its own cell is
        // checked against the shared variance.
        Add(g, 0, 1, QStringLiteral("s²{b0}"), B0Variance(t5), SignificantText(B0Variance(t5)));
        Add(g, 0, 2, QStringLiteral("s²{bj}"), t5.Cells[0][0], SignificantText(t5.Cells[0][0]));
        for (int j = 1; j <= PlanColumns; ++j)
            Add(g, 1, j - 1, T(j), t5.Cells[0][j], FixedText(t5.Cells[0][j], 3));
        break;
    }
    case 6: {
        const double critical = cell(6, 0, 0);
        Add(g, 0, 0, QStringLiteral("tкр"), critical, FloatText(critical));
        // The verdicts page 6 shows, by the same strict comparison.
        for (int j = 1; j <= PlanColumns; ++j) {
            // A t value equal to tкр is not significant, and the comparison uses unrounded cells.
            const bool significant = cell(5, 0, j) > critical;
            Add(g, 1, j - 1, QStringLiteral("значимость ") + B(j), significant ? 1 : 0,
                significant ? QStringLiteral("1") : QStringLiteral("0"), true);
        }
        break;
    }
    case 8:
        for (int u = 1; u <= Experiments; ++u)
            Add(g, 0, u - 1, QStringLiteral("ŷ%1").arg(u), cell(8, 0, u), FixedText(cell(8, 0, u), 2));
        Add(g, 1, 0, QStringLiteral("s²ад"), cell(8, 0, 0), FixedText(cell(8, 0, 0), 4));
        break;
    case 9:
        // f1 is a whole number of degrees of freedom, so it must match exactly.
        Add(g, 0, 0, QStringLiteral("f1"), cell(9, 24, 24), FixedText(cell(9, 24, 24), 0), true);
        Add(g, 0, 1, QStringLiteral("Fкр"), cell(9, 0, 0), FixedText(cell(9, 0, 0), FisherDecimals));
        break;
    case 10: {
        // As page 10 decides: F against the critical value, strictly.
        const double F = cell(8, 0, 0) / cell(5, 1, 0);
        const bool accepted = cell(9, 0, 0) > F;
        Add(g, 0, 0, QStringLiteral("F"), F, FixedText(F, FisherDecimals));
        Add(g, 0, 1, QStringLiteral("вывод"), accepted ? 1 : 0, accepted ? QStringLiteral("1") : QStringLiteral("0"),
            true);
        break;
    }
    default: break;
    }
    return g;
}

bool SelfCheckAccepts(const TSelfCheckValue& value, double given)
{
    // Neither an entry nor an expected value that is infinite or not a number can match.
    if (!std::isfinite(given) || !std::isfinite(value.Right))
        return false;
    if (value.Exact)
        return given == value.Right;
    // The allowance is the larger of half a percent and half a unit of the last decimal shown. For
    // 12,5 with two decimals it is 0,0625, so 12,44 passes and 12,43 does not. For 0,2 half a
    // percent is just 0,001, so 0,005 applies.
    const double tolerance = std::max(0.005 * std::fabs(value.Right), 0.5 * std::pow(10.0, -value.Decimals));
    // A hair of slack, so that the page's own rounded text is never refused.
    return std::fabs(given - value.Right) <= tolerance * (1 + 1e-9);
}

TSelfCheckResult CheckSelfCheckValues(int step, TData* const* tables, const QList<double>& entered,
                                      const QMap<int, QList<double>>& earlier)
{
    const TSelfCheckGrid grid = SelfCheckGrid(step, tables);
    // Checked before the loop, which indexes both lists together.
    if (entered.size() != grid.Values.size())
        WrongCount(step, int(entered.size()));
    TSelfCheckResult res;
    for (int i = 0; i < grid.Values.size(); ++i) {
        const bool right = SelfCheckAccepts(grid.Values[i], entered[i]);
        res.Right << right;
        // Every value gets its mark, but only the first wrong one is explained, as later errors
        // may follow from it.
        if (!right && res.FirstWrong < 0)
            res.FirstWrong = i;
    }
    // When everything is right, the label, the expected value and the explanation stay empty.
    if (res.FirstWrong < 0)
        return res;
    const TSelfCheckValue& wrong = grid.Values[res.FirstWrong];
    res.Label = wrong.Label;
    res.Given = Typed(entered[res.FirstWrong]);
    res.Expected = Signed(wrong.RightText);
    res.Explanation = TExplainer(step, tables, entered, res.FirstWrong, earlier).Formula()
                      + QStringLiteral("; введено ") + res.Given;
    return res;
}

// ---- Typed and pasted numbers ----

bool ParseSelfCheckNumber(const QString& text, double& value)
{
    QString t = text.trimmed();
    t.replace(Minus, QLatin1Char('-'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // std::from_chars refuses a leading plus, so one is removed first.
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // Since commas have become points, a number with a thousands mark such as "1.234,5" now has
    // two and is refused.
    if (t.isEmpty() || t.startsWith(QLatin1Char('+')) || t.count(QLatin1Char('.')) > 1)
        return false;
    // std::from_chars would also read "inf" and "nan", so letters other than e are refused here.
    // Digits of other scripts go too, which keeps the Latin-1 conversion below lossless.
    for (const QChar c : t)
        if (!(c.isDigit() && c.unicode() < 0x80) && !QStringLiteral("-.eE").contains(c))
            return false;
    const QByteArray bytes = t.toLatin1();
    double v = 0;
    const auto res = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    // The whole text must be used up: "1e" stops after the 1 and fails, and "1e999" fails as out
    // of range.
    if (res.ec != std::errc() || res.ptr != bytes.constData() + bytes.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Splits at any white space, so numbers pasted from table cells with tabs and line breaks read row
// by row. The first word that is not a number raises EKalmira, and no partial list is returned.
QList<double> ParseSelfCheckNumbers(const QString& text)
{
    QList<double> values;
    QString word;
    auto take = [&] {
        // Several spaces in a row end an empty word, which is not an error.
        if (word.isEmpty())
            return;
        double v = 0;
        if (!ParseSelfCheckNumber(word, v)) {
            // A long word is cut to 24 characters, and control or format characters become "?", so
            // pasted text cannot disturb the message.
            QString shown = word.left(24) + (word.size() > 24 ? QStringLiteral("…") : QString());
            for (QChar& c : shown)
                if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                    c = QLatin1Char('?');
            throw EKalmira(QStringLiteral("Значение %1 («%2») — не число. Пишите числа с десятичной запятой или "
                                          "точкой, например 12,5 или −0,25.")
                               .arg(values.size() + 1)
                               .arg(shown));
        }
        values << v;
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace())
            take();
        else
            word += c;
    }
    // The last word usually has no space after it and would be lost without this call. An empty
    // text gives an empty list.
    take();
    return values;
}

QList<double> ParseSelfCheckEntry(int step, const QString& text)
{
    // The step is checked before the text, so a step without entries is reported as such even when
    // the text is also unreadable.
    if (!HasSelfCheck(step))
        NoEntry(step);
    const QList<double> values = ParseSelfCheckNumbers(text);
    if (values.size() != SelfCheckCount(step))
        WrongCount(step, int(values.size()));
    return values;
}

} // namespace Experiment
