// The shipped settings file and pages as the build copies them next to the program.
#include "tool/ToolTestUtil.h"
#include "core/base/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString Marker = QStringLiteral("~!VAL");

QString Ini() { return BinPath(QStringLiteral("kalmira.ini")); }
QString Messages() { return BinPath(QStringLiteral("Сообщения")); }

QString TaskName(int n)
{
    return TIniFile(Ini()).ReadString(QStringLiteral("Название Задачи"), QStringLiteral("Задача №%1").arg(n), QString());
}

QString PageText(const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    EXPECT_FALSE(bytes.isEmpty()) << path.toStdString();
    return FromCp1251(bytes);
}

TEST(ShippedSettings, StepCountsAndTheTenTasks)
{
    const TIniFile ini(Ini());
    ASSERT_TRUE(QFileInfo::exists(Ini()));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Количество шагов"), QStringLiteral("Количество Шагов"), -1), 10);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Задания"), QStringLiteral("Количество заданий"), -1), 10);
    // The main window's section carries only a first-run size; its place and
    // the rest are the program's own, written at exit.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Главное окно"), QStringLiteral("Ширина"), -1), 1000);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Главное окно"), QStringLiteral("Высота"), -1), 720);
    for (const char* key : {"Слева", "Сверху", "Запоминать размеры"})
        EXPECT_EQ(ini.ReadString(QStringLiteral("Главное окно"), QString::fromUtf8(key), QStringLiteral("нет")),
                  QStringLiteral("нет"))
            << key;

    QSet<QString> names;
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const QString key = QStringLiteral("Задача №%1").arg(n);
        const QString name = TaskName(n);
        ASSERT_FALSE(name.isEmpty());
        names.insert(name);
        // The name is part of a file name: "~" + name + ".htm".
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")))) << name.toStdString();
        EXPECT_EQ(name, name.trimmed());
        EXPECT_TRUE(QFileInfo(Messages() + QStringLiteral("/~") + name + QStringLiteral(".htm")).isFile()) << name.toStdString();
        const QString message = ini.ReadString(QStringLiteral("Сообщение Задачи"), key, QString());
        EXPECT_TRUE(QFileInfo(Messages() + QLatin1Char('/') + message).isFile()) << message.toStdString();
        EXPECT_FALSE(ini.ReadString(QStringLiteral("Подсказка Задачи"), key, QString()).isEmpty());
        EXPECT_FALSE(ini.ReadString(QStringLiteral("Всплывающая Подсказка Задачи"), key, QString()).isEmpty());
    }
    EXPECT_EQ(names.size(), 10) << "every task has its own template";
}

TEST(ShippedSettings, NavigationColoursAreNumbers)
{
    const TIniFile ini(Ini());
    for (const char* key : {"Color Normal", "Color Selected", "Color Disabled", "Color Disabled Sh"})
        EXPECT_NE(ini.ReadInteger(QStringLiteral("Панель навигации"), QString::fromUtf8(key), -1), -1) << key;
}

