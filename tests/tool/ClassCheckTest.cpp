// kalmira-tool check over a whole class: one line per work, the CSV for a
// spreadsheet, the exit code, and files that are not works at all.
#include "SolveFixture.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// A CSV file as a spreadsheet reads it: RFC 4180 fields, CRLF or LF rows.
QList<QStringList> ParseCsv(const QString& text)
{
    // Finished rows, the row being filled and the field being filled. A comma closes the field, a
    // line end closes both field and row, and inside quotes neither has that effect.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote: "a""b" reads as a"b.
            // This has to be tested before the closing quote below, or the field would end at the
            // first of the pair.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += ch;
                ++i;
            } else if (ch == u'"') {
                // Only leaves the quoted state; the field itself is closed by the comma or line
                // end that follows.
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\n' || ch == u'\r') {
            // Takes CR and LF as one row end. Without the skip the LF would close a second row
            // holding a single empty field.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += ch;
        }
    }
    // Keeps a last row that has no line end. After a final line end both are empty, so no extra
    // row appears and the row counts in the tests stay exact.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// The line of the class table that names file.
QString LineOf(const QString& out, const QString& file)
{
    // The space after the name makes the match end where the file column ends, so a longer name
    // with the same beginning is not taken. With no match the result is empty, and the callers'
    // contains and endsWith checks then fail.
    for (const QString& line : out.split(u'\n'))
        if (line.startsWith(file + u' '))
            return line;
    return {};
}

// Builds a directory of works from solved variants, which the tests then damage or alter before
// running the tool on it. Files are changed by byte offset through TWorkBytes, so what the tool
// reads is exactly what the test wrote.
class ClassCheckTest : public ToolTest {
protected:
    // A solved work of variant copied into the class directory as name.
    void Hand(const QString& variant, const QString& name)
    {
        const QString solved = Solve(variant);
        // An ASSERT returns from this helper only, not from the test that called it; the test goes
        // on with the failure recorded.
        ASSERT_FALSE(solved.isEmpty());
        QDir().mkpath(ClassDir());
        // QFile::copy does not overwrite, so a name can be handed in only once per directory.
        ASSERT_TRUE(QFile::copy(solved, ClassDir() + u'/' + name));
    }
    // The same, with one stored cell changed by delta.
    double HandTampered(const QString& variant, const QString& name, int table, int c, int r, double delta)
    {
        // Returns the value before the change, so the caller can predict both numbers of the
        // report: the stored one is the returned value plus delta, the recomputed one the returned
        // value itself.
        Hand(variant, name);
        TWorkBytes w{ReadBytes(ClassDir() + u'/' + name)};
        const double was = w.Cell(table, c, r);
        w.SetCell(table, c, r, was + delta);
        WriteBytes(ClassDir() + u'/' + name, w.Bytes);
        return was;
    }
    QString ClassDir() const { return TmpPath(QStringLiteral("группа")); }
};

