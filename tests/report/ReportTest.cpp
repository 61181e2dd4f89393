// The lab report end to end: from a solved work to the PDF a student hands
// in, read back with pdftotext as a person would read it.
#include "gui/MainWindow.h"
#include "gui/PictureFileWriter.h"
#include "gui/ReportCommands.h"
#include "gui/AppTestUtil.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "report/LabReport.h"
#include "common/TestUtil.h"
#include "core/work/Work_Int_Unit.h"
#include "core/work/WorkUnit.h"
#include "core/pages/PageText.h"
#include "gui/PageViewer.h"
#include "core/tables/StepTable.h"
#include "tool/ToolTestUtil.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QThread>
#include <QTextDocument>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Runs the program directly and gives its standard output as UTF-8. The exit code and the error
// stream are not looked at, so a program that cannot start or needs more than 60 s gives an empty
// string, which the callers meet as text that is not found.
QString RunHere(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

#ifdef Q_OS_WIN
// Under Wine the checks read the PDF with the host's poppler. Wine starts a
// Linux program given by its Z: path, but neither hands its output to a
// Windows pipe nor waits for it: the host's shell writes the output to a
// file and then a mark that it is done.
using WineUnixName = char*(__cdecl*)(const wchar_t*);

// The Wine function takes a Windows path as a wide string and returns a buffer the caller owns.
// When it returns null, the path goes on unchanged.
QString UnixPath(WineUnixName toUnix, const QString& path)
{
    // The temporary QString from toNativeSeparators lives until the end of this statement, so the
    // pointer from utf16() is valid for the whole call.
    char* unixName = toUnix(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    if (!unixName)
        return path;
    const QString result = QString::fromUtf8(unixName);
    // The buffer comes from the process heap and goes back there, after its bytes have been copied
    // into the QString.
    HeapFree(GetProcessHeap(), 0, unixName);
    return result;
}

// Wine is recognised by an export that its kernel32 has and the Windows one lacks. Without it the
// program is started as usual; with it the host's shell runs the program and leaves the output in
// a temporary directory that this function reads.
QString Run(const QString& program, const QStringList& args)
{
    const auto toUnix = reinterpret_cast<WineUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return RunHere(program, args);
    QTemporaryDir out;
    if (!out.isValid())
        return {};
    // With -c the word after the script becomes $0, here "sh". $1 is the output directory; after
    // the shift "$@" is the program and its arguments, each still one word even with spaces in it.
    // The mark "done" is made by the last command, so once it exists "out" is complete.
    QStringList shellArgs{QStringLiteral("-c"), QStringLiteral("d=$1; shift; \"$@\" > \"$d/out\"; : > \"$d/done\""),
                          QStringLiteral("sh"), UnixPath(toUnix, out.path()), QStringLiteral("/usr/bin/") + program};
    // An argument naming an existing file is translated to the host's path. Options, page numbers
    // and the "-" for standard output name no file and pass as they are.
    for (const QString& a : args)
        shellArgs << (QFileInfo::exists(a) ? UnixPath(toUnix, a) : a);
    // The return of this call says nothing about the program being done, and its result is
    // dropped. The loop below waits for the mark instead.
    RunHere(QStringLiteral("Z:/bin/sh"), shellArgs);
    QDeadlineTimer deadline(60000);
    // Looks for the mark 50 times a second for at most 60 s. After the deadline the output is read
    // as far as it got, and the checks on the text decide.
    while (!QFileInfo::exists(out.filePath(QStringLiteral("done"))) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile text(out.filePath(QStringLiteral("out")));
    return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
}
#else
QString Run(const QString& program, const QStringList& args) { return RunHere(program, args); }
#endif

// The text of a PDF, or of its page n.
QString PdfText(const QString& path, int page = 0)
{
    // Page 0 stands for the whole document. For page 3 the arguments become "-f 3 -l 3 <path> -",
    // the first and last page being the same and the final "-" sending the text to standard
    // output, where Run picks it up.
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return Run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

int PdfPages(const QString& path)
{
    // Without a "Pages:" line, as when pdfinfo failed and gave no output, the count is 0, and the
    // caller's demand for at least 10 pages fails.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The page of each image a PDF holds, as pdfimages lists them.
QList<int> PdfImagePages(const QString& path)
{
    QList<int> pages;
    // A row of the list starts with the page, the number of the image and its type. Asking for the
    // type "image" leaves out the header and the rows of other types, such as the "smask" that
    // accompanies a picture with transparency. The multiline option lets ^ match at each row.
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\d+\\s+image\\s"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})); it.hasNext();)
        pages << it.next().captured(1).toInt();
    return pages;
}

// What a report of a complete work must show, page by page: the title block,
// then "Шаг n." for n = 1..10, each step on its own sheet and in order, every
// coefficient as page 4 shows it, and the verdict; then the effects analysis
// on a sheet of its own with its six plots, after the four step charts.
void ExpectCompleteReport(const QString& pdf, const TWorkInt& work, const QStringList& mustHold)
{
    // An ASSERT in this helper leaves the helper but not the test that called it; the test is
    // still marked as failed.
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile(pdf).open(QIODevice::ReadOnly) && QFile(pdf).size() > 1000);
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 10);
    int lastPage = 0;
    for (int n = 1; n <= 10; ++n) {
        int found = 0;
        // The search starts on the page of the step before, not after it. If steps 3 and 4 both
        // stood on page 4, step 4 would be found there and the check below would say that they
        // share a page, instead of reporting step 4 as missing. The dot in the pattern keeps "Шаг
        // 1. " from matching "Шаг 10. ".
        for (int p = std::max(1, lastPage); p <= pages && !found; ++p)
            if (PdfText(pdf, p).contains(QStringLiteral("Шаг %1. ").arg(n)))
                found = p;
        ASSERT_GT(found, 0) << "step " << n;
        EXPECT_GT(found, lastPage) << "step " << n << " shares a page with the step before";
        lastPage = found;
    }
    int effectsPage = 0;
    // Here the search does start one page later: a heading on the sheet of step 10 is not
    // accepted, effectsPage stays 0 and the assertion fails.
    for (int p = lastPage + 1; p <= pages && !effectsPage; ++p)
        if (PdfText(pdf, p).contains(QStringLiteral("Анализ эффектов факторов")))
            effectsPage = p;
    ASSERT_GT(effectsPage, lastPage) << "the effects analysis after step 10, on a sheet of its own";
    // The effects sheet is not counted as a step.
    EXPECT_TRUE(PdfText(pdf, 1).contains(QRegularExpression(QStringLiteral("Выполнено шагов\\s+10\\b"))));
    const QList<int> images = PdfImagePages(pdf);
    // Ten pictures are the four step charts and the six effects plots. With six of them on the
    // effects page or after it, the other four must lie before it.
    EXPECT_EQ(images.size(), 10);
    EXPECT_EQ(std::count_if(images.begin(), images.end(), [&](int p) { return p >= effectsPage; }), 6);
    // The word boundaries keep the number from being found inside a longer one: 12 does not match
    // in 112.
    EXPECT_TRUE(PdfText(pdf, pages).contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(pages))))
        << "the last page carries its number";
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(work.VariantName));
    // Either decimal separator: the tool and the program each use the locale they run under.
    for (int j = 1; j <= 8; ++j) {
        // The number is cut at its separator and joined again with a class that takes both:
        // "12,345" becomes 12[.,]345. The parts are escaped, so a minus sign or another special
        // character is matched literally.
        QStringList parts = FixedText(work.Tables[4]->Cells[0][j], 3).split(QRegularExpression(QStringLiteral("[.,]")));
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        const QString b = parts.join(QStringLiteral("[.,]"));
        // The number must not touch another digit on either side; otherwise 2,500 would be found
        // in 12,500 or in 2,5001. Column j holds the coefficient b with index j - 1, so the
        // message for j = 1 names b0.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|[^\\d])") + b + QStringLiteral("($|[^\\d])"))))
            << "b" << j - 1 << " " << FixedText(work.Tables[4]->Cells[0][j], 3).toStdString();
    }
    // The verdict depends on the variant, so either wording will do, but one of them must be
    // there.
    EXPECT_TRUE(text.contains(QStringLiteral("Нуль-гипотеза принимается")) ||
                text.contains(QStringLiteral("Нуль-гипотеза отвергается")));
    EXPECT_TRUE(text.contains(QStringLiteral("p-значение")));
    for (const QString& s : mustHold)
        EXPECT_TRUE(text.contains(s)) << s.toStdString();
    // The on-screen hints ("нажмите «Далее»") stay out of the report, the
    // decision rules stay in: Cochran's with its verdict, Student's, Fisher's.
    EXPECT_FALSE(text.contains(QStringLiteral("«Далее»")));
    // pdftotext breaks a long sentence where its line ends on the sheet. Folding each run of white
    // space into one space lets a rule be found even when it wraps.
    const QString flat = text.simplified();
    for (const char* rule : {"Нет оснований считать дисперсии неоднородными", "Правило: при", "Правило: коэффициент значим",
                             "Правило: нуль-гипотеза состоит"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(rule))) << rule;
}

