#include "ExperimentFixtures.h"
#include "core/pages/PageText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Experiment;

// A whole variant against a computation written here from the textbook
// formulas: least squares on the eight two-level runs, the coefficient
// variances from (X'X)^-1, t and F per single measurement.
namespace {

// Solves the normal equations X'X b = X'y by Gaussian elimination with pivoting.
std::vector<long double> LeastSquares(const std::vector<std::vector<long double>>& X, const std::vector<long double>& y)
{
    const size_t n = X[0].size();
    std::vector<std::vector<long double>> A(n, std::vector<long double>(n + 1, 0));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j)
            for (size_t k = 0; k < X.size(); ++k)
                A[i][j] += X[k][i] * X[k][j];
        for (size_t k = 0; k < X.size(); ++k)
            A[i][n] += X[k][i] * y[k];
    }
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t i = col + 1; i < n; ++i)
            if (std::fabs(double(A[i][col])) > std::fabs(double(A[pivot][col])))
                pivot = i;
        std::swap(A[col], A[pivot]);
        for (size_t i = 0; i < n; ++i) {
            if (i == col)
                continue;
            const long double f = A[i][col] / A[col][col];
            for (size_t j = col; j <= n; ++j)
                A[i][j] -= f * A[col][j];
        }
    }
    std::vector<long double> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = A[i][n] / A[i][i];
    return b;
}

} // namespace