TEST_F(ClassCheckTest, DirectoryOfRightWrongTruncatedAndForeignFiles)
{
    Hand(QStringLiteral("Вариант 01"), QStringLiteral("Иванов.раб"));
    Hand(QStringLiteral("Вариант 02"), QStringLiteral("Петрова.раб"));
    const double b1 = HandTampered(QStringLiteral("Вариант 03"), QStringLiteral("Сидоров.раб"), 4, 0, 2, 0.25);
    const QByteArray good = ReadBytes(ClassDir() + QStringLiteral("/Иванов.раб"));
    WriteBytes(ClassDir() + QStringLiteral("/Обрезанный.раб"), good.left(good.size() / 2));
    WriteBytes(ClassDir() + QStringLiteral("/Реферат.раб"), "Это не работа, а текст.\n");
    WriteBytes(ClassDir() + QStringLiteral("/заметки.txt"), "не работа и не *.раб");
    // A name length that would have the reader take a gigabyte.
    {
        TWorkBytes big{good};
        // Offset 12 holds the length of the variant name, here set to 1073741824. The padding
        // below makes the file longer than a real work, and the tool has to answer that it is too
        // large, not merely damaged.
        big.SetInt(12, 1 << 30);
        big.Bytes += QByteArray(64 * 1024, 'x');
        WriteBytes(ClassDir() + QStringLiteral("/Огромный.раб"), big.Bytes);
    }
    QDir().mkpath(ClassDir() + QStringLiteral("/архив.раб")); // a directory, not a work

    const QString csvPath = TmpPath(QStringLiteral("итог.csv"));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir(), QStringLiteral("--csv"), csvPath});
    // The directory holds both a differing work and unreadable ones; unreadable outranks
    // differing, so the code is 2 and not 1.
    EXPECT_EQ(r.Code, 2) << Show(r);
    const QString out = r.OutText();
    const QString dir = QDir::toNativeSeparators(ClassDir()) + QDir::separator();

    // One line per *.раб file, in name order, then the summary.
    const QStringList lines = out.trimmed().split(u'\n');
    // The heading, six works and the summary. The text file and the directory named like a work
    // add no line.
    ASSERT_EQ(lines.size(), 1 + 6 + 1) << Show(r);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Файл"))) << Show(r);
    const QStringList order = {QStringLiteral("Иванов.раб"), QStringLiteral("Обрезанный.раб"), QStringLiteral("Огромный.раб"),
                               QStringLiteral("Петрова.раб"),
                               QStringLiteral("Реферат.раб"), QStringLiteral("Сидоров.раб")};
    for (int i = 0; i < order.size(); ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(dir + order[i])) << i << Show(r);
    EXPECT_FALSE(out.contains(QStringLiteral("заметки"))) << Show(r);
    EXPECT_FALSE(out.contains(QStringLiteral("архив"))) << Show(r);

    const QString right = LineOf(out, dir + QStringLiteral("Иванов.раб"));
    EXPECT_TRUE(right.contains(QStringLiteral("Вариант 01"))) << right.toStdString();
    EXPECT_TRUE(right.contains(QStringLiteral("10 из 10"))) << right.toStdString();
    EXPECT_TRUE(right.endsWith(QStringLiteral("верно"))) << right.toStdString();

    const QString wrong = LineOf(out, dir + QStringLiteral("Сидоров.раб"));
    EXPECT_TRUE(wrong.contains(QStringLiteral("Вариант 03"))) << wrong.toStdString();
    // The parentheses of T4(0, 2) are escaped to match literally, while the two groups capture the
    // stored and the recomputed number. The $ requires the second number to end the line.
    const QRegularExpression cell(QStringLiteral("шаг 4: T4\\(0, 2\\): в работе ([-0-9.e]+), при пересчёте ([-0-9.e]+)$"));
    const QRegularExpressionMatch m = cell.match(wrong);
    ASSERT_TRUE(m.hasMatch()) << wrong.toStdString();
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place, so the tool has to print nearly all
    // digits of a double; a value rounded for display would fail here.
    EXPECT_DOUBLE_EQ(m.captured(1).toDouble(), b1 + 0.25);
    EXPECT_DOUBLE_EQ(m.captured(2).toDouble(), b1);

    EXPECT_TRUE(LineOf(out, dir + QStringLiteral("Обрезанный.раб")).contains(QStringLiteral("не читается: ")));
    EXPECT_TRUE(LineOf(out, dir + QStringLiteral("Обрезанный.раб")).contains(QStringLiteral("повреждён")));
    EXPECT_TRUE(LineOf(out, dir + QStringLiteral("Реферат.раб")).contains(QStringLiteral("не читается: ")));
    EXPECT_TRUE(LineOf(out, dir + QStringLiteral("Огромный.раб")).contains(QStringLiteral("слишком велик")));
    // The three groups add up to the total: 2 + 1 + 3 = 6.
    EXPECT_EQ(lines.last(), QStringLiteral("Итог: проверено работ: 6; верно: 2, с расхождениями: 1, не читаются: 3."));

    // The CSV holds the same table, UTF-8 with a byte-order mark.
    const QByteArray bytes = ReadBytes(csvPath);
    // The mark takes three bytes, which mid(3) drops before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(bytes.mid(3)));
    // The heading and six works; unlike the printed table, the CSV has no summary row.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("Файл"), QStringLiteral("Вариант"), QStringLiteral("Пройдено шагов"),
                                    QStringLiteral("Всего шагов"), QStringLiteral("Итог"), QStringLiteral("Шаг расхождения"),
                                    QStringLiteral("Подробности"), QStringLiteral("Совпадает с"), QStringLiteral("Студент"),
                                    QStringLiteral("Группа"), QStringLiteral("Самопроверка"), QStringLiteral("Показано ответов")}));
    // Unreadable works must fill all 12 columns too, otherwise a spreadsheet would show rows of
    // uneven length.
    for (const QStringList& row : rows)
        ASSERT_EQ(row.size(), 12) << row.join(u'|').toStdString();
    EXPECT_EQ(rows[1].mid(0, 6), (QStringList{dir + QStringLiteral("Иванов.раб"), QStringLiteral("Вариант 01"),
                                              QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("верно"), QString()}));
    // Rows keep the name order of the printed table, so the unreadable works are rows 2, 3 and 5,
    // with a readable one in row 4.
    EXPECT_EQ(rows[2][4], QStringLiteral("не читается"));
    EXPECT_EQ(rows[3][4], QStringLiteral("не читается"));
    EXPECT_EQ(rows[5][4], QStringLiteral("не читается"));
    // Columns 1 to 5: variant, steps passed, steps in all, result and the differing step.
    EXPECT_EQ(rows[6].mid(1, 5), (QStringList{QStringLiteral("Вариант 03"), QStringLiteral("10"), QStringLiteral("10"),
                                              QStringLiteral("расхождение"), QStringLiteral("4")}));
    // The detail holds a comma, so the field was quoted and reads back whole.
    EXPECT_TRUE(rows[6][6].startsWith(QStringLiteral("T4(0, 2): в работе "))) << rows[6][6].toStdString();
}