// Gives each test a temporary directory holding one file, a work of variant 07 that the
// command-line tool has solved. The tests then run the tool on that file or load it and call
// LabReport directly. A fatal failure in SetUp keeps the test body from running.
class ReportTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Work = Dir.path() + QStringLiteral("/итог.раб");
        const TToolRun solved = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 07"), QStringLiteral("--out"), Work});
        ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();
    }
    // The solved work as its file holds it.
    void LoadSolved(TWork& work) const
    {
        QFile f(Work);
        // This assertion only leaves the helper, so the callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test before it uses an unloaded work.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        work.LoadFromFile(&f);
    }
    // The shipped pages, with the names of the first four tasks.
    static Experiment::TPageSources FirstFourStepSources()
    {
        Experiment::TPageSources sources;
        sources.MessagesDir = BinPath(QStringLiteral("Сообщения"));
        sources.TaskName = [](int n) {
            // The step number is the index, with an empty entry for 0, so n must not go beyond 4.
            // The tests that use these sources set Reached to 4 before they ask for the steps.
            static const char* names[] = {"", "Выбор варианта", "Таблица опытов", "Критерий Кохрена", "Коэффициенты"};
            return QString::fromUtf8(names[n]);
        };
        return sources;
    }
    // Declared in the fixture, of which gtest makes a new one for each test; its destructor
    // removes the directory with what the test wrote there.
    QTemporaryDir Dir;
    QString Work;
};

