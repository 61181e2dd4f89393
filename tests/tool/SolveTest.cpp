// kalmira-tool solve: the work file it writes, the answer key of every shipped
// variant, the result pages, and its refusals.
#include "SolveFixture.h"
#include "core/pages/PageText.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <cmath>

namespace {

struct TOutcome {
    QString Variant;
    int L = 0;
    double F = 0;
    double Fc = 0;
    bool Adequate = false;
};

// The outcome of every shipped variant as pinned when it was made.
QList<TOutcome> Outcomes()
{
    QList<TOutcome> list;
    const QString text = QString::fromUtf8(ReadBytes(SourceDir() + QStringLiteral("/tests/tool/variant_outcomes.csv")));
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() != 5)
            continue;
        list.append({f[0], f[1].toInt(), f[2].toDouble(), f[3].toDouble(), f[4] == QLatin1String("1")});
    }
    return list;
}

} // namespace

TEST_F(ToolTest, SolvedWorkIsCompleteAtStepTenWithTheVariantAsChosen)
{
    const QString path = Solve(QStringLiteral("Вариант 01"));
    ASSERT_FALSE(path.isEmpty());
    TWorkBytes w{ReadBytes(path)};
    const QByteArray name = ToCp1251(QStringLiteral("Вариант 01"));
    ASSERT_EQ(w.Bytes.size(), 16 + name.size() + 10 * 20816);
    EXPECT_EQ(w.Int(0), 10);  // step count
    EXPECT_EQ(w.Int(4), 10);  // reached
    EXPECT_EQ(w.Int(8), 10);  // current
    EXPECT_EQ(w.NameLength(), name.size());
    EXPECT_EQ(w.Bytes.mid(16, name.size()), name);

    // Step 1 holds the variant's used region and zeros everywhere else.
    const auto csv = ReadCsvRows(VariantCsv(QStringLiteral("Вариант 01")));
    ASSERT_EQ(csv.size(), 11u);
    EXPECT_EQ(w.Cols(1), 5);
    EXPECT_EQ(w.Rows(1), 11);
    for (int c = 0; c < 51; ++c)
        for (int r = 0; r < 51; ++r) {
            const bool used = c >= 1 && c <= 5 && r >= 1 && r <= 11;
            const double expected = used ? csv[size_t(r - 1)][size_t(c - 1)] : 0.0;
            ASSERT_EQ(w.Cell(1, c, r), expected) << c << "," << r;
        }

    // Step 3's counts are the Cochran table's, as its page sets them.
    const auto cochran = ReadCsvRows(SourceDir() + QStringLiteral("/data/Таблицы/Кохрена.csv"));
    EXPECT_EQ(w.Rows(3), int(cochran.size()));
    EXPECT_EQ(w.Cols(3), int(cochran.front().size()));
    // Steps 6 and 9 copy the Student and Fisher tables; table 10 stays empty.
    const auto student = ReadCsvRows(SourceDir() + QStringLiteral("/data/Таблицы/Стьюдента.csv"));
    EXPECT_EQ(w.Cols(6), int(student.front().size()));
    EXPECT_EQ(w.Cell(6, 0, 0), student[13][2]); // V(3, 14)
    EXPECT_EQ(w.Cols(10), 0);
    EXPECT_EQ(w.Rows(10), 0);
    EXPECT_EQ(w.Cell(10, 0, 0), 0.0);
}

