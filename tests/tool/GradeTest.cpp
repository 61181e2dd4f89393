// kalmira-tool grade: students' numbers in a CSV file checked against the
// program's values of «Вариант 08», whose pages show (tests/tool/page_values.txt):
// ȳ and s² 7,85 0,05 / 9,63 0,02 / …; G 0,223; b 7,933 0,492 −0,014 −0,454
// 0,196 0,467 −0,548 0,049; tкр 2,0154 with t123 = 1,720 and t2 = 0,480 below
// it, so L = 6, f1 = 5, Fкр 2,4270; F 15,2787 above it: not adequate.
#include "SolveFixture.h"

namespace {

// How the answers file is encoded. The tool is given only the path, with no option for the
// encoding, so it has to tell the three apart from the bytes.
enum class Encoding { Utf8, Utf8Bom, Cp1251 };

struct GradeCase {
    // Also the suffix of the test's name, so it must be unique in the list and made of ASCII
    // letters, digits or underscores.
    const char* Name;
    Encoding Code;
    // Student, variant, step and values, with spaces between the values. The field separator is a
    // semicolon, a comma or a tab, and the tool gets no option for that either.
    const char* File;  // lines joined by "\n"; Cp1251 files get CRLF
    // 0 when each row is right, 1 when a row is wrong and none is an error, 2 as soon as one row
    // cannot be checked, even if others are right or wrong.
    int Exit;
    const char* Out;   // the whole standard output
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GradeCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const GradeCase& k, std::ostream* os) { *os << k.Name; }

// The tool under an English locale, as many class machines run it: the
// grades still print decimal commas.
TToolOutput RunRussian(const QStringList& args)
{
    // LC_ALL outranks LANG and the single LC_ variables, so the host's locale has no say. The C
    // locale uses a decimal point, so a comma in the output cannot come from it.
    return RunToolWith(args, {QStringLiteral("LC_ALL=C.UTF-8")});
}

class GradeTest : public ToolTest, public ::testing::WithParamInterface<GradeCase> {
protected:
    QString WriteAnswers(const GradeCase& k)
    {
        QString text = QString::fromUtf8(k.File);
        QByteArray bytes;
        switch (k.Code) {
        case Encoding::Utf8: bytes = text.toUtf8(); break;
        // The three bytes are the UTF-8 byte order mark. Left in place by a reader, they would
        // become part of the first field, here the heading's «Студент».
        case Encoding::Utf8Bom: bytes = "\xEF\xBB\xBF" + text.toUtf8(); break;
        // replace() changes text itself, so the line ends are converted before encoding.
        // Windows-1251 has no U+2212 minus sign, which other cases use; a case in this encoding
        // must write negative numbers with a hyphen.
        case Encoding::Cp1251: bytes = ToCp1251(text.replace(u'\n', QStringLiteral("\r\n"))); break;
        }
        const QString path = TmpPath(QStringLiteral("ответы.csv"));
        WriteBytes(path, bytes);
        return path;
    }
};

} // namespace

TEST_P(GradeTest, RowsCheckedAndReported)
{
    const GradeCase k = GetParam();
    const TToolOutput r = RunRussian({QStringLiteral("grade"), WriteAnswers(k)});
    EXPECT_EQ(r.Code, k.Exit) << Show(r);
    // The whole output is compared, so wording, row order and tally are all fixed. Both checks are
    // EXPECT, so a wrong exit code does not hide a difference in the text.
    EXPECT_EQ(r.OutText(), QString::fromUtf8(k.Out)) << Show(r);
}