TEST_F(ReportTool, MakesThePdfOfASolvedWork)
{
    const QString pdf = Dir.path() + QStringLiteral("/отчёт.pdf");
    const TToolRun r = RunTool({QStringLiteral("report"), Work, QStringLiteral("--out"), pdf, QStringLiteral("--name"),
                                QStringLiteral("Сидоров П. П."), QStringLiteral("--group"), QStringLiteral("МТ-22")},
                               true);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    TWork work;
    ASSERT_NO_FATAL_FAILURE(LoadSolved(work));
    ExpectCompleteReport(pdf, work, {QStringLiteral("Сидоров П. П."), QStringLiteral("МТ-22"), QStringLiteral("Кальмира")});
}

TEST_F(ReportTool, AFailureWritesNothingAndSaysWhy)
{
    struct Case {
        QStringList Args;
        QString Message;
    };
    // The directory "нет" is never made, so the file cannot be created there.
    const QString missingDir = Dir.path() + QStringLiteral("/нет/отчёт.pdf");
    const Case cases[] = {
        {{QStringLiteral("report"), Work, QStringLiteral("--out"), missingDir}, QStringLiteral("Не удалось записать отчёт")},
        {{QStringLiteral("report"), Work}, QStringLiteral("--out")},
        {{QStringLiteral("report"), Dir.path() + QStringLiteral("/нет.раб"), QStringLiteral("--out"), Dir.path() + QStringLiteral("/x.pdf")},
         QStringLiteral("Нет файла работы")},
    };
    for (const Case& c : cases) {
        const TToolRun r = RunTool(c.Args, true);
        EXPECT_EQ(r.ExitCode, 2) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(c.Message)) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missingDir));
    EXPECT_FALSE(QFile::exists(Dir.path() + QStringLiteral("/x.pdf")));
    // Comparing the whole list also catches a partial or temporary file left under some other
    // name, which the two checks above would miss.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("итог.раб")});
}