// The exit code follows the worst work; every work is still reported.
TEST_F(ClassCheckTest, ExitCodeFollowsTheWorstWork)
{
    struct TCase {
        bool Wrong, Unreadable;
        int Code;
    };
    // All four combinations: an unreadable work gives 2 whether or not another one differs, a
    // differing work alone gives 1, and neither gives 0.
    const TCase cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 2}};
    Hand(QStringLiteral("Вариант 04"), QStringLiteral("верная.раб"));
    // The bad works live outside the class directory, so they take part only when a case adds them
    // to the arguments.
    QDir().mkpath(TmpPath(QStringLiteral("другие")));
    const QString wrong = TmpPath(QStringLiteral("другие/неверная.раб"));
    {
        TWorkBytes w{ReadBytes(ClassDir() + QStringLiteral("/верная.раб"))};
        w.SetCell(8, 0, 3, w.Cell(8, 0, 3) + 1.0);
        WriteBytes(wrong, w.Bytes);
    }
    // Never created. A path named outright but absent counts as an unreadable work with its own
    // line, rather than being passed over.
    const QString missing = TmpPath(QStringLiteral("другие/нет такой.раб"));
    for (const TCase& c : cases) {
        QStringList args{QStringLiteral("check"), ClassDir()};
        if (c.Wrong)
            args << wrong;
        if (c.Unreadable)
            args << missing;
        const TToolOutput r = RunToolWith(args);
        EXPECT_EQ(r.Code, c.Code) << Show(r);
        // The flags add as 0 or 1: the directory's one work plus each bad one, so 1, 2, 2 and 3.
        // In the first case a directory with a single work still gets the class table, where a
        // single file would get the step report.
        const int works = 1 + c.Wrong + c.Unreadable;
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("проверено работ: %1;").arg(works))) << Show(r);
        if (c.Wrong)
            EXPECT_TRUE(LineOf(r.OutText(), QDir::toNativeSeparators(wrong)).contains(QStringLiteral("шаг 8: T8(0, 3)")))
                << Show(r);
        if (c.Unreadable)
            EXPECT_TRUE(LineOf(r.OutText(), QDir::toNativeSeparators(missing)).contains(QStringLiteral("не читается: Нет файла работы")))
                << Show(r);
    }
}