// Every shipped variant's answer key against the outcome pinned when the
// variants were made: significant terms, Fisher's ratio, critical F and the
// verdict; and every key passes the check.
TEST_F(ToolTest, EveryShippedVariantSolvesToItsKnownOutcome)
{
    const QList<TOutcome> outcomes = Outcomes();
    ASSERT_EQ(outcomes.size(), ShippedVariants().size());
    ASSERT_GE(outcomes.size(), 24);
    for (const TOutcome& o : outcomes) {
        SCOPED_TRACE(o.Variant.toStdString());
        const QString path = Solve(o.Variant);
        ASSERT_FALSE(path.isEmpty());
        const TWorkBytes w{ReadBytes(path)};
        EXPECT_EQ(w.Cell(7, 0, 9), double(o.L));
        const double F = w.Cell(8, 0, 0) / w.Cell(5, 1, 0);
        EXPECT_NEAR(F, o.F, 5e-6 * std::max(1.0, o.F));
        EXPECT_NEAR(w.Cell(9, 0, 0), o.Fc, 5e-5);
        EXPECT_EQ(w.Cell(9, 24, 24), double(11 - o.L));
        EXPECT_EQ(w.Cell(9, 0, 0) > F, o.Adequate);

        const TToolOutput check = RunToolWith({QStringLiteral("check"), path});
        EXPECT_EQ(check.Code, 0) << Show(check);
    }
}

TEST_F(ToolTest, PagesAreTheTenResultPagesAndTheEffectsPageFilledCompletely)
{
    const QString pages = TmpPath(QStringLiteral("ключ"));
    const QString work = Solve(QStringLiteral("Вариант 08"), {QStringLiteral("--pages"), pages});
    ASSERT_FALSE(work.isEmpty());
    const QStringList files = QDir(pages).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 11) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files[10], QStringLiteral("11 Анализ эффектов.htm"));
    // Named by step number and the task's name from the settings file.
    QStringList ini = FromCp1251(ReadBytes(BinDir() + QStringLiteral("/kalmira.ini"))).split(QLatin1Char('\n'));
    for (QString& line : ini)
        line = line.trimmed();
    for (int n = 1; n <= 10; ++n) {
        const QString& f = files[n - 1];
        EXPECT_TRUE(f.startsWith(QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0')))) << f.toStdString();
        const QString task = f.mid(3).chopped(4);
        EXPECT_TRUE(ini.contains(QStringLiteral("Задача №%1=%2").arg(n).arg(task))) << f.toStdString();
    }
    for (const QString& f : files) {
        const QByteArray bytes = ReadBytes(pages + QLatin1Char('/') + f);
        EXPECT_FALSE(bytes.contains("~!VAL")) << f.toStdString() << ": a marker left unfilled";
        EXPECT_TRUE(bytes.contains("windows-1251")) << f.toStdString();
    }
    // Variant 08 is not adequate; its verdict page says so and leads on to the effects page.
    const QString verdict = FromCp1251(ReadBytes(pages + QLatin1Char('/') + files[9]));
    EXPECT_TRUE(verdict.contains(QStringLiteral("Нуль-гипотеза отвергается"))) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains(QStringLiteral("<a href=\"kalmira:effects\">")));
    const QString effects = FromCp1251(ReadBytes(pages + QLatin1Char('/') + files[10]));
    EXPECT_TRUE(effects.contains(QStringLiteral("Анализ эффектов факторов")));
    // Page 1 names the variant and lists its 55 measurements.
    const QString first = FromCp1251(ReadBytes(pages + QLatin1Char('/') + files[0]));
    EXPECT_TRUE(first.contains(QStringLiteral("Вариант 08")));
    EXPECT_EQ(first.count(QRegularExpression(QStringLiteral("<td>[0-9]+[.,]?[0-9]*</td>"))), 55 + 5);
}

// The numbers a page shows a reader, in order, with "." for the decimal
// separator and "-" for the minus sign whatever the page wrote.
QStringList ShownNumbers(const QByteArray& page)
{
    const QString text = QTextDocumentFragment::fromHtml(DecodePageBytes(page)).toPlainText();
    static const QRegularExpression number(QStringLiteral("[-\u2212]?\\d+(?:[.,]\\d+)?"));
    QStringList out;
    for (auto it = number.globalMatch(text); it.hasNext();)
        out << it.next().captured().replace(QChar(0x2212), QLatin1Char('-')).replace(QLatin1Char(','), QLatin1Char('.'));
    return out;
}