// A work stopped halfway reports the steps it reached and no more; the
// student's name is taken as text, never as markup.
TEST_F(ReportTool, AWorkHalfwayReportsItsReachedStepsOnly)
{
    TWork work;
    ASSERT_NO_FATAL_FAILURE(LoadSolved(work));
    // Only the loaded copy is changed; its tables still hold the complete solution. That step 5
    // and the effects analysis are absent must therefore come from Reached and not from missing
    // data.
    work.Reached = 4;
    const Experiment::TPageSources sources = FirstFourStepSources();
    const auto steps = LabReport::ReportSteps(work, sources);
    ASSERT_EQ(steps.size(), 4);
    LabReport::TReportInfo info;
    info.Variant = work.VariantName;
    // The plain text of the document shows these characters only if they were escaped on the way
    // in. Taken as markup, the tags would vanish and leave a bold name.
    info.Student = QStringLiteral("<b>Ким</b> & Ли");
    const auto doc = LabReport::ReportDocument(info, steps);
    const QString text = doc->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Шаг 4. Коэффициенты")));
    EXPECT_FALSE(text.contains(QStringLiteral("Шаг 5.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Анализ эффектов")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Ким</b> & Ли")));
    EXPECT_TRUE(text.contains(FixedText(work.Tables[4]->Cells[0][1], 3)));

    // A work with no step reached is refused with an exception instead of giving an empty list.
    work.Reached = 0;
    EXPECT_THROW(LabReport::ReportSteps(work, sources), EKalmira);
}

// The student's self-check in the report: a table of the steps entered under
// the title block, with the summary, when the record has any step.
TEST_F(ReportTool, ASelfCheckRecordWithStepsAddsItsTable)
{
    TWork work;
    ASSERT_NO_FATAL_FAILURE(LoadSolved(work));
    // Reached step 4: a step of the record beyond it is named by its number.
    work.Reached = 4;
    const Experiment::TPageSources sources = FirstFourStepSources();
    const auto steps = LabReport::ReportSteps(work, sources);

    // A record with a name but no steps: the table must depend on the steps and not on the record
    // being there.
    TSelfCheckRecord named;
    named.Student = QStringLiteral("Ким <Ли>");
    TSelfCheckRecord entered = named;
    // The key is the step. The first three values come back in the table as the tries, whether the
    // first one was right and whether the answer was shown: step 2 gives "1, да, нет" and step 4
    // gives "4, нет, да". Step 9, whose fourth value is false, gets a dash for the first try and
    // is left out of the "1 из 2" in the summary.
    entered.Steps.insert(2, {1, true, false, true, {}});
    entered.Steps.insert(4, {4, false, true, true, {}});
    entered.Steps.insert(9, {2, false, false, false, {}});
    struct TCase {
        const char* Label;
        std::optional<TSelfCheckRecord> Record;
        bool Table;
    };
    const TCase cases[] = {{"no record", std::nullopt, false}, {"a name only", named, false}, {"steps", entered, true}};
    for (const TCase& c : cases) {
        LabReport::TReportInfo info;
        info.Variant = work.VariantName;
        info.SelfCheck = c.Record;
        const QString text = LabReport::ReportDocument(info, steps)->toPlainText();
        const QStringList lines = text.split(u'\n');
        // indexOf on the list compares whole lines, so the heading is found and not the summary
        // line, which begins with the same word.
        const qsizetype at = lines.indexOf(QStringLiteral("Самопроверка"));
        EXPECT_EQ(at >= 0, c.Table) << c.Label;
        if (!c.Table)
            continue;
        // On the first sheet, under the title block and before step 1.
        EXPECT_LT(text.indexOf(QStringLiteral("Выполнено шагов")), text.indexOf(QStringLiteral("Самопроверка")));
        EXPECT_LT(text.indexOf(QStringLiteral("Самопроверка")), text.indexOf(QStringLiteral("Шаг 1. ")));
        // In plain text each table cell is a line of its own: one summary line, then four rows
        // (the header and three steps) of four cells, 17 lines in all.
        EXPECT_EQ(lines.mid(at + 1, 1 + 4 * 4),
                  (QStringList{QStringLiteral("Самопроверка: 1 из 2 с первой попытки, ответов показано 1"),
                               QStringLiteral("Шаг"), QStringLiteral("Попыток"), QStringLiteral("С первой попытки"), QStringLiteral("Ответ показан"),
                               QStringLiteral("2. Таблица опытов"), QStringLiteral("1"), QStringLiteral("да"), QStringLiteral("нет"),
                               QStringLiteral("4. Коэффициенты"), QStringLiteral("4"), QStringLiteral("нет"), QStringLiteral("да"),
                               QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("—"), QStringLiteral("нет")}))
            << text.toStdString();
    }
}

// report takes the student from the work's self-check; an option given wins.
TEST_F(ReportTool, TheToolTakesTheStudentFromTheRecord)
{
    {
        // Puts a record into the solved file itself, since the tool reads the work from disk.
        TWorkInt w;
        w.LoadFromPath(Work);
        TSelfCheckRecord record;
        record.Student = QStringLiteral("Орлова Н. С.");
        record.Group = QStringLiteral("ХТ-21");
        record.Steps.insert(2, {1, true, false, true, {}});
        w.SelfCheck = record;
        w.SaveToPath(Work);
    }
    const QString pdf = Dir.path() + QStringLiteral("/отчёт.pdf");
    // Only the group is given as an option. The name must then come from the record, while МТ-22
    // must replace the record's ХТ-21.
    const TToolRun r = RunTool({QStringLiteral("report"), Work, QStringLiteral("--out"), pdf, QStringLiteral("--group"),
                                QStringLiteral("МТ-22")},
                               true);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QString first = PdfText(pdf, 1).simplified();
    EXPECT_TRUE(first.contains(QStringLiteral("Студент Орлова Н. С."))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Группа МТ-22"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Самопроверка: 1 из 1 с первой попытки, ответов показано 0"))) << first.toStdString();
}

