#include "core/experiment/SelfCheck.h"
#include "core/experiment/Steps.h"
#include "core/base/KalError.h"
#include "core/pages/PageText.h"
#include "core/tables/StepTable.h"

#include <QStringList>
#include <charconv>
#include <cmath>

namespace Experiment {

namespace {

const QChar Minus(0x2212);

// Suffixes of the coefficients in the planning matrix's column order.
const char* const Terms[PlanColumns] = {"0", "1", "2", "3", "12", "23", "13", "123"};

QString B(int j) { return QStringLiteral("b") + QLatin1String(Terms[j - 1]); }   // j = 1..8
QString T(int j) { return QStringLiteral("t") + QLatin1String(Terms[j - 1]); }

// A number in a message: the typographic minus, and no sign on a text that
// shows only zeros.
QString Signed(const QString& text)
{
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    const QString rest = text.mid(1);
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
    int n = 0;
    for (int i = sep + 1; i < text.size() && text[i].isDigit(); ++i)
        ++n;
    return n;
}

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
    if (tens >= 11 && tens <= 14)
        return QStringLiteral("значений");
    if (ones == 1)
        return QStringLiteral("значение");
    if (ones >= 2 && ones <= 4)
        return QStringLiteral("значения");
    return QStringLiteral("значений");
}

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
double B0Variance(const TStepTable& t5) { return t5.Cells[2][0] != 0 ? t5.Cells[2][0] : t5.Cells[0][0]; }

// The grid index of a value of an earlier or the same step.
int MeanAt(int u) { return 2 * (u - 1); }
int VarianceAt(int u) { return 2 * (u - 1) + 1; }

// An input of a formula: the number as the explanation writes it, and its value.
struct TNumber {
    QString Text;
    double Value = 0;
};

// Where a formula takes its inputs from.
enum class TInputs {
    Pages, // every input as its page shows it
    Own,   // the student's own where known and right, else as the page shows it
};

// A value's formula with the inputs put in.
struct TFormula {
    QString Text;        // "b1 = (−ȳ1 + …) / 8 = (−7,85 + …) / 8"
    double Value = 0;    // the formula on exactly the numbers of Text
    bool Stated = false; // a comparison: Text ends with its own outcome
    QString Note;        // why the formula is what it is
};

// A typed number against one right value: exactly for an exact value, else
// within 0.5 % of it or half a unit of the page's last decimal, whichever is
// larger.
bool Near(const TSelfCheckValue& value, double right, double given)
{
    if (!std::isfinite(given) || !std::isfinite(right))
        return false;
    if (value.Exact)
        return given == right;
    const double tolerance = std::max(0.005 * std::fabs(right), 0.5 * std::pow(10.0, -value.Decimals));
    // A hair of slack, so that the page's own rounded text is never refused.
    return std::fabs(given - right) <= tolerance * (1 + 1e-9);
}

// Checks the values of a work's steps, earliest step first, and explains a
// wrong one. A student working by hand carries the pages' rounded numbers (or
// their own) into the next formula, so a value is right near the program's
// value or near its formula on those numbers; a right value then is an input
// of the later ones.
class TChecker {
public:
    explicit TChecker(TStepTable* const* tables) : FT(tables) {}

    const TSelfCheckGrid& Grid(int step)
    {
        auto it = FGrids.find(step);
        if (it == FGrids.end())
            it = FGrids.insert(step, SelfCheckGrid(step, FT));
        return *it;
    }

    QList<bool> Check(int step, const QList<double>& entered)
    {
        const TSelfCheckGrid grid = Grid(step);
        FOwn[step] = entered;
        FRight[step].clear();
        for (int i = 0; i < grid.Values.size(); ++i) {
            const TSelfCheckValue& v = grid.Values[i];
            const double given = entered[i];
            FRight[step] << (Near(v, v.Right, given) || Near(v, Evaluate(step, i, TInputs::Pages).Value, given)
                             || Near(v, Evaluate(step, i, TInputs::Own).Value, given));
        }
        return FRight[step];
    }