// A file named twice, directly and through its directory, is checked once; an
// empty directory is named on standard error.
TEST_F(ClassCheckTest, EachFileOnceAndEmptyDirectoriesNamed)
{
    Hand(QStringLiteral("Вариант 05"), QStringLiteral("одна.раб"));
    const QString empty = TmpPath(QStringLiteral("пусто"));
    QDir().mkpath(empty);
    // The same work arrives twice, once by its own path and once through the directory, together
    // with an empty directory.
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir() + QStringLiteral("/одна.раб"), ClassDir(), empty});
    // An empty directory beside a checked work is only mentioned on standard error; it does not
    // raise the exit code.
    EXPECT_EQ(r.Code, 0) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("проверено работ: 1;"))) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("нет файлов работ"))) << Show(r);

    const TToolOutput none = RunToolWith({QStringLiteral("check"), empty});
    // With nothing to check at all the run fails with 2, so an empty directory cannot pass for a
    // class whose works are all right.
    EXPECT_EQ(none.Code, 2) << Show(none);
    EXPECT_TRUE(none.ErrText().contains(QStringLiteral("ни одного файла работы"))) << Show(none);
}

// The recovery copies of a data directory are no student's work: checking the
// directory leaves them out; they are checked only when named.
TEST_F(ClassCheckTest, RecoveryCopiesOnlyWhenNamed)
{
    Hand(QStringLiteral("Вариант 05"), QStringLiteral("одна.раб"));
    const QString recovery = ClassDir() + QStringLiteral("/Восстановление");
    QDir().mkpath(recovery);
    ASSERT_TRUE(QFile::copy(ClassDir() + QStringLiteral("/одна.раб"),
                            recovery + QStringLiteral("/0d8a1a2e-0000-4000-8000-000000000001.раб")));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir()});
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("проверено работ: 1;"))) << Show(r);
    // Naming the recovery directory itself brings its copy in: the class work and the copy make 2.
    const TToolOutput named = RunToolWith({QStringLiteral("check"), ClassDir(), recovery});
    EXPECT_TRUE(named.OutText().contains(QStringLiteral("проверено работ: 2;"))) << Show(named);
}

// Names from a student's file never reach the terminal as control characters
// nor a spreadsheet as a formula.
TEST_F(ClassCheckTest, HostileNamesStayInertText)
{
    // Works whose own variant names carry a line break and an escape
    // sequence, or a spreadsheet formula.
    auto rename = [&](const QString& file, const QString& variantName) {
        TWorkBytes w{ReadBytes(file)};
        const QByteArray name = ToCp1251(variantName);
        // The name starts at offset 16, right after its length at 12. The first 12 bytes stay,
        // four zero bytes hold the place of the length, and the rest is taken from behind the old
        // name. NameLength() still reads the old length here, since w.Bytes is assigned only after
        // the right side is built.
        w.Bytes = w.Bytes.left(12) + QByteArray(4, '\0') + name + w.Bytes.mid(16 + w.NameLength());
        // The length counts encoded bytes. Windows-1251 uses one per character, so the name with
        // the line break and the escape character takes 14. Left at zero, the length would make
        // the reader look for the tables in the wrong place.
        w.SetInt(12, qint32(name.size()));
        WriteBytes(file, w.Bytes);
    };
    Hand(QStringLiteral("Вариант 06"), QStringLiteral("а.раб"));
    rename(ClassDir() + QStringLiteral("/а.раб"), QStringLiteral("Вариант\n\x1b[2J06"));
    Hand(QStringLiteral("Вариант 07"), QStringLiteral("б.раб"));
    rename(ClassDir() + QStringLiteral("/б.раб"), QStringLiteral("=HYPERLINK(\"http://example.org\")"));

    const QString csvPath = TmpPath(QStringLiteral("итог.csv"));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir(), QStringLiteral("--csv"), csvPath});
    // The results agree with the works' own variants; the store has no such names.
    EXPECT_EQ(r.Code, 0) << Show(r);
    EXPECT_FALSE(r.Out.contains('\x1b')) << Show(r);
    // The heading, two works and the summary make 4 lines; a line break printed as it stands would
    // make 5.
    EXPECT_EQ(r.OutText().trimmed().split(u'\n').size(), 1 + 2 + 1) << Show(r);
    // The line break and the escape character each become one question mark, while the printable
    // [2J behind them stays.
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Вариант??[2J06"))) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("верно (варианта с этим названием нет в хранилище)"))) << Show(r);

    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(ReadBytes(csvPath).mid(3)));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][1], QStringLiteral("Вариант??[2J06"));
    // The leading apostrophe makes a spreadsheet take the cell as text. The inner quotes come back
    // whole because ParseCsv undoes their doubling.
    EXPECT_EQ(rows[2][1], QStringLiteral("'=HYPERLINK(\"http://example.org\")"));
}