// The texts of the result pages may change, the values they show may not:
// every value the pages of Вариант 08 show is pinned in page_values.txt, in
// page order, and must appear in the page in that order.
TEST_F(ToolTest, ResultPagesShowThePinnedValues)
{
    const QString pages = TmpPath(QStringLiteral("значения"));
    ASSERT_FALSE(Solve(QStringLiteral("Вариант 08"), {QStringLiteral("--pages"), pages}).isEmpty());
    const QStringList files = QDir(pages).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 11);
    int checked = 0;
    const QString pinned = QString::fromUtf8(ReadBytes(SourceDir() + QStringLiteral("/tests/tool/page_values.txt")));
    for (const QString& line : pinned.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        QStringList values = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int page = values.takeFirst().toInt();
        ASSERT_TRUE(page >= 1 && page <= 11) << line.toStdString();
        SCOPED_TRACE(files[page - 1].toStdString());
        const QStringList shown = ShownNumbers(ReadBytes(pages + QLatin1Char('/') + files[page - 1]));
        qsizetype at = 0;
        for (int i = 0; i < values.size(); ++i) {
            const qsizetype found = shown.indexOf(values[i], at);
            ASSERT_GE(found, 0) << "value " << i + 1 << " (" << values[i].toStdString() << ") not shown after "
                                << shown.mid(std::max<qsizetype>(0, at - 3), 6).join(QLatin1Char(' ')).toStdString();
            at = found + 1;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 11);
}

// The data directory belongs to the program: solving reads it and writes
// nothing there, neither the settings file nor "Temp.htm".
TEST_F(ToolTest, SolvingLeavesTheDataDirectoryUntouched)
{
    const QString data = TmpPath(QStringLiteral("данные"));
    CopyDataSet(data);
    const auto before = Snapshot(data);
    ASSERT_TRUE(before.contains(QStringLiteral("kalmira.ini")));
    const QString out = TmpPath(QStringLiteral("работа.раб"));
    const TToolOutput r = RunToolWith({QStringLiteral("solve"), QStringLiteral("Вариант 03"), QStringLiteral("--data"), data,
                                QStringLiteral("--out"), out, QStringLiteral("--pages"), TmpPath(QStringLiteral("стр"))});
    ASSERT_EQ(r.Code, 0) << Show(r);
    EXPECT_TRUE(QFileInfo(out).isFile());
    EXPECT_EQ(Snapshot(data), before);
}

