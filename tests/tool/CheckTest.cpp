// kalmira-tool check: a solved work agrees, a changed result is found in the
// step that owns it, a malformed file is refused.
#include "SolveFixture.h"

#include <QRegularExpression>

namespace {

// Steps the check's summary names as differing ("Итог: расхождения в шагах 4, 6.").
QList<int> DifferingSteps(const QString& out)
{
    QList<int> steps;
    const QRegularExpression line(QStringLiteral("^Шаг\\s+(\\d+): РАСХОЖДЕНИЕ"), QRegularExpression::MultilineOption);
    auto it = line.globalMatch(out);
    while (it.hasNext())
        steps << it.next().captured(1).toInt();
    return steps;
}

} // namespace

TEST_F(ToolTest, SolvedWorkChecksClean)
{
    const QString path = Solve(QStringLiteral("Вариант 05"));
    ASSERT_FALSE(path.isEmpty());
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(r.Code, 0) << Show(r);
    EXPECT_TRUE(DifferingSteps(r.OutText()).isEmpty()) << Show(r);
    for (int step = 2; step <= 10; ++step)
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("Шаг %1: совпадает").arg(step, 2))) << step << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Вариант 05")));
}

// One stored result changed in the file, at its byte offset.
struct TTamper {
    const char* Label;
    int Table, Col, Row;
    double Delta;   // added to the stored value
    int Step;       // the one step the check must name
};

class CheckTamperTest : public ToolTest, public ::testing::WithParamInterface<TTamper> {};

TEST_P(CheckTamperTest, NamesTheStepThatOwnsTheCell)
{
    const TTamper& t = GetParam();
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    const double stored = w.Cell(t.Table, t.Col, t.Row);
    w.SetCell(t.Table, t.Col, t.Row, stored + t.Delta);
    WriteBytes(path, w.Bytes);

    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(r.Code, 1) << Show(r);
    EXPECT_EQ(DifferingSteps(r.OutText()), QList<int>{t.Step}) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("T%1(%2, %3)").arg(t.Table).arg(t.Col).arg(t.Row))) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("расхождения в шагах %1.").arg(t.Step))) << Show(r);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CheckTamperTest,
    ::testing::Values(TTamper{"CoefficientB1", 4, 0, 2, 0.001, 4},
                      TTamper{"RowMean", 2, 14, 3, 0.01, 2},
                      TTamper{"RowVariance", 2, 15, 11, 1e-6, 2},
                      TTamper{"CochranG", 3, 3, 0, 0.01, 3},
                      TTamper{"TValueOfB7", 5, 0, 8, 0.5, 5},
                      TTamper{"VarianceOfB0", 5, 2, 0, 1e-4, 5},
                      TTamper{"VarianceOfB1ToB7", 5, 0, 0, 1e-4, 5},
                      TTamper{"CriticalT", 6, 0, 0, 0.1, 6},
                      TTamper{"StudentCopy", 6, 2, 5, 1.0, 6},
                      TTamper{"SignificanceCount", 7, 0, 9, 1.0, 7},
                      TTamper{"Prediction", 8, 0, 11, 0.5, 8},
                      TTamper{"ResidualVariance", 8, 0, 0, 1e-3, 8},
                      TTamper{"FirstDegreesOfFreedom", 9, 24, 24, 1.0, 9},
                      TTamper{"CriticalF", 9, 0, 0, 0.01, 9},
                      // A cell step 2 cleared: nothing may stand beyond the table.
                      TTamper{"BeyondExperimentTable", 2, 30, 30, 1.0, 2}),
    [](const ::testing::TestParamInfo<TTamper>& i) { return std::string(i.param.Label); });

TEST_F(ToolTest, DifferenceBelowTheToleranceAgrees)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    const double b0 = w.Cell(4, 0, 1);
    w.SetCell(4, 0, 1, b0 * (1 + 1e-12));
    WriteBytes(path, w.Bytes);
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(r.Code, 0) << Show(r);
}