    // The formula of a checked value on the student's numbers, ending with its
    // result; recomputed gets the result alone.
    QString Explain(int step, int index, QString& recomputed)
    {
        const TFormula f = Evaluate(step, index, TInputs::Own);
        const TSelfCheckValue& v = Grid(step).Values[index];
        const QString shown = Signed(v.RightText);
        if (f.Stated) {
            recomputed = FixedText(f.Value, 0);
            return f.Text;
        }
        recomputed = f.Value == v.Right || !std::isfinite(f.Value) ? shown : Signed(FixedText(f.Value, v.Decimals));
        QStringList notes;
        if (recomputed != shown)
            notes << QStringLiteral("по точным значениям ") + shown;
        if (!f.Note.isEmpty())
            notes << f.Note;
        QString text = f.Text + QStringLiteral(" = ") + recomputed;
        if (!notes.isEmpty())
            text += QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + u')';
        return text;
    }

private:
    TFormula Evaluate(int step, int index, TInputs inputs)
    {
        switch (step) {
        case 2: return index % 2 == 0 ? Mean(index / 2 + 1) : Variance(index / 2 + 1, inputs);
        case 3: return Cochran(inputs);
        case 4: return Coefficient(index + 1, inputs);
        case 5:
            return index == 0 ? Reproducibility(inputs)
                   : index <= 2 ? CoefficientVariance(index == 1, inputs)
                                : Student(index - 2, inputs);
        case 6: return index == 0 ? StudentCritical() : Significance(index, inputs);
        case 8: return index < Experiments ? Prediction(index + 1, inputs) : Adequacy(inputs);
        case 9: return index == 0 ? FisherDf() : FisherCritical(inputs);
        case 10: return index == 0 ? Fisher(inputs) : Verdict(inputs);
        default: return {};
        }
    }

    TNumber In(int step, int index, TInputs inputs)
    {
        if (inputs == TInputs::Own) {
            const QList<bool> right = FRight.value(step);
            if (index < right.size() && right[index]) {
                const double v = FOwn[step][index];
                return {Typed(v), v};
            }
        }
        const TSelfCheckValue& v = Grid(step).Values[index];
        const QString text = Signed(v.RightText);
        double value = 0;
        return {text, ParseSelfCheckNumber(text, value) ? value : v.Right};
    }
    // A measurement of the variant: the pages show it in full.
    TNumber Raw(int u, int c) const
    {
        const double v = Cell(2, c, u);
        return {Signed(FloatText(v)), v};
    }
    double Cell(int table, int c, int r) const { return FT[table]->Cells[c][r]; }
    double Significant() const { return Cell(7, 0, 9); }

    // A signed sum: terms with their plan factors, as symbols and as numbers.
    // A negative number after an operator is bracketed: "− (−2,50)".
    struct TSum {
        QString Symbols, Numbers;
        double Value = 0;
        void Add(double factor, const QString& symbol, const TNumber& number)
        {
            if (factor == 0)
                return;
            Value += factor * number.Value;
            const double size = std::fabs(factor);
            const QString times = size == 1 ? QString() : Typed(size) + QChar(0x00B7);
            if (Symbols.isEmpty()) {
                const bool bare = factor > 0 && times.isEmpty();
                const QString sign = factor < 0 ? QString(Minus) : QString();
                Symbols = sign + times + symbol;
                Numbers = sign + times + (bare ? number.Text : Operand(number.Text));
            } else {
                const QString op = factor < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
                Symbols += op + times + symbol;
                Numbers += op + times + Operand(number.Text);
            }
        }
    };

    // The eleven means or variances of step 2 as the inputs give them: each,
    // as a formula puts them in joined by " + ", and their sum.
    struct TColumn {
        QList<TNumber> Numbers;
        QString Joined;
        double Sum = 0;
    };
    TColumn Step2Column(int (*at)(int), TInputs inputs);

    TFormula Mean(int u);
    TFormula Variance(int u, TInputs inputs);
    TFormula Cochran(TInputs inputs);
    TFormula Coefficient(int j, TInputs inputs);
    TFormula Reproducibility(TInputs inputs);
    TFormula CoefficientVariance(bool b0, TInputs inputs);
    TFormula Student(int j, TInputs inputs);
    TFormula StudentCritical();
    TFormula Significance(int j, TInputs inputs);
    TFormula Prediction(int u, TInputs inputs);
    TFormula Adequacy(TInputs inputs);
    TFormula FisherDf();
    TFormula FisherCritical(TInputs inputs);
    TFormula Fisher(TInputs inputs);
    TFormula Verdict(TInputs inputs);

