#include "pages/PageFiles.h"

#include "base/FileReplace.h"
#include "base/Globals.h"
#include "base/FileErrors.h"
#include "base/KalError.h"
#include "base/WorkScreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

int BatchDepth = 0;
QString BatchPage; // the page to show when the outermost batch ends

} // namespace

QString WorkingPageName()
{
    return QStringLiteral("Temp.htm");
}

// Throws before anything is written, so a failed read leaves "Temp.htm" as it was.
QByteArray ReadPageTemplate(const QString& dir, const QString& name)
{
    if (!QFileInfo(dir).isDir())
        throw EKalmira(QStringLiteral("Не найден каталог сообщений \"%1\".").arg(Shown(dir)));
    // Templates live in the messages directory itself; a name never leads out of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String("..") || name == QLatin1String("."))
        throw EKalmira(QStringLiteral("Недопустимое имя шаблона страницы \"%1\".").arg(name));
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удалось открыть шаблон страницы \"%1\".").arg(Shown(path)));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EKalmira(QStringLiteral("Не удалось прочитать шаблон страницы \"%1\": %2.")
                           .arg(Shown(path), FileErrorText(f)));
    return NormalizeLineBreaks(bytes);
}

QByteArray FilledPage(const QString& dir, const QString& name, const PageValues& values)
{
    return FillTemplate(ReadPageTemplate(dir, name), values);
}

QByteArray ExpandedPage(const QString& dir, const QString& name, int rows, int cols, bool header)
{
    return ExpandedTemplate(ReadPageTemplate(dir, name), rows, cols, header);
}

QByteArray ExpandedTemplate(const QByteArray& templ, int rows, int cols, bool header)
{
    // Both fills in memory: the second works on exactly what the first wrote.
    const QByteArray skeleton = FillTemplate(templ, {PageValue(QString::fromLatin1(TableSkeleton(rows, header)))});
    return FillTemplate(skeleton, TableRowValues(rows, cols, header));
}

void WriteWorkingPage(const QString& dir, const QByteArray& bytes)
{
    const QString path = dir + QLatin1Char('/') + WorkingPageName();
    // A page is shown and rewritten at once: it never waits for the disk.
    QString error;
    if (!ReplaceFileContents(path, bytes, &error))
        throw EKalmira(QStringLiteral("Не удалось записать страницу \"%1\": %2.").arg(Shown(path), error));
}

void FillPage(const QString& name, const PageValues& values)
{
    WriteWorkingPage(MessagesDir(), FilledPage(MessagesDir(), name, values));
}

void ExpandTablePage(const QString& name, int rows, int cols, bool header)
{
    WriteWorkingPage(MessagesDir(), ExpandedPage(MessagesDir(), name, rows, cols, header));
}

void ShowPage(const QString& name, const PageValues& values)
{
    FillPage(name, values);
    ShowWorkingPage();
}

void ShowWorkingPage()
{
    const QString path = MessagesDir() + QLatin1Char('/') + WorkingPageName();
    if (BatchDepth > 0)
        BatchPage = path;
    else if (Screen)
        Screen->ShowPage(path);
}

TPageBatch::TPageBatch()
{
    ++BatchDepth;
}

void TPageBatch::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    if (--BatchDepth > 0 || BatchPage.isEmpty())
        return;
    const QString path = std::exchange(BatchPage, QString());
    if (Screen)
        Screen->ShowPage(path);
}

TPageBatch::~TPageBatch()
{
    // Reached by an error: the page as far as it was filled, as before.
    try {
        Finish();
    } catch (...) {
    }
}