TEST(ShippedSettings, BothStoresAreConfiguredAndTheirDirectoriesHoldTables)
{
    const TIniFile ini(Ini());
    const QStringList keys = {QStringLiteral("Caption"), QStringLiteral("Панель"), QStringLiteral("btnAdd Hint"),
                              QStringLiteral("btnDel Hint"), QStringLiteral("btnClose Hint"),
                              QStringLiteral("New Item Name"), QStringLiteral("edName"), QStringLiteral("lb Msg")};
    struct Store { const char* Section; int AtLeast; };
    for (const Store s : {Store{"Варианты", 24}, Store{"Таблицы", 4}}) {
        const QString section = QString::fromUtf8(s.Section);
        SCOPED_TRACE(s.Section);
        const QString ext = ini.ReadString(section, QStringLiteral("Ext"), QString());
        const QString dir = ini.ReadString(section, QStringLiteral("Dir"), QString());
        // The store's listing drops the last four characters of a file name.
        EXPECT_EQ(ext.size(), 3);
        ASSERT_FALSE(dir.isEmpty());
        for (const QString& k : keys)
            EXPECT_FALSE(ini.ReadString(section, k, QString()).isEmpty()) << k.toStdString();
        const QStringList files = QDir(BinPath(dir)).entryList({QStringLiteral("*.") + ext}, QDir::Files);
        EXPECT_GE(files.size(), s.AtLeast);
        for (const QString& f : files)
            EXPECT_EQ(QFileInfo(BinPath(dir + QLatin1Char('/') + f)).size(), TTableBlock::FileSize) << f.toStdString();
    }
    const QString tables = ini.ReadString(QStringLiteral("Таблицы"), QStringLiteral("Dir"), QString());
    const QString ext = ini.ReadString(QStringLiteral("Таблицы"), QStringLiteral("Ext"), QString());
    for (const char* name : {"Матрица планирования", "Кохрена", "Стьюдента", "Фишера"})
        EXPECT_TRUE(QFileInfo::exists(BinPath(tables + QLatin1Char('/') + QString::fromUtf8(name) + QLatin1Char('.') + ext))) << name;
    EXPECT_TRUE(QFileInfo(BinPath(QStringLiteral("Сохранения"))).isDir());
}

// How many markers each page takes, in the order its step passes values.
TEST(ShippedPages, EveryTemplateHasTheMarkersItsStepFills)
{
    const int expected[11] = {0,
                              4,  // name, columns, rows, the table
                              1,  // the table
                              8,  // three results, the table, one consumed by the expansion, critical G,
                                  //   G against it, the verdict
                              8,  // b0..b7
                              11, // reproducibility variance, variances of b0 and of b1..b7, eight t
                              19, // the table, one consumed, critical t, eight verdicts, eight p-values
                              1,  // the equation
                              13, // eleven predictions, residual variance, F
                              4,  // the table, one consumed, f1, critical F
                              3}; // F against the critical F, the verdict, its p-value
    for (int n = 1; n <= 10; ++n) {
        const QString text = PageText(Messages() + QStringLiteral("/~") + TaskName(n) + QStringLiteral(".htm"));
        EXPECT_EQ(text.count(Marker), expected[n]) << "step " << n;
    }
    EXPECT_EQ(PageText(Messages() + QStringLiteral("/Результатов нет.htm")).count(Marker), 1);
}

TEST(ShippedPages, TablesAreEnclosedAndTheConsumedMarkerIsHidden)
{
    // The expansion writes rows only: the table marker sits inside a table.
    for (int n : {1, 2, 3, 6, 9}) {
        const QString text = PageText(Messages() + QStringLiteral("/~") + TaskName(n) + QStringLiteral(".htm"));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("<table[^>]*>\\s*(<tr[^\\n]*</tr>\\s*)?~!VAL</table>")))) << "step " << n;
    }
    // Without a heading row the expansion's last, empty value takes the next marker.
    for (int n : {3, 6, 9}) {
        const QString text = PageText(Messages() + QStringLiteral("/~") + TaskName(n) + QStringLiteral(".htm"));
        EXPECT_TRUE(text.contains(QStringLiteral("~!VAL</table><!--~!VAL-->"))) << "step " << n;
    }
}

TEST(ShippedPages, EveryPageDeclaresWindows1251AndMessagePagesHaveNoMarkers)
{
    QStringList pages;
    for (const QString& dir : {Messages(), BinPath(QStringLiteral("Справка"))}) {
        QDirIterator it(dir, {QStringLiteral("*.htm")}, QDir::Files);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QFileInfo(p).fileName() != QLatin1String("Temp.htm"))
                pages << p;
        }
    }
    EXPECT_GE(pages.size(), 23);
    const QRegularExpression charset(QStringLiteral("<meta[^>]*charset=\"?windows-1251"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& p : pages) {
        SCOPED_TRACE(p.toStdString());
        const QByteArray bytes = ReadBytes(p);
        const QString text = FromCp1251(bytes);
        EXPECT_TRUE(text.contains(charset));
        // Windows-1251 text, not UTF-8 that happens to decode.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(text.contains(QStringLiteral("</html>")));
        const QString name = QFileInfo(p).fileName();
        if (!name.startsWith(QLatin1Char('~')) && name != QStringLiteral("Результатов нет.htm"))
            EXPECT_EQ(text.count(Marker), 0);
    }
    EXPECT_TRUE(QFileInfo(Messages() + QStringLiteral("/Default.htm")).isFile());
    EXPECT_TRUE(QFileInfo(BinPath(QStringLiteral("Справка/индекс.htm"))).isFile());
}