// A copy saved under another name, at another time and on another open step
// is named with its original; a work that differs in one stored value, and
// works that have only chosen their variant, are not.
TEST_F(ClassCheckTest, CopiedWorkIsNamedWithItsOriginal)
{
    Hand(QStringLiteral("Вариант 09"), QStringLiteral("Алексеев.раб"));
    const QByteArray original = ReadBytes(ClassDir() + QStringLiteral("/Алексеев.раб"));
    {
        TWorkBytes copy{original};
        // Offset 8 is the step the work is open on, offset 4 the step reached. Only the open step
        // changes, so the copy still has all ten steps to check and stays right.
        copy.SetInt(8, 4); // the student went back to step 4 before saving
        // Makes sure the files really differ, so the match below cannot come from comparing whole
        // files byte by byte.
        ASSERT_NE(copy.Bytes, original);
        const QString path = ClassDir() + QStringLiteral("/Борисов.раб");
        WriteBytes(path, copy.Bytes);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Moves the copy a day back, so equal modification times cannot be what links the two. The
        // time can only be set on an open file, hence the open above.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    {
        // A cell no step writes: only the comparison itself can tell.
        TWorkBytes other{original};
        // The recomputation does not touch T10(30, 30), so this work is still judged right. It
        // stays out of the pair solely because one stored value differs.
        other.SetCell(10, 30, 30, other.Cell(10, 30, 30) + 1.0);
        WriteBytes(ClassDir() + QStringLiteral("/Власов.раб"), other.Bytes);
    }
    // These two are byte for byte alike and still must not be reported: with only step 1 reached,
    // any two students who chose the same variant would have equal works.
    for (const QString& name : {QStringLiteral("Григорьев.раб"), QStringLiteral("Дмитриев.раб")}) {
        TWorkBytes chosen{original};
        chosen.SetInt(4, 1);
        chosen.SetInt(8, 1);
        WriteBytes(ClassDir() + u'/' + name, chosen.Bytes);
    }

    const QString csvPath = TmpPath(QStringLiteral("итог.csv"));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir(), QStringLiteral("--csv"), csvPath});
    EXPECT_EQ(r.Code, 0) << Show(r);
    const QString out = r.OutText();
    const QString dir = QDir::toNativeSeparators(ClassDir()) + QDir::separator();
    const QString first = dir + QStringLiteral("Алексеев.раб");
    const QString copy = dir + QStringLiteral("Борисов.раб");
    // The link goes both ways: each of the two names the other, and neither is marked as the
    // original.
    EXPECT_TRUE(LineOf(out, first).endsWith(QStringLiteral("верно; совпадает с «%1»").arg(copy))) << Show(r);
    EXPECT_TRUE(LineOf(out, copy).endsWith(QStringLiteral("верно; совпадает с «%1»").arg(first))) << Show(r);
    // Two spaces before the word are the gap between columns, so a line ending like this has the
    // bare result and no remark about a copy.
    for (const QString name : {QStringLiteral("Власов.раб"), QStringLiteral("Григорьев.раб"), QStringLiteral("Дмитриев.раб")})
        EXPECT_TRUE(LineOf(out, dir + name).endsWith(QStringLiteral("  верно"))) << name.toStdString() << Show(r);
    // The count takes in both works of the pair, so it is 2 and not 1. The sentence follows the
    // summary as the very last line.
    EXPECT_TRUE(out.endsWith(QStringLiteral("не читаются: 0.\nРабот, совпадающих с другой работой: 2.\n"))) << Show(r);

    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(ReadBytes(csvPath).mid(3)));
    ASSERT_EQ(rows.size(), 6);
    QStringList matches;
    // The fallback text tells a column that is absent from one that is present but empty, which
    // would otherwise both compare as an empty string. The heading goes into the list too, fixing
    // the column's position.
    for (const QStringList& row : rows)
        matches << row.value(7, QStringLiteral("(нет столбца)"));
    EXPECT_EQ(matches, (QStringList{QStringLiteral("Совпадает с"), copy, first, QString(), QString(), QString()}));
}