// A work saved on step 5 is checked up to step 5; later steps are not reached.
TEST_F(ToolTest, OnlyReachedStepsAreChecked)
{
    const QString path = Solve(QStringLiteral("Вариант 02"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    w.SetInt(4, 5);  // reached
    w.SetInt(8, 5);  // current
    w.SetCell(8, 0, 0, 12345.0); // a later step's cell is not looked at
    WriteBytes(path, w.Bytes);
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(r.Code, 0) << Show(r);
    for (int step = 6; step <= 10; ++step)
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("Шаг %1: не пройден").arg(step, 2))) << step << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Шаг  5: совпадает"))) << Show(r);
}

// The reference tables come from the data directory given: a Student table
// edited since the work was done shows in step 6.
TEST_F(ToolTest, EditedReferenceTableShowsInItsStep)
{
    const QString path = Solve(QStringLiteral("Вариант 04"));
    ASSERT_FALSE(path.isEmpty());
    const QString data = TmpPath(QStringLiteral("данные"));
    CopyDataSet(data);
    const QString student = data + QStringLiteral("/Таблицы/Стьюдента.tbl");
    QByteArray b = ReadBytes(student);
    const qint64 at = 8 + (2 * 26 + 9) * 8; // V(2, 9), not the critical cell
    double v;
    std::memcpy(&v, b.constData() + at, 8);
    v += 1;
    std::memcpy(b.data() + at, &v, 8);
    WriteBytes(student, b);

    const TToolOutput r = RunToolWith({QStringLiteral("check"), path, QStringLiteral("--data"), data});
    EXPECT_EQ(r.Code, 1) << Show(r);
    EXPECT_EQ(DifferingSteps(r.OutText()), QList<int>{6}) << Show(r);
}

// A variant whose variances are all 0 cannot pass step 3: a work that claims
// it did is reported, not crashed on.
TEST_F(ToolTest, StepThatCannotBeRecomputedIsReported)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 5; ++c)
            w.SetCell(1, c, r, 7.0);
    WriteBytes(path, w.Bytes);
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(r.Code, 1) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Ошибка: сумма дисперсий равна 0."))) << Show(r);
    EXPECT_TRUE(DifferingSteps(r.OutText()).contains(3)) << Show(r);
}

// Malformed or unreadable work files: exit 2 and a message, for check and dump.
struct TBadFile {
    const char* Label;
    QByteArray (*Make)(const QByteArray& good); // nullptr: no file at all
    const char* Message;
};

class BadWorkFileTest : public ToolTest, public ::testing::WithParamInterface<TBadFile> {};

TEST_P(BadWorkFileTest, CheckAndDumpExitTwoWithAMessage)
{
    const TBadFile& c = GetParam();
    const QString good = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(good.isEmpty());
    const QString path = TmpPath(QStringLiteral("плохой.раб"));
    if (c.Make)
        WriteBytes(path, c.Make(ReadBytes(good)));
    for (const char* command : {"check", "dump"}) {
        const TToolOutput r = RunToolWith({QString::fromUtf8(command), path});
        EXPECT_EQ(r.Code, 2) << command << Show(r);
        EXPECT_TRUE(r.Out.isEmpty()) << command << Show(r);
        EXPECT_TRUE(r.ErrText().startsWith(QStringLiteral("kalmira-tool: "))) << command << Show(r);
        EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.Message))) << command << Show(r);
    }
}