    TStepTable* const* FT;
    QMap<int, TSelfCheckGrid> FGrids;
    QMap<int, QList<double>> FOwn;
    QMap<int, QList<bool>> FRight; // grows value by value while a step is checked
};

TFormula TChecker::Mean(int u)
{
    QStringList y;
    double sum = 0;
    for (int c = 9; c <= 13; ++c) {
        const TNumber n = Raw(u, c);
        y << Operand(n.Text);
        sum += n.Value;
    }
    return {QStringLiteral("ȳ%1 = Σ y%1i / 5 = (%2) / 5").arg(u).arg(y.join(QStringLiteral(" + "))), sum / 5};
}

TFormula TChecker::Variance(int u, TInputs inputs)
{
    const TNumber mean = In(2, MeanAt(u), inputs);
    QStringList squares;
    double sum = 0;
    for (int c = 9; c <= 13; ++c) {
        const TNumber y = Raw(u, c);
        squares << QStringLiteral("(%1 − %2)²").arg(Operand(y.Text), Operand(mean.Text));
        sum += (y.Value - mean.Value) * (y.Value - mean.Value);
    }
    return {QStringLiteral("s²%1 = Σ (y%1i − ȳ%1)² / (5 − 1) = (%2) / 4").arg(u).arg(squares.join(QStringLiteral(" + "))),
            sum / 4};
}

TChecker::TColumn TChecker::Step2Column(int (*at)(int), TInputs inputs)
{
    TColumn column;
    QStringList operands;
    for (int u = 1; u <= Experiments; ++u) {
        const TNumber n = In(2, at(u), inputs);
        column.Numbers << n;
        operands << Operand(n.Text);
        column.Sum += n.Value;
    }
    column.Joined = operands.join(QStringLiteral(" + "));
    return column;
}

TFormula TChecker::Cochran(TInputs inputs)
{
    const TColumn variances = Step2Column(VarianceAt, inputs);
    // The largest variance as the numbers show it: the first of equal ones.
    TNumber largest = variances.Numbers.first();
    for (const TNumber& s : variances.Numbers)
        if (s.Value > largest.Value)
            largest = s;
    return {QStringLiteral("G = s²max / Σ s²u = %1 / (%2)").arg(largest.Text, variances.Joined),
            largest.Value / variances.Sum};
}

TFormula TChecker::Coefficient(int j, TInputs inputs)
{
    if (j == 1) {
        const TColumn means = Step2Column(MeanAt, inputs);
        return {QStringLiteral("b0 = (ȳ1 + ȳ2 + … + ȳ11) / 11 = (%1) / 11").arg(means.Joined), means.Sum / 11};
    }
    TSum sum;
    for (int u = 1; u <= TwoLevelRuns; ++u)
        sum.Add(Cell(2, j, u), QStringLiteral("ȳ%1").arg(u), In(2, MeanAt(u), inputs));
    if (sum.Symbols.isEmpty())
        sum.Symbols = sum.Numbers = QStringLiteral("0");
    return {QStringLiteral("%1 = (%2) / 8 = (%3) / 8").arg(B(j), sum.Symbols, sum.Numbers), sum.Value / 8};
}

TFormula TChecker::Reproducibility(TInputs inputs)
{
    const TColumn variances = Step2Column(VarianceAt, inputs);
    return {QStringLiteral("s²воспр = (s²1 + s²2 + … + s²11) / 11 = (%1) / 11").arg(variances.Joined),
            variances.Sum / 11};
}

TFormula TChecker::CoefficientVariance(bool b0, TInputs inputs)
{
    const TNumber reproducibility = In(5, 0, inputs);
    if (b0)
        return {QStringLiteral("s²{b0} = s²воспр / (11·5) = %1 / 55").arg(reproducibility.Text),
                reproducibility.Value / 55, false, QStringLiteral("b0 — среднее всех 11 опытов по 5 измерений")};
    return {QStringLiteral("s²{bj} = s²воспр / (8·5) = %1 / 40").arg(reproducibility.Text), reproducibility.Value / 40,
            false, QStringLiteral("b1 … b123 считаются по 8 опытам плана 2³ по 5 измерений")};
}

TFormula TChecker::Student(int j, TInputs inputs)
{
    const QString variance = j == 1 ? QStringLiteral("s²{b0}") : QStringLiteral("s²{bj}");
    const TNumber b = In(4, j - 1, inputs);
    const TNumber s = In(5, j == 1 ? 1 : 2, inputs);
    return {QStringLiteral("%1 = |%2| / √%3 = |%4| / √%5").arg(T(j), B(j), variance, b.Text, s.Text),
            std::fabs(b.Value) / std::sqrt(s.Value)};
}

TFormula TChecker::StudentCritical()
{
    return {QStringLiteral("tкр = значение таблицы «%1» в столбце q = %2 и строке f = %3")
                .arg(StudentTableName(), Signed(FloatText(Cell(6, 3, 1))), Signed(FloatText(Cell(6, 1, 14)))),
            Cell(6, 0, 0)};
}

// As page 6 decides: significant when t is above the critical value.
TFormula TChecker::Significance(int j, TInputs inputs)
{
    const TNumber t = In(5, 3 + j - 1, inputs);
    const TNumber critical = In(6, 0, inputs);
    const bool significant = t.Value > critical.Value;
    return {QStringLiteral("значимость %1: %2 (%3 %4 %5) → %6")
                .arg(B(j), significant ? QStringLiteral("%1 > tкр").arg(T(j)) : QStringLiteral("%1 ≤ tкр").arg(T(j)),
                     t.Text, significant ? QStringLiteral(">") : QStringLiteral("≤"), critical.Text,
                     significant ? QStringLiteral("1 (значим)") : QStringLiteral("0 (не значим)")),
            significant ? 1.0 : 0.0, true};
}

// The significant coefficients are the program's, as page 7's equation shows them.
TFormula TChecker::Prediction(int u, TInputs inputs)
{
    TSum sum;
    for (int j = 1; j <= PlanColumns; ++j)
        if (Cell(7, 0, j) == 1.0)
            sum.Add(Cell(2, j, u), B(j), In(4, j - 1, inputs));
    if (sum.Symbols.isEmpty())
        return {QStringLiteral("ŷ%1 = 0").arg(u), 0, false, QStringLiteral("значимых коэффициентов нет")};
    return {QStringLiteral("ŷ%1 = %2 = %3").arg(QString::number(u), sum.Symbols, sum.Numbers), sum.Value, false,
            QStringLiteral("значимые коэффициенты со знаками строки %1 матрицы планирования").arg(u)};
}

TFormula TChecker::Adequacy(TInputs inputs)
{
    QStringList squares;
    double sum = 0;
    for (int u = 1; u <= Experiments; ++u) {
        const TNumber mean = In(2, MeanAt(u), inputs);
        const TNumber predicted = In(8, u - 1, inputs);
        squares << QStringLiteral("(%1 − %2)²").arg(Operand(mean.Text), Operand(predicted.Text));
        sum += (mean.Value - predicted.Value) * (mean.Value - predicted.Value);
    }
    return {QStringLiteral("s²ад = 5·Σ (ȳu − ŷu)² / (11 − L) = 5·(%1) / (11 − %2)")
                .arg(squares.join(QStringLiteral(" + ")), FloatText(Significant())),
            Replicates * sum / (Experiments - Significant()), false,
            QStringLiteral("5 измерений в опыте, L — число значимых коэффициентов")};
}

TFormula TChecker::FisherDf()
{
    return {QStringLiteral("f1 = 11 − L = 11 − %1").arg(FloatText(Significant())), Experiments - Significant(), false,
            QStringLiteral("L — число значимых коэффициентов")};
}

TFormula TChecker::FisherCritical(TInputs inputs)
{
    return {QStringLiteral("Fкр = значение таблицы «%1» в столбце f1 = %2 и строке f2 = 11·(5 − 1) = %3")
                .arg(FisherTableName(), In(9, 0, inputs).Text, QString::number(ReproducibilityDf)),
            Cell(9, 0, 0)};
}

TFormula TChecker::Fisher(TInputs inputs)
{
    const TNumber adequacy = In(8, Experiments, inputs);
    const TNumber reproducibility = In(5, 0, inputs);
    return {QStringLiteral("F = s²ад / s²воспр = %1 / %2").arg(adequacy.Text, reproducibility.Text),
            adequacy.Value / reproducibility.Value};
}

// As page 10 decides: the null hypothesis stands while F is below the critical value.
TFormula TChecker::Verdict(TInputs inputs)
{
    const TNumber F = In(10, 0, inputs);
    const TNumber critical = In(9, 1, inputs);
    const bool accepted = critical.Value > F.Value;
    return {QStringLiteral("вывод: %1 (%2 %3 %4) → %5")
                .arg(accepted ? QStringLiteral("F < Fкр") : QStringLiteral("F ≥ Fкр"), F.Text,
                     accepted ? QStringLiteral("<") : QStringLiteral("≥"), critical.Text,
                     accepted ? QStringLiteral("1 (нуль-гипотеза принимается, уравнение адекватно)")
                              : QStringLiteral("0 (нуль-гипотеза отвергается, уравнение неадекватно)")),
            accepted ? 1.0 : 0.0, true};
}

} // namespace