// A larger group names up to three other works, else the first and how many more;
// the CSV lists them all.
TEST_F(ClassCheckTest, GroupOfCopiesNamesOthersOrCountsThem)
{
    struct TCase {
        int Copies;
        const char* Named; // what the first work's line says, "%1" for the directory
    };
    // The first work has Copies - 1 others. Two or three are named in full; with five copies there
    // are four others, so one is named and 3 are counted.
    const TCase cases[] = {
        {3, "совпадает с «%1к2.раб» и «%1к3.раб»"},
        {4, "совпадает с «%1к2.раб», «%1к3.раб» и «%1к4.раб»"},
        {5, "совпадает с «%1к2.раб» и ещё 3"},
    };
    const QString solved = Solve(QStringLiteral("Вариант 10"));
    ASSERT_FALSE(solved.isEmpty());
    for (const TCase& c : cases) {
        // A directory of its own for each case, so copies from one case do not join the group of
        // the next. The CSV is written beside it, not among the works.
        const QString group = TmpPath(QStringLiteral("группа%1").arg(c.Copies));
        QDir().mkpath(group);
        for (int i = 1; i <= c.Copies; ++i)
            ASSERT_TRUE(QFile::copy(solved, group + QStringLiteral("/к%1.раб").arg(i)));
        const QString csvPath = group + QStringLiteral(".csv");
        const TToolOutput r = RunToolWith({QStringLiteral("check"), group, QStringLiteral("--csv"), csvPath});
        const QString dir = QDir::toNativeSeparators(group) + QDir::separator();
        // arg(dir) replaces every %1 in the pattern at once, so a single call fills in two or
        // three paths.
        EXPECT_TRUE(LineOf(r.OutText(), dir + QStringLiteral("к1.раб"))
                        .endsWith(QStringLiteral("верно; ") + QString::fromUtf8(c.Named).arg(dir)))
            << c.Copies << Show(r);
        // Every member of the group is counted, the first included: 3, 4 and 5.
        EXPECT_TRUE(r.OutText().contains(QStringLiteral("совпадающих с другой работой: %1.").arg(c.Copies))) << Show(r);

        const QList<QStringList> rows = ParseCsv(QString::fromUtf8(ReadBytes(csvPath).mid(3)));
        ASSERT_EQ(rows.size(), 1 + c.Copies);
        QStringList others;
        for (int i = 2; i <= c.Copies; ++i)
            others << dir + QStringLiteral("к%1.раб").arg(i);
        // The CSV does not shorten the list: with five copies it names all four others. The commas
        // between them force the field to be quoted, and ParseCsv returns it as one field.
        EXPECT_EQ(rows[1].value(7), others.join(QStringLiteral(", "))) << c.Copies;
    }
}