namespace {
QByteArray WithInt(QByteArray b, qint64 at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
    return b;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, BadWorkFileTest,
    ::testing::Values(
        TBadFile{"Missing", nullptr, "Нет файла работы"},
        TBadFile{"Empty", [](const QByteArray&) { return QByteArray(); }, "повреждён"},
        TBadFile{"HeaderOnly", [](const QByteArray& g) { return g.left(16); }, "повреждён"},
        TBadFile{"Truncated", [](const QByteArray& g) { return g.left(g.size() - 1); }, "повреждён"},
        TBadFile{"NameBeyondFile", [](const QByteArray& g) { return WithInt(g, 12, 1 << 30); }, "повреждён"},
        TBadFile{"NegativeNameLength", [](const QByteArray& g) { return WithInt(g, 12, -5); }, "повреждён"},
        TBadFile{"StepCountAboveTen", [](const QByteArray& g) { return WithInt(g, 0, 11); }, "повреждён"},
        TBadFile{"TableCountsTooLarge",
                 [](const QByteArray& g) { return WithInt(g, 16 + qFromLittleEndian<qint32>(g.constData() + 12) + 4 * 20816, 99); },
                 "повреждён"}),
    [](const ::testing::TestParamInfo<TBadFile>& i) { return std::string(i.param.Label); });

TEST_F(ToolTest, DirectoryInsteadOfAWorkFileIsRefused)
{
    const TToolOutput r = RunToolWith({QStringLiteral("check"), Tmp.path()});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_FALSE(r.Err.isEmpty());
}

// Step 1 is the source of the recomputation; check only notes whether it still
// matches the store's variant of that name.
TEST_F(ToolTest, VariantDifferingFromTheStoreIsNotedWithoutFailing)
{
    const QString path = Solve(QStringLiteral("Вариант 06"));
    ASSERT_FALSE(path.isEmpty());
    const TToolOutput same = RunToolWith({QStringLiteral("check"), path});
    EXPECT_EQ(same.Code, 0) << Show(same);
    EXPECT_TRUE(same.OutText().contains(QStringLiteral("совпадает с вариантом в хранилище"))) << Show(same);

    const QString data = TmpPath(QStringLiteral("данные"));
    CopyDataSet(data);
    const QString variant = data + QStringLiteral("/Варианты/Вариант 06.var");
    QByteArray b = ReadBytes(variant);
    const double v = 99.5;
    std::memcpy(b.data() + 8 + (3 * 26 + 4) * 8, &v, 8); // V(3, 4)
    WriteBytes(variant, b);
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path, QStringLiteral("--data"), data});
    EXPECT_EQ(r.Code, 0) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("отличается от варианта с этим названием в хранилище"))) << Show(r);
}

// One work with its self-check: who did it and how the entries went, under
// the work's line; a damaged record is named without failing the numbers.
TEST_F(ToolTest, SingleWorkShowsItsSelfCheck)
{
    const QString path = Solve(QStringLiteral("Вариант 02"));
    ASSERT_FALSE(path.isEmpty());
    const QByteArray plain = ReadBytes(path);
    TSelfCheckRecord record;
    record.Student = QStringLiteral("Петрова А. В.");
    record.Group = QStringLiteral("ХТ-21");
    record.Steps.insert(2, {1, true, false, true, {}});
    record.Steps.insert(3, {2, false, false, true, {}});
    record.Steps.insert(4, {3, false, true, true, {}});
    AddSelfCheckRecord(path, record);
    const QByteArray whole = ReadBytes(path);

    struct TCase {
        const char* Label;
        QByteArray Bytes;
        const char* Line; // the line under the work's heading
    };
    const TCase cases[] = {
        {"record", whole, "Студент: Петрова А. В., группа: ХТ-21; самопроверка: 1 из 3 с первой попытки, ответов показано 1."},
        {"damaged", whole.chopped(1), "Запись самопроверки повреждена: запись обрывается, не дойдя до конца."},
        {"stray byte", plain + QByteArray("x"), "Запись самопроверки повреждена: запись короче своего заголовка."},
    };
    for (const TCase& c : cases) {
        WriteBytes(path, c.Bytes);
        const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
        EXPECT_EQ(r.Code, 0) << c.Label << Show(r);
        const QStringList lines = r.OutText().split(u'\n');
        ASSERT_GE(lines.size(), 3) << c.Label << Show(r);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Работа «"))) << c.Label << Show(r);
        EXPECT_EQ(lines[1], QString::fromUtf8(c.Line)) << c.Label << Show(r);
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Шаг  1: "))) << c.Label << Show(r);
    }
    // Without a record nothing is added.
    WriteBytes(path, plain);
    const TToolOutput r = RunToolWith({QStringLiteral("check"), path});
    EXPECT_TRUE(r.OutText().split(u'\n').value(1).startsWith(QStringLiteral("Шаг  1: "))) << Show(r);
    EXPECT_FALSE(r.OutText().contains(QStringLiteral("самопровер"))) << Show(r);
}