bool HasSelfCheck(int step) { return CountOf(step) > 0; }

int SelfCheckCount(int step) { return CountOf(step); }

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

TSelfCheckGrid SelfCheckGrid(int step, TStepTable* const* tables)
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
        const TStepTable& t5 = *tables[5];
        Add(g, 0, 0, QStringLiteral("s²воспр"), t5.Cells[1][0], FixedText(t5.Cells[1][0], 3));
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

TSelfCheckResult CheckSelfCheckValues(int step, TStepTable* const* tables, const QList<double>& entered,
                                      const QMap<int, QList<double>>& earlier)
{
    TChecker checker(tables);
    if (entered.size() != checker.Grid(step).Values.size())
        WrongCount(step, int(entered.size()));
    // Earlier steps first: their right entries are inputs of this step's values.
    for (auto it = earlier.begin(); it != earlier.end(); ++it)
        if (it.key() < step && HasSelfCheck(it.key()) && it.value().size() == SelfCheckCount(it.key()))
            checker.Check(it.key(), it.value());
    TSelfCheckResult res;
    res.Right = checker.Check(step, entered);
    res.FirstWrong = int(res.Right.indexOf(false));
    if (res.FirstWrong < 0)
        return res;
    const TSelfCheckValue wrong = checker.Grid(step).Values[res.FirstWrong];
    res.Label = wrong.Label;
    res.Given = Typed(entered[res.FirstWrong]);
    res.Expected = Signed(wrong.RightText);
    res.Explanation = checker.Explain(step, res.FirstWrong, res.Recomputed) + QStringLiteral("; введено ") + res.Given;
    return res;
}