// Some numbers behind the cases. For b1 the rounded means add up to 3,94; over 8 that is 0,4925,
// shown as 0,493, and over 11 it is the wrong 0,358. For s²{bj}, 0,033 / 40 = 0,000825 is
// accepted, but 0,033 / 55 = 0,0006 is not. In step 6 the flags after tкр start at b0, so the
// third is b2. An unquoted «5 2,4270» in a comma file is cut into «5 2» and «4270», hence 5
// fields. Variant «8» finds «Вариант 08» but is reported as typed.
INSTANTIATE_TEST_SUITE_P(
    Files, GradeTest,
    ::testing::Values(
        // Every step typed as its page shows it.
        GradeCase{"AllStepsRightAfterAHeading", Encoding::Utf8Bom,
                  "Студент;Вариант;Шаг;Значения\n"
                  "Иванов;Вариант 08;2;7,85 0,05 9,63 0,02 6,59 0,08 8,97 0,01 7,20 0,03 6,60 0,04 7,62 0,02 "
                  "8,00 0,01 8,26 0,06 8,35 0,02 8,20 0,02\n"
                  "Иванов;Вариант 08;3;0,223\n"
                  "Иванов;Вариант 08;4;7,933 0,492 −0,014 −0,454 0,196 0,467 −0,548 0,049\n"
                  "Иванов;Вариант 08;5;0,033 0,0005960 0,0008195 324,925 17,195 0,480 15,850 6,855 16,322 "
                  "19,134 1,720\n"
                  "Иванов;Вариант 08;6;2,0154 1 1 0 1 1 1 1 0\n"
                  "Иванов;Вариант 08;8;8,01 9,70 6,68 9,16 7,26 6,76 7,81 8,09 7,93 7,93 7,93 0,5009\n"
                  "Иванов;Вариант 08;9;5 2,4270\n"
                  "Иванов;Вариант 08;10;15,2787 0\n",
                  0,
                  "Строка 2: Иванов, вариант «Вариант 08», шаг 2 — верно\n"
                  "Строка 3: Иванов, вариант «Вариант 08», шаг 3 — верно\n"
                  "Строка 4: Иванов, вариант «Вариант 08», шаг 4 — верно\n"
                  "Строка 5: Иванов, вариант «Вариант 08», шаг 5 — верно\n"
                  "Строка 6: Иванов, вариант «Вариант 08», шаг 6 — верно\n"
                  "Строка 7: Иванов, вариант «Вариант 08», шаг 8 — верно\n"
                  "Строка 8: Иванов, вариант «Вариант 08», шаг 9 — верно\n"
                  "Строка 9: Иванов, вариант «Вариант 08», шаг 10 — верно\n"
                  "Итог: проверено строк: 8; верно: 8, неверно: 0, ошибка: 0.\n"},
        // b1 over 11 instead of 8, points and hyphens, the variant by its number.
        GradeCase{"OneWrongWithoutAHeading", Encoding::Utf8,
                  "Петров;8;4;7.933 0.358 -0.014 -0.454 0.196 0.467 -0.548 0.049\n", 1,
                  "Строка 1: Петров, вариант «8», шаг 4 — неверно: b1 = (−ȳ1 + ȳ2 − ȳ3 + ȳ4 − ȳ5 + ȳ6 − ȳ7 + ȳ8) "
                  "/ 8 = (−7,85 + 9,63 − 6,59 + 8,97 − 7,20 + 6,60 − 7,62 + 8,00) / 8 = 0,493 (по точным значениям "
                  "0,492); введено 0,358\n"
                  "Итог: проверено строк: 1; верно: 0, неверно: 1, ошибка: 0.\n"},
        // Worked by hand from the pages' rounded numbers: b12 from ȳ to two
        // decimals is 1,58 / 8 = 0,1975, not 0,19625; s²{b0} and s²{bj} from
        // s²воспр = 0,033; F = 0,5009 / 0,033 = 15,179, not 15,2787. The
        // same student dividing by 55 for s²{bj} is still wrong.
        GradeCase{"CarriedOnFromThePagesRoundedNumbers", Encoding::Utf8,
                  "Орлова;Вариант 08;3;0,222\n"
                  "Орлова;Вариант 08;4;7,934 0,4925 −0,0125 −0,4525 0,1975 0,4675 −0,5475 0,0475\n"
                  "Орлова;Вариант 08;5;0,033 0,0006 0,000825 323,862 17,129 0,487 15,806 6,824 16,259 19,079 1,706\n"
                  "Орлова;Вариант 08;10;15,179 0\n"
                  "Орлова;Вариант 08;5;0,033 0,0006 0,0006 323,862 17,129 0,487 15,806 6,824 16,259 19,079 1,706\n",
                  1,
                  "Строка 1: Орлова, вариант «Вариант 08», шаг 3 — верно\n"
                  "Строка 2: Орлова, вариант «Вариант 08», шаг 4 — верно\n"
                  "Строка 3: Орлова, вариант «Вариант 08», шаг 5 — верно\n"
                  "Строка 4: Орлова, вариант «Вариант 08», шаг 10 — верно\n"
                  "Строка 5: Орлова, вариант «Вариант 08», шаг 5 — неверно: s²{bj} = s²воспр / (8·5) = 0,033 / 40 = "
                  "0,0008250 (по точным значениям 0,0008195; b1 … b123 считаются по 8 опытам плана 2³ по 5 "
                  "измерений); введено 0,0006\n"
                  "Итог: проверено строк: 5; верно: 4, неверно: 1, ошибка: 0.\n"},
        GradeCase{"Cp1251CommaSeparatedAndQuoted", Encoding::Cp1251,
                  "Студент,Вариант,Шаг,Значения\n"
                  "\"Петрова, А.\",Вариант 08,9,\"5 2,4270\"\n"
                  "Сидоров,Вариант 08,10,\"15,28 0\"\n",
                  0,
                  "Строка 2: Петрова, А., вариант «Вариант 08», шаг 9 — верно\n"
                  "Строка 3: Сидоров, вариант «Вариант 08», шаг 10 — верно\n"
                  "Итог: проверено строк: 2; верно: 2, неверно: 0, ошибка: 0.\n"},
        // Unquoted decimal commas split the values; the other row is still checked.
        GradeCase{"UnquotedDecimalCommasWithCommas", Encoding::Utf8,
                  "Студент,Вариант,Шаг,Значения\n"
                  "Орлов,Вариант 08,9,5 2,4270\n"
                  "Лисин,Вариант 08,9,5 2.4270\n",
                  2,
                  "Строка 2: Орлов, вариант «Вариант 08», шаг 9 — ошибка: в строке 5 полей вместо четырёх (Студент, "
                  "Вариант, Шаг, Значения): при разделителе «,» значения с десятичной запятой заключите в кавычки "
                  "или разделяйте поля точкой с запятой\n"
                  "Строка 3: Лисин, вариант «Вариант 08», шаг 9 — верно\n"
                  "Итог: проверено строк: 2; верно: 1, неверно: 0, ошибка: 1.\n"},
        GradeCase{"RowsThatCannotBeChecked", Encoding::Utf8,
                  "Козлов;Вариант 99;3;0,223\n"
                  "Козлов;Вариант 08;7;1\n"
                  "Козлов;Вариант 08;12;1\n"
                  "Козлов;Вариант 08;9;5\n"
                  "Козлов;Вариант 08;3;0,22x\n"
                  "\n"
                  "Козлов;Вариант 08;;0,223\n"
                  "Козлов;Вариант 08;3\n"
                  "Козлов;8;3;0,223;;\n",
                  2,
                  "Строка 1: Козлов, вариант «Вариант 99», шаг 3 — ошибка: нет варианта «Вариант 99» в хранилище "
                  "вариантов\n"
                  "Строка 2: Козлов, вариант «Вариант 08», шаг 7 — ошибка: для шага 7 числа не вводятся: проверяются "
                  "шаги 2–6 и 8–10\n"
                  "Строка 3: Козлов, вариант «Вариант 08», шаг 12 — ошибка: шага 12 нет: в работе шаги с 1 по 10\n"
                  "Строка 4: Козлов, вариант «Вариант 08», шаг 9 — ошибка: для шага 9 нужно 2 значения (f1, Fкр), "
                  "а введено 1\n"
                  "Строка 5: Козлов, вариант «Вариант 08», шаг 3 — ошибка: значение 1 («0,22x») — не число. Пишите "
                  "числа с десятичной запятой или точкой, например 12,5 или −0,25\n"
                  "Строка 7: Козлов, вариант «Вариант 08», без шага — ошибка: не указан шаг\n"
                  "Строка 8: Козлов, вариант «Вариант 08», шаг 3 — ошибка: в строке не хватает полей: нужны Студент, "
                  "Вариант, Шаг, Значения\n"
                  "Строка 9: Козлов, вариант «8», шаг 3 — верно\n"
                  "Итог: проверено строк: 8; верно: 1, неверно: 0, ошибка: 7.\n"},
        GradeCase{"TabSeparated", Encoding::Utf8, "Иванов\tВариант 08\t6\t2,0154 1 1 1 1 1 1 1 0\n", 1,
                  "Строка 1: Иванов, вариант «Вариант 08», шаг 6 — неверно: значимость b2: t2 ≤ tкр (0,480 ≤ 2,0154) "
                  "→ 0 (не значим); введено 1\n"
                  "Итог: проверено строк: 1; верно: 0, неверно: 1, ошибка: 0.\n"}),
    [](const ::testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.Name); });