// solve --pages writes the charts and plots its pages refer to, each at the
// size its <img> tag gives: four step charts and the effects page's six plots.
TEST_F(ReportTool, SolvedPagesComeWithTheirCharts)
{
    const QString pages = Dir.path() + QStringLiteral("/стр");
    const TToolRun r = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 07"), QStringLiteral("--out"),
                                Dir.path() + QStringLiteral("/2.раб"), QStringLiteral("--pages"), pages},
                               true);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QStringList referred;
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\" width=\"(\\d+)\" height=\"(\\d+)\""));
    for (const QString& page : QDir(pages).entryList({QStringLiteral("*.htm")})) {
        QFile f(pages + QLatin1Char('/') + page);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Latin-1 turns each byte into one character, so the Russian text of the page, whatever it
        // becomes, cannot disturb the match; the tags and the file names are plain ASCII.
        for (auto it = img.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
            const auto m = it.next();
            const QImage image(pages + QLatin1Char('/') + m.captured(1));
            // A file that is missing or cannot be read gives a null image of size 0 × 0, so this
            // check also covers the picture's existence.
            EXPECT_EQ(image.size(), QSize(m.captured(2).toInt(), m.captured(3).toInt()))
                << page.toStdString() << " -> " << m.captured(1).toStdString();
            referred << m.captured(1);
        }
    }
    // Sorted as text, which puts Temp10 before Temp3. A picture referred to twice would stand in
    // the list twice and fail the comparison.
    referred.sort();
    EXPECT_EQ(referred, QStringList({"Temp10.png", "Temp11a.png", "Temp11b.png", "Temp11c.png", "Temp11d.png",
                                     "Temp11e.png", "Temp11f.png", "Temp3.png", "Temp6.png", "Temp8.png"}));
    QStringList written = QDir(pages).entryList({QStringLiteral("*.png")}, QDir::Files);
    written.sort();
    EXPECT_EQ(written, referred) << "no picture without its page";
}

