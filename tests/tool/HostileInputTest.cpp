// kalmira-tool on inputs made to hurt: names that look like placeholders or
// are not UTF-8, oversized files, outputs that cannot all be written.
#include "SolveFixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs the tool through the shell, so an argument can hold bytes that are not
// UTF-8 (QProcess takes QStrings only). ARG is replaced by rawArg.
TToolOutput RunToolRaw(const QStringList& args, const QByteArray& rawArg)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    QStringList shArgs{QStringLiteral("-c"), QString(), QStringLiteral("sh"), ToolPath()};
    // "$(printf ...)" gives the raw bytes; octal escapes keep the script ASCII.
    QString raw;
    for (const char ch : rawArg)
        raw += QStringLiteral("\\%1").arg(uint(uchar(ch)), 3, 8, QLatin1Char('0'));
    QString script = QStringLiteral("raw=\"$(printf '%1')\"; tool=\"$1\"; shift; "
                                    "for a; do [ \"$a\" = ARG ] && a=\"$raw\"; set -- \"$@\" \"$a\"; shift; done; "
                                    "exec \"$tool\" \"$@\"").arg(raw);
    shArgs[1] = script;
    shArgs << args;
    p.start(QStringLiteral("/bin/sh"), shArgs);
    TToolOutput run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.Out = p.readAllStandardOutput();
    run.Err = p.readAllStandardError();
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    return run;
}

QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A variant's own name is never read for "%1" markers: once "%3 и %2" came out
// as "10 и 10".
TEST_F(ToolTest, PlaceholderLikeVariantNameIsShownAsItIs)
{
    const QString data = TmpPath(QStringLiteral("данные"));
    CopyDataSet(data);
    const QString name = QStringLiteral("%3 и %2");
    ASSERT_TRUE(QFile::copy(data + QStringLiteral("/Варианты/Вариант 01.var"),
                            data + QStringLiteral("/Варианты/") + name + QStringLiteral(".var")));
    const QString out = TmpPath(QStringLiteral("%1.раб"));
    const TToolOutput s = RunToolWith({QStringLiteral("solve"), name, QStringLiteral("--data"), data,
                                       QStringLiteral("--out"), out});
    ASSERT_EQ(s.Code, 0) << Show(s);
    EXPECT_TRUE(s.OutText().contains(QStringLiteral("«%3 и %2»"))) << Show(s);
    const TToolOutput c = RunToolWith({QStringLiteral("check"), out, QStringLiteral("--data"), data});
    EXPECT_EQ(c.Code, 0) << Show(c);
    EXPECT_TRUE(c.OutText().contains(QStringLiteral("вариант «%3 и %2», пройдено шагов: 10 из 10"))) << Show(c);
    EXPECT_TRUE(c.OutText().contains(QStringLiteral("вариант «%3 и %2», 5 × 11"))) << Show(c);
}

// Names that are not UTF-8 cannot be held by the tool's strings; it says so
// instead of calling the file missing or writing under another name.
TEST_F(ToolTest, NamesThatAreNotUtf8AreRefusedByName)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps file names as UTF-16 text: there are no undecodable names";
#endif
    const QByteArray rawTable = QFile::encodeName(Tmp.path()) + "/\xC6\xE0\xEB.tbl"; // Windows-1251 "Жал"
    const int fd = ::open(rawTable.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::close(fd), 0);
    WriteBytes(TmpPath(QStringLiteral("in.csv")), "1,2\n");

    struct Case { const char* what; QStringList args; QByteArray raw; };
    const Case cases[] = {
        {"export", {QStringLiteral("table"), QStringLiteral("export"), QStringLiteral("ARG")}, rawTable},
        {"import", {QStringLiteral("table"), QStringLiteral("import"), TmpPath(QStringLiteral("in.csv")), QStringLiteral("ARG")},
         QFile::encodeName(Tmp.path()) + "/\xCD\xEE\xE2.tbl"},
        {"solve --out", {QStringLiteral("solve"), QStringLiteral("Вариант 01"), QStringLiteral("--out"), QStringLiteral("ARG")},
         QFile::encodeName(Tmp.path()) + "/\xF0\xE0\xE1.raw"},
    };
    const QStringList before = FilesIn(Tmp.path());
    for (const Case& c : cases) {
        const TToolOutput r = RunToolRaw(c.args, c.raw);
        EXPECT_EQ(r.Code, 2) << c.what << Show(r);
        EXPECT_TRUE(r.ErrText().contains(QStringLiteral("не в кодировке UTF-8"))) << c.what << Show(r);
        EXPECT_EQ(FilesIn(Tmp.path()), before) << c.what << ": nothing written under any name";
    }
}

// The work file is the last thing solve writes: pages that cannot be written
// leave no complete-looking answer key behind.
TEST_F(ToolTest, SolveWritesNoWorkWhenThePagesCannotBeWritten)
{
    const QString notADir = TmpPath(QStringLiteral("файл"));
    WriteBytes(notADir, "x");
    const QString out = TmpPath(QStringLiteral("ответ.раб"));
    const TToolOutput r = RunToolWith({QStringLiteral("solve"), QStringLiteral("Вариант 01"), QStringLiteral("--out"), out,
                                       QStringLiteral("--pages"), notADir + QStringLiteral("/страницы")});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("каталог страниц"))) << Show(r);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A directory named like a table is not "no such table".
TEST_F(ToolTest, ExportOfADirectorySaysItIsADirectory)
{
    const QString dir = TmpPath(QStringLiteral("Фишера.tbl"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const TToolOutput r = RunToolWith({QStringLiteral("table"), QStringLiteral("export"), dir});
    EXPECT_EQ(r.Code, 2) << Show(r);
    EXPECT_TRUE(r.ErrText().contains(QStringLiteral("каталог, а не файл таблицы"))) << Show(r);
    EXPECT_TRUE(r.Out.isEmpty());
}

// Oversized CSV is refused before it is read, and no message quotes more
// than a few dozen characters of it.
TEST_F(ToolTest, OversizedCsvGivesAShortMessageAndNoTable)
{
    struct Case { const char* what; QByteArray text; const char* says; };
    QByteArray longField = "1,";
    longField += QByteArray(900 * 1024, 'x');
    longField += "\n";
    const Case cases[] = {
        {"10 MB of zero bytes", QByteArray(10 * 1024 * 1024, '\0'), "больше 1024 КБ"},
        {"one field of 900 KB", longField, "(921600 знаков)» в столбце 2 — не число"},
    };
    for (const Case& c : cases) {
        const QString csv = TmpPath(QStringLiteral("big.csv"));
        WriteBytes(csv, c.text);
        const QString tbl = TmpPath(QStringLiteral("big.tbl"));
        const TToolOutput r = RunToolWith({QStringLiteral("table"), QStringLiteral("import"), csv, tbl});
        EXPECT_EQ(r.Code, 2) << c.what;
        EXPECT_LT(r.Err.size(), 600) << c.what;
        EXPECT_TRUE(r.ErrText().contains(QString::fromUtf8(c.says))) << c.what << Show(r);
        EXPECT_FALSE(QFileInfo::exists(tbl)) << c.what;
    }
}
