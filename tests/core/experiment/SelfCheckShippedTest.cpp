// The shipped variants worked by hand from the pages: a student who carries
// the pages' rounded numbers into the next step is right everywhere, and the
// classic mistakes made the same way are still caught.
#include "ExperimentFixtures.h"
#include "common/CoreTestUtil.h"
#include "core/experiment/SelfCheck.h"
#include "core/tables/TableCsv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <cmath>
#include <functional>
#include <ostream>

using namespace Experiment;

namespace {

TTableBlock ShippedTable(const QString& name)
{
    TTableBlock b;
    TableCsv::ReadFile(SourceDir() + QStringLiteral("/data/Таблицы/") + name + QStringLiteral(".csv"), b);
    return b;
}

QStringList VariantFiles()
{
    return QDir(SourceDir() + QStringLiteral("/data/Варианты")).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

// A number as a page shows it, and its decimals.
double Num(const PageValue& v)
{
    QString t = v.ToText();
    t.replace(u',', u'.');
    t.replace(QChar(0x2212), u'-');
    return t.toDouble();
}

int DecimalsOf(const PageValue& v)
{
    const QString t = v.ToText();
    const int sep = t.indexOf(u',');
    return sep < 0 ? 0 : int(t.size()) - sep - 1;
}

// How the student carries the numbers of the step being worked.
enum class Carry {
    Full,      // as computed
    Rounded,   // written with the decimals the page shows, and used so
    PagesOnly, // the page's own numbers of the step, once it is shown
};

enum class Mistake { None, BOver11, BjOver55, VarianceOverM, VerdictFlipped };

// A student doing the lab by hand: every value by its textbook formula from
// the numbers the earlier steps' pages show.
class HandStudent {
public:
    HandStudent(TStepTable* const* t, Carry carry, Mistake mistake = Mistake::None)
        : T(t), How(carry), Error(mistake), Page2(ExperimentTableValues(*t[2])), Page4(CoefficientValues(*t[4])),
          Page5(StudentTValues(*t[5])), Page6(StudentVerdictValues(*t[5], *t[6])),
          Page8(PredictionValues(*t[5], *t[8])), Page9(FisherTableValues(*t[9]))
    {
    }

    QList<double> Step(int step)
    {
        QList<double> out;
        switch (step) {
        case 2:
            for (int u = 1; u <= 11; ++u) {
                double sum = 0;
                for (int c = 9; c <= 13; ++c)
                    sum += Y(u, c);
                const double mean = Write(sum / 5, Cell2(u, 14));
                const double m = How == Carry::PagesOnly ? Num(Cell2(u, 14)) : mean;
                double squares = 0;
                for (int c = 9; c <= 13; ++c)
                    squares += (Y(u, c) - m) * (Y(u, c) - m);
                out << mean << Write(squares / (Error == Mistake::VarianceOverM ? 5 : 4), Cell2(u, 15));
            }
            break;
        case 3: {
            double largest = 0, sum = 0;
            for (int u = 1; u <= 11; ++u) {
                largest = std::max(largest, S2(u));
                sum += S2(u);
            }
            out << largest / sum;
            break;
        }
        case 4:
            for (int j = 1; j <= 8; ++j) {
                double sum = 0;
                for (int u = 1; u <= (j == 1 ? 11 : 8); ++u)
                    sum += X(u, j) * Mean(u);
                out << Write(sum / (j == 1 || Error == Mistake::BOver11 ? 11 : 8), Page4[j - 1]);
            }
            break;
        case 5: {
            double sum = 0;
            for (int u = 1; u <= 11; ++u)
                sum += S2(u) * (Error == Mistake::VarianceOverM ? 0.8 : 1);
            const double reproducibility = Write(sum / 11, Page5[0]);
            const double s2 = Same(reproducibility, Page5[0]);
            const double b0 = Write(s2 / 55, Page5[1]);
            const double bj = Write(s2 / (Error == Mistake::BjOver55 ? 55 : 40), Page5[2]);
            out << reproducibility << b0 << bj;
            for (int j = 1; j <= 8; ++j)
                out << Write(std::fabs(Num(Page4[j - 1])) / std::sqrt(j == 1 ? Same(b0, Page5[1]) : Same(bj, Page5[2])),
                             Page5[2 + j]);
            break;
        }
        case 6:
            out << Num(Page6[0]);
            for (int j = 1; j <= 8; ++j)
                out << Verdict(Num(Page5[2 + j]) > Num(Page6[0]), j == 1);
            break;
        case 8: {
            double squares = 0;
            for (int u = 1; u <= 11; ++u) {
                double y = 0;
                for (int j = 1; j <= 8; ++j)
                    if (Significant(j))
                        y += X(u, j) * Num(Page4[j - 1]);
                const double written = Write(y, Page8[u - 1]);
                const double d = Mean(u) - Same(written, Page8[u - 1]);
                squares += d * d;
                out << written;
            }
            out << Write(5 * squares / (11 - L()), Page8[11]);
            break;
        }
        case 9: out << 11 - L() << Num(Page9[Page9.size() - 1]); break;
        case 10: {
            const double F = Write(Num(Page8[11]) / Num(Page5[0]), Page8[12]);
            out << F << Verdict(Num(Page9[Page9.size() - 1]) > Same(F, Page8[12]), true);
            break;
        }
        default: break;
        }
        return out;
    }

private:
    const PageValue& Cell2(int u, int c) const { return Page2[(u - 1) * 15 + c - 1]; }
    double Y(int u, int c) const { return Num(Cell2(u, c)); }
    double X(int u, int j) const { return Num(Cell2(u, j)); }
    double Mean(int u) const { return Num(Cell2(u, 14)); }
    double S2(int u) const { return Num(Cell2(u, 15)); }
    bool Significant(int j) const { return Page6[j].ToText() == QStringLiteral("Значимый"); }
    int L() const
    {
        int n = 0;
        for (int j = 1; j <= 8; ++j)
            n += Significant(j);
        return n;
    }
    // What the student writes down for a value the page shows as page.
    double Write(double v, const PageValue& page) const
    {
        if (How != Carry::Rounded)
            return v;
        const double scale = std::pow(10.0, DecimalsOf(page));
        return std::round(v * scale) / scale;
    }
    // A number of the same step as the student goes on with it.
    double Same(double written, const PageValue& page) const { return How == Carry::PagesOnly ? Num(page) : written; }
    double Verdict(bool yes, bool flippable) const { return (Error == Mistake::VerdictFlipped && flippable) != yes ? 1 : 0; }

    TStepTable* const* T;
    Carry How;
    Mistake Error;
    PageValues Page2, Page4, Page5, Page6, Page8, Page9;
};

// All the shipped variants solved with the shipped tables.
class ShippedVariants : public ::testing::Test {
protected:
    void SetUp() override
    {
        Plan = ShippedTable(QStringLiteral("Матрица планирования"));
        Student = ShippedTable(QStringLiteral("Стьюдента"));
        Fisher = ShippedTable(QStringLiteral("Фишера"));
        Names = VariantFiles();
        ASSERT_GE(Names.size(), 24);
    }
    void Solve(const QString& file, Fx::Tables& t)
    {
        TTableBlock v;
        TableCsv::ReadFile(SourceDir() + QStringLiteral("/data/Варианты/") + file, v);
        t[1].ColCount = v.Cols;
        t[1].RowCount = v.Rows;
        for (int c = 1; c <= v.Cols; ++c)
            for (int r = 1; r <= v.Rows; ++r)
                t[1].Cells[c][r] = v.Values[c][r];
        ComputeAllSteps(t.T, Plan, Student, Fisher);
    }
    TTableBlock Plan, Student, Fisher;
    QStringList Names;
};

// "b12" → "b", "s²{b0}" → "s²{b}", "значимость b3" → "значимость".
QString Group(const QString& label)
{
    if (label.startsWith(QStringLiteral("s²{b")))
        return QStringLiteral("s²{b}");
    QString g = label.section(u' ', 0, 0);
    while (!g.isEmpty() && g.back().isDigit())
        g.chop(1);
    return g;
}

const int Steps[] = {2, 3, 4, 5, 6, 8, 9, 10};

} // namespace

TEST_F(ShippedVariants, RoundedNumbersCarriedOnAreRight)
{
    for (Carry carry : {Carry::Full, Carry::Rounded, Carry::PagesOnly}) {
        QMap<QString, int> wrong, all;
        QString first;
        for (const QString& file : Names) {
            Fx::Tables t;
            Solve(file, t);
            HandStudent student(t.T, carry);
            for (int step : Steps) {
                const TSelfCheckResult r = CheckSelfCheckValues(step, t.T, student.Step(step));
                const TSelfCheckGrid g = SelfCheckGrid(step, t.T);
                for (int i = 0; i < r.Right.size(); ++i) {
                    ++all[Group(g.Values[i].Label)];
                    wrong[Group(g.Values[i].Label)] += !r.Right[i];
                }
                if (!r.AllRight() && first.isEmpty())
                    first = file + QStringLiteral(", шаг %1: ").arg(step) + r.Explanation;
            }
        }
        QStringList counts;
        for (auto it = wrong.begin(); it != wrong.end(); ++it)
            if (it.value() > 0)
                counts << QStringLiteral("%1 %2/%3").arg(it.key()).arg(it.value()).arg(all[it.key()]);
        EXPECT_TRUE(counts.isEmpty()) << "carry " << int(carry) << ": " << counts.join(QStringLiteral(", ")).toStdString()
                                      << "\nfirst: " << first.toStdString();
    }
}

struct MistakeCase {
    Mistake Error;
    int Step;
    const char* FirstWrong; // the labels one of which must be the first wrong, "|"-separated
    const char* Why;
};

void PrintTo(const MistakeCase& k, std::ostream* os) { *os << k.Why; }

class ShippedMistakes : public ShippedVariants, public ::testing::WithParamInterface<MistakeCase> {};

// The same hand-working student with one classic mistake, in every variant.
// (A replicate variance over m is not among them: where all s²u are below
// 0,025, as in «Вариант 13», page 2's two decimals cannot tell s²u from 0.8·s²u.)
TEST_P(ShippedMistakes, StillWrongInEveryVariant)
{
    const MistakeCase k = GetParam();
    const QStringList labels = QString::fromUtf8(k.FirstWrong).split(u'|');
    for (const QString& file : Names) {
        Fx::Tables t;
        Solve(file, t);
        HandStudent student(t.T, Carry::Rounded, k.Error);
        const TSelfCheckResult r = CheckSelfCheckValues(k.Step, t.T, student.Step(k.Step));
        EXPECT_TRUE(labels.contains(r.Label)) << file.toStdString() << ": " << k.Why << "; first wrong «"
                                              << r.Label.toStdString() << "»";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Classic, ShippedMistakes,
    ::testing::Values(
        MistakeCase{Mistake::BOver11, 4, "b1|b2|b3|b12|b23|b13|b123", "b1 … b123 over 11 instead of 8"},
        MistakeCase{Mistake::BjOver55, 5, "s²{bj}", "s²{bj} = s²воспр / 55"},
        MistakeCase{Mistake::VarianceOverM, 5, "s²воспр", "s²воспр from variances over m"},
        MistakeCase{Mistake::VerdictFlipped, 6, "значимость b0", "b0 called not significant"},
        MistakeCase{Mistake::VerdictFlipped, 10, "вывод", "the verdict on adequacy flipped"}));