TEST_F(ToolTest, GradeWritesItsResultsAsCsv)
{
    const QString answers = TmpPath(QStringLiteral("ответы.csv"));
    // The rows cover the three outcomes: right, wrong and error. The second name holds the input's
    // separator and so is quoted; the names starting with = and - are ones a spreadsheet could
    // take for formulas. f1 is entered as 6 where 11 − 6 = 5 is due.
    WriteBytes(answers, QStringLiteral("Студент;Вариант;Шаг;Значения\n"
                                       "Иванов;Вариант 08;3;0,223\n"
                                       "\"Петрова; А.\";Вариант 08;9;6 2,4270\n"
                                       "=1+2;Вариант 08;4;7,933 0,358 −0,014 −0,454 0,196 0,467 −0,548 0,049\n"
                                       "-Сидоров;Вариант 99;3;0,223\n")
                            .toUtf8());
    const QString csv = TmpPath(QStringLiteral("итог.csv"));
    const TToolOutput r = RunRussian({QStringLiteral("grade"), answers, QStringLiteral("--csv"), csv});
    // The unknown variant in the last row sets the code to 2, ahead of the two wrong rows.
    EXPECT_EQ(r.Code, 2) << Show(r);
    // A formula-like name gets an apostrophe; fields with a comma or a
    // semicolon are quoted; CRLF line ends.
    const QByteArray bytes = ReadBytes(csv);
    // The byte order mark tells spreadsheet programs that the file is UTF-8. It is checked on its
    // own and cut off by mid(3) for the text comparison.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Compared as std::string so that gtest shows a mismatch as readable text. The output
    // separator is a comma though the input used semicolons, and a right row ends in an empty
    // remark.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).toStdString(),
              QStringLiteral("Студент,Вариант,Шаг,Результат,Замечание\r\n"
                             "Иванов,Вариант 08,3,верно,\r\n"
                             "\"Петрова; А.\",Вариант 08,9,неверно,\"f1 = 11 − L = 11 − 6 = 5 (L — число значимых "
                             "коэффициентов); введено 6\"\r\n"
                             "'=1+2,Вариант 08,4,неверно,\"b1 = (−ȳ1 + ȳ2 − ȳ3 + ȳ4 − ȳ5 + ȳ6 − ȳ7 + ȳ8) / 8 = (−7,85 + "
                             "9,63 − 6,59 + 8,97 − 7,20 + 6,60 − 7,62 + 8,00) / 8 = 0,493 (по точным значениям 0,492); "
                             "введено 0,358\"\r\n"
                             "'-Сидоров,Вариант 99,3,ошибка,нет варианта «Вариант 99» в хранилище вариантов\r\n")
                  .toStdString());
}