// A step has one name: the task's name in the settings file heads its
// message page ("Шаг n. " + name) and its result page.
TEST(ShippedPages, TitlesBeginWithTheTaskName)
{
    const QRegularExpression title(QStringLiteral("<p class=\"title\">([^<]*)"));
    const TIniFile ini(Ini());
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const QString name = TaskName(n);
        const QString message = ini.ReadString(QStringLiteral("Сообщение Задачи"), QStringLiteral("Задача №%1").arg(n), QString());
        const QString messageTitle = title.match(PageText(Messages() + QLatin1Char('/') + message)).captured(1);
        EXPECT_TRUE(messageTitle.startsWith(QStringLiteral("Шаг %1. ").arg(n) + name, Qt::CaseInsensitive))
            << messageTitle.toStdString();
        const QString resultTitle = title.match(PageText(Messages() + QStringLiteral("/~") + name + QStringLiteral(".htm"))).captured(1);
        EXPECT_TRUE(resultTitle.startsWith(name, Qt::CaseInsensitive)) << resultTitle.toStdString();
    }
}

// The report leaves out the hints on which button to press ("next"
// paragraphs); a decision rule there would be lost from it.
TEST(ShippedPages, HintsToPressAButtonHoldNoDecisionRule)
{
    const QRegularExpression next(QStringLiteral("<p class=\"next\">(.*?)</p>"), QRegularExpression::DotMatchesEverythingOption);
    // A rule compares a statistic with its critical value.
    const QRegularExpression rule(QStringLiteral("&lt;|&gt;|&le;|&ge;|(больше|меньше) <i>[GtF]</i><sub>кр"));
    QDirIterator it(Messages(), {QStringLiteral("~*.htm")}, QDir::Files);
    int pages = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        ++pages;
        for (auto m = next.globalMatch(PageText(path)); m.hasNext();) {
            const QString hint = m.next().captured(1);
            EXPECT_FALSE(hint.contains(rule)) << hint.toStdString();
        }
    }
    EXPECT_GE(pages, 11);
}

// data/ holds the Windows-1251 output of tools/gen_text.py; a page edited in
// one place only would drift from the other.
TEST(ShippedPages, CommittedFilesMatchTheirUtf8Sources)
{
    const QString src = SourceDir() + QStringLiteral("/tools/text");
    const QString head = QString::fromUtf8(ReadBytes(src + QStringLiteral("/_head.htm")));
    ASSERT_FALSE(head.isEmpty());
    const QRegularExpression headLine(QStringLiteral("^<!--#head (.*?)-->\\n"), QRegularExpression::MultilineOption);
    int count = 0;
    QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith(QLatin1Char('_')))
            continue;
        const QString rel = QDir(src).relativeFilePath(path);
        SCOPED_TRACE(rel.toStdString());
        QString text = QString::fromUtf8(ReadBytes(path));
        if (rel.endsWith(QStringLiteral(".htm"))) {
            const QRegularExpressionMatch m = headLine.match(text);
            if (m.hasMatch())
                text.replace(m.capturedStart(), m.capturedLength(), QString(head).replace(QStringLiteral("{title}"), m.captured(1)));
        }
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(ReadBytes(SourceDir() + QStringLiteral("/data/") + rel), ToCp1251(text)) << "run tools/gen_text.py";
        ++count;
    }
    EXPECT_GE(count, 24);
}

} // namespace