// The default output is the variant's name with ".раб" in the current directory.
TEST_F(ToolTest, DefaultOutputIsNamedAfterTheVariant)
{
    QProcess p;
    p.setWorkingDirectory(Tmp.path());
    p.start(ToolPath(), {QStringLiteral("solve"), QStringLiteral("Вариант 02")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(TmpPath(QStringLiteral("Вариант 02.раб"))).isFile());
}

// Refusals: a message on standard error, exit 2 and no work file.
struct TSolveRefusal {
    const char* Label;
    QStringList Args;                  // after "solve"; OUT is the output path
    void (*Prepare)(const QString& data) = nullptr; // edits a copy of the data set
    const char* Message;               // part of the message
};

class SolveRefusalTest : public ToolTest, public ::testing::WithParamInterface<TSolveRefusal> {};

TEST_P(SolveRefusalTest, ExitsTwoWithAMessageAndWritesNothing)
{
    const TSolveRefusal& c = GetParam();
    const QString data = TmpPath(QStringLiteral("данные"));
    CopyDataSet(data);
    if (c.Prepare)
        c.Prepare(data);
    const QString out = TmpPath(QStringLiteral("out.раб"));
    QStringList args{QStringLiteral("solve")};
    for (const QString& a : c.Args)
        args << (a == QLatin1String("OUT") ? out : a == QLatin1String("DATA") ? data : a);
    const TToolOutput r = RunToolWith(args);
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.Message))) << Show(r);
    EXPECT_FALSE(QFileInfo::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveRefusalTest,
    ::testing::Values(
        TSolveRefusal{"NoVariant", {"--data", "DATA", "--out", "OUT"}, nullptr, "одно название варианта"},
        TSolveRefusal{"UnknownVariant", {"Вариант 99", "--data", "DATA", "--out", "OUT"}, nullptr, "нет варианта «Вариант 99»"},
        TSolveRefusal{"NameLeavesStore", {"../Таблицы/Фишера", "--data", "DATA", "--out", "OUT"}, nullptr, "Недопустимое название варианта"},
        TSolveRefusal{"UnknownOption", {"Вариант 01", "--bogus", "1", "--out", "OUT"}, nullptr, "неизвестный параметр «--bogus»"},
        TSolveRefusal{"OptionWithoutValue", {"Вариант 01", "--out"}, nullptr, "нужно указать значение"},
        TSolveRefusal{"NoDataDir", {"Вариант 01", "--data", "DATA/нет", "--out", "OUT"}, nullptr, "Нет каталога данных"},
        TSolveRefusal{"NoSettingsFile", {"Вариант 01", "--data", "DATA", "--out", "OUT"},
                      [](const QString& d) { QFile::remove(d + QStringLiteral("/kalmira.ini")); }, "нет файла настроек"},
        TSolveRefusal{"MissingReferenceTable", {"Вариант 01", "--data", "DATA", "--out", "OUT"},
                      [](const QString& d) { QFile::remove(d + QStringLiteral("/Таблицы/Стьюдента.tbl")); }, "нет таблицы «Стьюдента»"},
        TSolveRefusal{"TruncatedReferenceTable", {"Вариант 01", "--data", "DATA", "--out", "OUT"},
                      [](const QString& d) {
                          const QString p = d + QStringLiteral("/Таблицы/Фишера.tbl");
                          WriteBytes(p, ReadBytes(p).left(100));
                      }, "Фишера"},
        TSolveRefusal{"MalformedVariant", {"Вариант 01", "--data", "DATA", "--out", "OUT"},
                      [](const QString& d) {
                          const QString p = d + QStringLiteral("/Варианты/Вариант 01.var");
                          QByteArray b = ReadBytes(p);
                          qToLittleEndian<qint32>(400, b.data()); // 400 columns
                          WriteBytes(p, b);
                      }, "Вариант 01"},
        TSolveRefusal{"VariantOfWrongSize", {"Вариант 01", "--data", "DATA", "--out", "OUT"},
                      [](const QString& d) {
                          const QString p = d + QStringLiteral("/Варианты/Вариант 01.var");
                          QByteArray b = ReadBytes(p);
                          qToLittleEndian<qint32>(4, b.data()); // 4 replicates
                          WriteBytes(p, b);
                      }, "вариант должен иметь размер 5 × 11"},
        TSolveRefusal{"OutputDirMissing", {"Вариант 01", "--data", "DATA", "--out", "DATA/нет/out.раб"}, nullptr, "Нет каталога"}),
    [](const ::testing::TestParamInfo<TSolveRefusal>& i) { return std::string(i.param.Label); });

// Every subcommand explains itself.
class ToolHelpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolHelpTest, HelpGoesToStandardOutputAndExitsZero)
{
    const QString command = QString::fromUtf8(GetParam());
    for (const char* flag : {"--help", "-h"}) {
        const TToolOutput r = RunToolWith({command, QString::fromUtf8(flag)});
        EXPECT_EQ(r.Code, 0) << Show(r);
        EXPECT_TRUE(r.Err.isEmpty()) << Show(r);
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("Использование:"))) << Show(r);
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("kalmira-tool ") + command)) << Show(r);
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("Коды завершения"))) << Show(r);
    }
    const TToolOutput overview = RunToolWith({QStringLiteral("--help")});
    EXPECT_EQ(overview.Code, 0);
    EXPECT_TRUE(overview.OutText().contains(QStringLiteral("  ") + command + QLatin1Char(' '))) << Show(overview);
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolHelpTest, ::testing::Values("solve", "check", "dump"));