// The program: a saved work opened, then "Файл → Отчёт…" and "Файл → Печать…".
class ReportMenu : public AppFixture {
protected:
    // The work file is solved from the program's own copy of the data, but it is not opened here:
    // that is left to OpenSolvedWork, so a test can also start without a work.
    void SetUp() override
    {
        AppFixture::SetUp();
        CopyShippedData();
        StartApp();
        WorkFile = AppDirPath + QStringLiteral("/Сохранения/готово.раб");
        const TToolRun solved = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 03"), QStringLiteral("--data"),
                                         AppDirPath, QStringLiteral("--out"), WorkFile});
        ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();
        // The two strings go both ways. What the program offers is kept first, for the test to
        // look at, and then overwritten as if the user had typed a name and a group and pressed
        // OK.
        AskStudentDialog = [this](QWidget*, QString& student, QString& group) {
            StudentAsked = student;
            GroupAsked = group;
            student = QStringLiteral("Петрова А. В.");
            group = QStringLiteral("ХТ-21");
            return true;
        };
    }
    void TearDown() override
    {
        // The replacements capture this fixture or the variables of a test, so they must not
        // outlive it.
        AskStudentDialog = nullptr;
        RunPrintDialog = nullptr;
        AppFixture::TearDown();
    }
    void OpenSolvedWork()
    {
        // WorkFile is read when the dialog is asked for, so a test can point it to another file
        // and call this method again.
        OpenFileDialog = [this](QWidget*, const QString&, const QString&) { return WorkFile; };
        RunAsUserAction([&] { MainForm->OpenWork(); });
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        ASSERT_EQ(Work->Reached, 10);
    }
    void Trigger(const char* name) const
    {
        QAction* a = MainForm->findChild<QAction*>(QString::fromLatin1(name));
        // The action is looked up by its object name; a name that matches nothing ends here,
        // before the pointer is used.
        ASSERT_NE(a, nullptr) << name;
        RunAsUserAction([a] { a->trigger(); });
    }
    QString WorkFile;
    QString StudentAsked, GroupAsked;
};

TEST_F(ReportMenu, SavesThePdfAndRemembersTheStudent)
{
    OpenSolvedWork();
    // The page on screen shows its chart, written beside "Temp.htm".
    Program->FinishChartFiles();
    const QImage chart(MessagesDir() + QStringLiteral("/Temp10.png"));
    EXPECT_EQ(chart.size(), QSize(600, 280));
    // The viewer is asked by the same relative name that the page uses in its tag; a null result
    // means it has no picture to draw.
    EXPECT_FALSE(ViewForm->Browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("Temp10.png"))).isNull());

    QString proposed;
    // The name is returned without an extension, and the report is expected below as "отчёт.pdf",
    // so the program has to add it. Keeping the directory of the proposed path also checks that
    // the proposal lies in "Сохранения".
    SaveFileDialog = [&](QWidget*, const QString& start, const QString&) {
        proposed = start;
        return QFileInfo(start).path() + QStringLiteral("/отчёт");
    };
    Trigger("miReport");
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("Отчёт — ") + Work->VariantName + QStringLiteral(".pdf"));
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    const QString pdf = AppDirPath + QStringLiteral("/Сохранения/отчёт.pdf");
    ExpectCompleteReport(pdf, *Work, {QStringLiteral("Петрова А. В."), QStringLiteral("ХТ-21")});
    EXPECT_EQ(Settings->ReadString(QStringLiteral("Отчёт"), QStringLiteral("Студент"), QString()), QStringLiteral("Петрова А. В."));
    EXPECT_EQ(Settings->ReadString(QStringLiteral("Отчёт"), QStringLiteral("Группа"), QString()), QStringLiteral("ХТ-21"));

    // The next report starts from what was typed last time.
    Trigger("miReport");
    // The dialog replacement has stored the values offered to it on the second call, which are the
    // ones the first report put into the settings.
    EXPECT_EQ(StudentAsked, QStringLiteral("Петрова А. В."));
    EXPECT_EQ(GroupAsked, QStringLiteral("ХТ-21"));
}