// Two ways to have nothing to grade: a file with only a heading and an empty line, and a file that
// was never created. Both must give code 2, a message on the error output and nothing on the
// standard one.
TEST_F(ToolTest, GradeWithoutAnswersFails)
{
    const QString headingOnly = TmpPath(QStringLiteral("пусто.csv"));
    WriteBytes(headingOnly, "Студент;Вариант;Шаг;Значения\r\n\r\n");
    // Err is the full error text, newline included. toNativeSeparators matches the form in which
    // the message shows the path, which on Windows differs from Qt's forward slashes.
    const struct {
        QString File;
        QString Err;
    } cases[] = {{headingOnly, QStringLiteral("kalmira-tool: в файле «%1» нет ни одной строки с ответами.\n")
                                   .arg(QDir::toNativeSeparators(headingOnly))},
                 {TmpPath(QStringLiteral("нет.csv")),
                  QStringLiteral("kalmira-tool: Нет файла «%1».\n")
                      .arg(QDir::toNativeSeparators(TmpPath(QStringLiteral("нет.csv"))))}};
    for (const auto& c : cases) {
        const TToolOutput r = RunRussian({QStringLiteral("grade"), c.File});
        EXPECT_EQ(r.Code, 2) << Show(r);
        EXPECT_EQ(r.ErrText(), c.Err) << Show(r);
        EXPECT_TRUE(r.Out.isEmpty()) << Show(r);
    }
}