// Works with the self-check name their student and group and sum up the
// entries; a work without one is listed as before, a damaged record is named.
// The names are a student's own typing: inert on the terminal and in a
// spreadsheet.
TEST_F(ClassCheckTest, SelfCheckRecordsNameTheStudentAndSumUp)
{
    auto record = [](const QString& student, const QString& group) {
        TSelfCheckRecord r;
        r.Student = student;
        r.Group = group;
        // Steps 2 and 5 count as right at the first attempt, and step 4 as one whose answer was
        // shown. Step 6 is unfinished and left out of the total, which gives 2 из 3 and one answer
        // shown.
        r.Steps.insert(2, {1, true, false, true, {}});
        r.Steps.insert(4, {3, false, true, true, {}});
        r.Steps.insert(5, {1, true, false, true, {}});
        r.Steps.insert(6, {1, false, false, false, {}}); // still being entered
        return r;
    };
    Hand(QStringLiteral("Вариант 01"), QStringLiteral("Иванов.раб"));
    AddSelfCheckRecord(ClassDir() + QStringLiteral("/Иванов.раб"), record(QStringLiteral("Иванов И. И."), QStringLiteral("ХТ-21")));
    Hand(QStringLiteral("Вариант 02"), QStringLiteral("Петрова.раб"));
    AddSelfCheckRecord(ClassDir() + QStringLiteral("/Петрова.раб"),
                       record(QStringLiteral("=HYPERLINK(\"http://example.org\")"), QStringLiteral("ХТ\n\x1b[2J22")));
    Hand(QStringLiteral("Вариант 03"), QStringLiteral("Сидоров.раб"));
    Hand(QStringLiteral("Вариант 04"), QStringLiteral("Тимофеев.раб"));
    {
        const QString path = ClassDir() + QStringLiteral("/Тимофеев.раб");
        AddSelfCheckRecord(path, record(QStringLiteral("Тимофеев"), QString()));
        QByteArray b = ReadBytes(path);
        // Flips one bit 30 bytes before the end, inside the appended record. The length stays the
        // same, so the record does not look cut short, and the tool reports a checksum that does
        // not match.
        b[b.size() - 30] = char(b[b.size() - 30] ^ 0x10);
        WriteBytes(path, b);
    }

    const QString csvPath = TmpPath(QStringLiteral("итог.csv"));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir(), QStringLiteral("--csv"), csvPath});
    // A damaged self-check record does not affect the exit code; only the numbers of the work do.
    EXPECT_EQ(r.Code, 0) << Show(r);
    EXPECT_FALSE(r.Out.contains('\x1b')) << Show(r);
    const QString out = r.OutText();
    const QString dir = QDir::toNativeSeparators(ClassDir()) + QDir::separator();
    // Columns are at least two spaces apart, while single spaces occur inside values such as "10
    // из 10", so splitting on two or more recovers the cells.
    const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    const QStringList lines = out.trimmed().split(u'\n');
    // The heading, four works, the summary and a further line counting damaged records.
    ASSERT_EQ(lines.size(), 1 + 4 + 2) << Show(r);
    EXPECT_EQ(lines[0].split(gap), (QStringList{QStringLiteral("Файл"), QStringLiteral("Студент"), QStringLiteral("Группа"),
                                               QStringLiteral("Вариант"), QStringLiteral("Пройдено"), QStringLiteral("Результат")}));
    const QString summary = QStringLiteral("самопроверка: 2 из 3 с первой попытки, ответов показано 1");
    EXPECT_EQ(LineOf(out, dir + QStringLiteral("Иванов.раб")).split(gap),
              (QStringList{dir + QStringLiteral("Иванов.раб"), QStringLiteral("Иванов И. И."), QStringLiteral("ХТ-21"),
                           QStringLiteral("Вариант 01"), QStringLiteral("10 из 10"), QStringLiteral("верно; ") + summary}));
    // On the terminal the formula is printed as typed, since it means nothing there; only control
    // characters are replaced. The apostrophe appears in the CSV alone.
    EXPECT_EQ(LineOf(out, dir + QStringLiteral("Петрова.раб")).split(gap),
              (QStringList{dir + QStringLiteral("Петрова.раб"), QStringLiteral("=HYPERLINK(\"http://example.org\")"),
                           QStringLiteral("ХТ??[2J22"), QStringLiteral("Вариант 02"), QStringLiteral("10 из 10"),
                           QStringLiteral("верно; ") + summary}));
    EXPECT_EQ(LineOf(out, dir + QStringLiteral("Сидоров.раб")).split(gap),
              (QStringList{dir + QStringLiteral("Сидоров.раб"), QStringLiteral("—"), QStringLiteral("—"),
                           QStringLiteral("Вариант 03"), QStringLiteral("10 из 10"), QStringLiteral("верно")}));
    // Nothing from a damaged record is shown, not even the student's name, which was written
    // before the bit was flipped. The dashes match those of a work without a record, and only the
    // remark tells them apart.
    EXPECT_EQ(LineOf(out, dir + QStringLiteral("Тимофеев.раб")).split(gap),
              (QStringList{dir + QStringLiteral("Тимофеев.раб"), QStringLiteral("—"), QStringLiteral("—"),
                           QStringLiteral("Вариант 04"), QStringLiteral("10 из 10"),
                           QStringLiteral("верно; запись самопроверки повреждена: контрольная сумма не сходится")}));
    EXPECT_EQ(lines[5], QStringLiteral("Итог: проверено работ: 4; верно: 4, с расхождениями: 0, не читаются: 0."));
    EXPECT_EQ(lines[6], QStringLiteral("Работ с повреждённой записью самопроверки: 1."));

    // The CSV: «Совпадает с» where it was, the self-check after it.
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(ReadBytes(csvPath).mid(3)));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].mid(7), (QStringList{QStringLiteral("Совпадает с"), QStringLiteral("Студент"), QStringLiteral("Группа"),
                                           QStringLiteral("Самопроверка"), QStringLiteral("Показано ответов")}));
    // What the terminal gives as one phrase is split into two columns here, the ratio and the
    // number of answers shown.
    EXPECT_EQ(rows[1].mid(7), (QStringList{QString(), QStringLiteral("Иванов И. И."), QStringLiteral("ХТ-21"),
                                           QStringLiteral("2 из 3"), QStringLiteral("1")}));
    EXPECT_EQ(rows[2].mid(7), (QStringList{QString(), QStringLiteral("'=HYPERLINK(\"http://example.org\")"),
                                           QStringLiteral("ХТ??[2J22"), QStringLiteral("2 из 3"), QStringLiteral("1")}));
    // A work without a record leaves these fields empty; the dash belongs to the printed table
    // only.
    EXPECT_EQ(rows[3].mid(7), (QStringList{QString(), QString(), QString(), QString(), QString()}));
    // The damage is reported in the self-check column, so the student and group fields never hold
    // anything but names.
    EXPECT_EQ(rows[4].mid(7), (QStringList{QString(), QString(), QString(),
                                           QStringLiteral("повреждена: контрольная сумма не сходится"), QString()}));
}