// Another work's page 10 shows that work's chart, not the one seen before.
TEST_F(ReportMenu, TheViewerNeverShowsAnEarlierChart)
{
    OpenSolvedWork();
    const QString other = AppDirPath + QStringLiteral("/Сохранения/другая.раб");
    const TToolRun solved = RunTool({QStringLiteral("solve"), QStringLiteral("Вариант 11"), QStringLiteral("--data"),
                                     AppDirPath, QStringLiteral("--out"), other});
    ASSERT_EQ(solved.ExitCode, 0) << solved.Err.toStdString();
    // Both works use this one name for their chart, so a picture kept by name from the first work
    // would be found for the second one too.
    const QUrl url(QStringLiteral("Temp10.png"));
    const QImage first = ViewForm->Browser->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
    WorkFile = other;
    OpenSolvedWork();
    Program->FinishChartFiles();
    const QImage onDisk(MessagesDir() + QStringLiteral("/Temp10.png"));
    const QImage shown = ViewForm->Browser->document()->resource(QTextDocument::ImageResource, url).value<QImage>();
    ASSERT_FALSE(shown.isNull());
    // Images of different formats do not compare as equal, so both sides are brought to one format
    // and the comparison is about the pixels. The null check above keeps two missing pictures from
    // passing as equal.
    EXPECT_NE(onDisk.convertToFormat(QImage::Format_RGB32), first.convertToFormat(QImage::Format_RGB32))
        << "the two works have different F";
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), onDisk.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ReportMenu, CancelOrAFailedWriteLeavesNoFile)
{
    OpenSolvedWork();
    const QString saves = AppDirPath + QStringLiteral("/Сохранения");
    const QStringList before = QDir(saves).entryList(QDir::Files);

    // Cancelled in the name dialog: no save dialog, nothing written.
    int saveAsked = 0;
    // Counts the call and still returns a usable path: if the program went on after the cancelled
    // name dialog, both the counter and the list of files would show it.
    SaveFileDialog = [&saveAsked](QWidget*, const QString& dir, const QString&) { return ++saveAsked, QFileInfo(dir).path() + QStringLiteral("/a"); };
    AskStudentDialog = [](QWidget*, QString&, QString&) { return false; };
    Trigger("miReport");
    EXPECT_EQ(saveAsked, 0);
    // Cancelled in the save dialog.
    AskStudentDialog = [](QWidget*, QString&, QString&) { return true; };
    // An empty name is how the save dialog reports that it was cancelled.
    SaveFileDialog = [](QWidget*, const QString&, const QString&) { return QString(); };
    Trigger("miReport");
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    EXPECT_EQ(QDir(saves).entryList(QDir::Files), before);

    // A directory that is not there: a Russian error naming the file, no file.
    const QString bad = saves + QStringLiteral("/нет/отчёт.pdf");
    SaveFileDialog = [bad](QWidget*, const QString&, const QString&) { return bad; };
    Trigger("miReport");
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("Не удалось записать отчёт"))) << ShownErrors[0].toStdString();
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("отчёт.pdf")));
    EXPECT_FALSE(QFile::exists(bad));
    EXPECT_EQ(QDir(saves).entryList(QDir::Files), before);
}