// ---- Typed and pasted numbers ----

bool ParseSelfCheckNumber(const QString& text, double& value)
{
    QString t = text.trimmed();
    t.replace(Minus, QLatin1Char('-'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    if (t.isEmpty() || t.startsWith(QLatin1Char('+')) || t.count(QLatin1Char('.')) > 1)
        return false;
    for (const QChar c : t)
        if (!(c.isDigit() && c.unicode() < 0x80) && !QStringLiteral("-.eE").contains(c))
            return false;
    const QByteArray bytes = t.toLatin1();
    double v = 0;
    const auto res = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (res.ec != std::errc() || res.ptr != bytes.constData() + bytes.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QList<double> ParseSelfCheckNumbers(const QString& text)
{
    QList<double> values;
    QString word;
    auto take = [&] {
        if (word.isEmpty())
            return;
        double v = 0;
        if (!ParseSelfCheckNumber(word, v)) {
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
    take();
    return values;
}

QList<double> ParseSelfCheckEntry(int step, const QString& text)
{
    if (!HasSelfCheck(step))
        NoEntry(step);
    const QList<double> values = ParseSelfCheckNumbers(text);
    if (values.size() != SelfCheckCount(step))
        WrongCount(step, int(values.size()));
    return values;
}

} // namespace Experiment