TEST(FullVariant, EveryStepAgreesWithAnIndependentComputation)
{
    const TStepTable variant = Fx::Variant(Fx::Response);
    TTableBlock student = Fx::Block(5, 20);
    student.Values[3][14] = 2.015;
    const TTableBlock fisher = Fx::FisherTable();

    Fx::Tables t;
    t[1] = variant;
    ComputeAllSteps(t.T, Fx::PlanMatrix(), student, fisher);

    // Replicate means and variances.
    long double mean[12], var[12];
    for (int r = 1; r <= 11; ++r) {
        long double s = 0;
        for (int u = 1; u <= 5; ++u)
            s += Fx::Response(r, u);
        mean[r] = s / 5;
        long double q = 0;
        for (int u = 1; u <= 5; ++u)
            q += (Fx::Response(r, u) - mean[r]) * (Fx::Response(r, u) - mean[r]);
        var[r] = q / 4;
        EXPECT_NEAR(t[2].Cells[14][r], double(mean[r]), 1e-12) << r;
        EXPECT_NEAR(t[2].Cells[15][r], double(var[r]), 1e-12) << r;
    }

    // Cochran.
    long double sumVar = 0, maxVar = 0;
    for (int r = 1; r <= 11; ++r) {
        sumVar += var[r];
        maxVar = std::max(maxVar, var[r]);
    }
    EXPECT_NEAR(t[3].Cells[1][0], double(maxVar), 1e-12);
    EXPECT_NEAR(t[3].Cells[2][0], double(sumVar), 1e-12);
    EXPECT_NEAR(t[3].Cells[3][0], double(maxVar / sumVar), 1e-12);

    // Coefficients: b0 the mean of all means, b1..b7 by least squares on runs 1..8.
    std::vector<std::vector<long double>> X;
    std::vector<long double> y;
    for (int r = 1; r <= 8; ++r) {
        const long double x1 = Fx::Level(r, 1), x2 = Fx::Level(r, 2), x3 = Fx::Level(r, 3);
        X.push_back({1, x1, x2, x3, x1 * x2, x2 * x3, x1 * x3, x1 * x2 * x3});
        y.push_back(mean[r]);
    }
    std::vector<long double> b = LeastSquares(X, y);
    long double allMeans = 0;
    for (int r = 1; r <= 11; ++r)
        allMeans += mean[r];
    b[0] = allMeans / 11;
    for (int j = 1; j <= 8; ++j)
        EXPECT_NEAR(t[4].Cells[0][j], double(b[j - 1]), 1e-12) << "b" << j - 1;

    // Student. A run mean of m = 5 replicates has variance s2 / 5. The least
    // squares b1..b7 have variance (s2 / 5) (X'X)^-1_jj over the eight runs,
    // where X'X = 8 I; b0, the mean of eleven run means, has (s2 / 5) / 11.
    const long double sRep = sumVar / 11;
    std::vector<std::vector<long double>> xtx(8, std::vector<long double>(8, 0));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int r = 0; r < 8; ++r)
                xtx[i][j] += X[r][i] * X[r][j];
    long double varB[8];
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(double(xtx[i][j]), i == j ? 8.0 : 0.0) << "orthogonal plan";
        varB[j] = j == 0 ? sRep / 5 / 11 : sRep / 5 / xtx[j][j];
    }
    EXPECT_NEAR(t[5].Cells[1][0], double(sRep), 1e-12);
    EXPECT_NEAR(t[5].Cells[0][0], double(varB[1]), 1e-12);
    EXPECT_NEAR(t[5].Cells[2][0], double(varB[0]), 1e-12);
    int L = 0;
    bool significant[8];
    for (int j = 0; j < 8; ++j) {
        const long double tj = std::fabs(double(b[j])) / std::sqrt(double(varB[j]));
        EXPECT_NEAR(t[5].Cells[0][j + 1] / double(tj), 1.0, 1e-12) << "t" << j;
        ASSERT_GT(std::fabs(double(tj) - 2.015), 0.05) << "fixture too close to the critical t";
        significant[j] = tj > 2.015;
        L += significant[j];
        EXPECT_EQ(t[7].Cells[0][j + 1], significant[j] ? 1.0 : 0.0) << j;
    }
    ASSERT_GT(L, 0);
    ASSERT_LT(L, 8); // the fixture has both kinds of coefficient
    EXPECT_EQ(t[6].Cells[0][0], 2.015);
    EXPECT_EQ(t[7].Cells[0][9], L);

    // Predictions and the residual variance.
    long double residual = 0;
    for (int r = 1; r <= 11; ++r) {
        const long double x1 = Fx::Level(r, 1), x2 = Fx::Level(r, 2), x3 = Fx::Level(r, 3);
        const long double x[8] = {1, x1, x2, x3, x1 * x2, x2 * x3, x1 * x3, x1 * x2 * x3};
        long double yHat = 0;
        for (int j = 0; j < 8; ++j)
            if (significant[j])
                yHat += b[j] * x[j];
        EXPECT_NEAR(t[8].Cells[0][r], double(yHat), 1e-12) << r;
        residual += (mean[r] - yHat) * (mean[r] - yHat);
    }
    // The run means scatter with s2 / 5: per single measurement the adequacy
    // variance is 5 times their residual sum of squares over 11 - L.
    residual = 5 * residual / (11 - L);
    EXPECT_NEAR(t[8].Cells[0][0], double(residual), 1e-12);

    // Fisher: the critical F for f1 = 11 - L and f2 = 44.
    const double Fc = Fx::FisherCritical44(11 - L);
    EXPECT_EQ(t[9].Cells[24][24], 11 - L);
    EXPECT_EQ(t[9].Cells[0][0], Fc);
    const long double F = residual / sRep;
    const PageValues verdict = VerdictValues(t[5], t[8], t[9]);
    const bool accepted = Fc > F;
    EXPECT_EQ(verdict[0].ToText(),
              FixedText(double(F), 4) + (accepted ? QStringLiteral(" < Fкр = ") : QStringLiteral(" ≥ Fкр = ")) + FixedText(Fc, 4));
    EXPECT_TRUE(verdict[1].ToText().startsWith(accepted ? QStringLiteral("Нуль-гипотеза принимается")
                                                        : QStringLiteral("Нуль-гипотеза отвергается")));
    EXPECT_EQ(PredictionValues(t[5], t[8])[12].ToText(), FixedText(double(F), 4));
}