TEST_F(ReportMenu, PrintsTheSameReportThroughThePrinter)
{
    OpenSolvedWork();
    const QString out = AppDirPath + QStringLiteral("/печать.pdf");
    // Acts as an accepted dialog in which the user chose to print to a PDF file, so the printed
    // pages can go through the same checks as a saved report.
    RunPrintDialog = [out](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    };
    Trigger("miPrint");
    ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    ExpectCompleteReport(out, *Work, {QStringLiteral("Петрова А. В.")});

    // Cancelled print dialog: nothing printed.
    const QString none = AppDirPath + QStringLiteral("/нет.pdf");
    // The output file is set even though the dialog is refused; printing in spite of the refusal
    // would leave this file behind.
    RunPrintDialog = [none](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(none);
        return false;
    };
    Trigger("miPrint");
    EXPECT_FALSE(QFile::exists(none));
}

// A work with the self-check names its student: the report asks nothing and
// remembers nothing; a record without a name asks as before.
TEST_F(ReportMenu, TheSelfCheckRecordNamesTheStudent)
{
    struct TCase {
        const char* Label;
        QString Student;
        int Asked;
        QString Named; // in the report
    };
    // The order matters. The first case expects no student in the settings, and the second one
    // stores Петрова there; the other way round the first check would find her name.
    const TCase cases[] = {
        {"named", QStringLiteral("Смирнова Е. Д."), 0, QStringLiteral("Смирнова Е. Д.")},
        {"no name typed", QString(), 1, QStringLiteral("Петрова А. В.")},
    };
    for (const TCase& c : cases) {
        {
            TWorkInt w;
            w.LoadFromPath(WorkFile);
            TSelfCheckRecord record;
            record.Student = c.Student;
            record.Group = QStringLiteral("МТ-31");
            record.Steps.insert(3, {2, false, true, true, {}});
            w.SelfCheck = record;
            w.SaveToPath(WorkFile);
        }
        OpenSolvedWork();
        int asked = 0;
        // The group typed here differs from the one in the record, so the report shows which
        // source was used: ХТ-21 when the dialog was asked, МТ-31 when the record named the
        // student.
        AskStudentDialog = [&asked](QWidget*, QString& student, QString& group) {
            ++asked;
            student = QStringLiteral("Петрова А. В.");
            group = QStringLiteral("ХТ-21");
            return true;
        };
        const QString pdf = AppDirPath + QStringLiteral("/Сохранения/самопроверка.pdf");
        SaveFileDialog = [pdf](QWidget*, const QString&, const QString&) { return pdf; };
        Trigger("miReport");
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        EXPECT_EQ(asked, c.Asked) << c.Label;
        const QString first = PdfText(pdf, 1).simplified();
        EXPECT_TRUE(first.contains(QStringLiteral("Студент ") + c.Named)) << c.Label << first.toStdString();
        EXPECT_TRUE(first.contains(c.Asked ? QStringLiteral("Группа ХТ-21") : QStringLiteral("Группа МТ-31")))
            << c.Label << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("Самопроверка: 0 из 1 с первой попытки, ответов показано 1")))
            << c.Label << first.toStdString();
        // An empty default makes an entry that was never written read as empty, which is the
        // expected result when nothing was asked.
        EXPECT_EQ(Settings->ReadString(QStringLiteral("Отчёт"), QStringLiteral("Студент"), QString()),
                  c.Asked ? QStringLiteral("Петрова А. В.") : QString())
            << c.Label;
    }
}

TEST_F(ReportMenu, WithoutAWorkItSaysWhatToDo)
{
    int asked = 0;
    // Would accept the dialog if it came up, so the zero count below shows that the missing work
    // is noticed before the student is asked for a name.
    AskStudentDialog = [&asked](QWidget*, QString&, QString&) { return ++asked, true; };
    Trigger("miReport");
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("Новая работа"))) << ShownErrors[0].toStdString();
    EXPECT_EQ(asked, 0);
}

} // namespace