// One work keeps its step-by-step report; --csv still writes its row.
TEST_F(ClassCheckTest, SingleWorkReportsStepsAndWritesItsRow)
{
    // Adds 0.5 to T5(0, 3), so step 5 is the only one that differs.
    HandTampered(QStringLiteral("Вариант 08"), QStringLiteral("одна.раб"), 5, 0, 3, 0.5);
    const QString csvPath = TmpPath(QStringLiteral("одна.csv"));
    const TToolOutput r = RunToolWith({QStringLiteral("check"), ClassDir() + QStringLiteral("/одна.раб"),
                                       QStringLiteral("--csv"), csvPath});
    // A single file given as the argument selects the step-by-step report, yet the code for a
    // differing work is 1, as in the class table.
    EXPECT_EQ(r.Code, 1) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Шаг  5: РАСХОЖДЕНИЕ"))) << Show(r);
    EXPECT_TRUE(r.OutText().contains(QStringLiteral("Итог: расхождения в шагах 5."))) << Show(r);
    const QList<QStringList> rows = ParseCsv(QString::fromUtf8(ReadBytes(csvPath).mid(3)));
    // The heading and the one work: the CSV has the same layout whichever report is printed.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][4], QStringLiteral("расхождение"));
    EXPECT_EQ(rows[1][5], QStringLiteral("5"));
    EXPECT_TRUE(rows[1][6].startsWith(QStringLiteral("T5(0, 3): в работе "))) << rows[1][6].toStdString();
    // No other work was checked, so the column must be there but empty; the fallback text would
    // show that it is absent.
    EXPECT_EQ(rows[1].value(7, QStringLiteral("(нет столбца)")), QString());
}

} // namespace
