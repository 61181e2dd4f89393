/*
 * Reads page templates from a messages directory, fills them in memory and writes the finished
 * page back there. TWorkingPage holds the page between fills: Source picks the text to start from,
 * and Fill or Expand replaces the page with the result. The directory is not written to until
 * WriteWorkingPage is called with the bytes.
 */
#include "core/pages/PageFiles.h"

#include "core/base/AppPaths.h"
#include "core/base/FileErrors.h"
#include "core/base/KalError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString WorkingPageName()
{
    return QString::fromLatin1(AppPaths::WorkingPage);
}

QByteArray ReadPageTemplate(const QString& dir, const QString& name)
{
    if (!QFileInfo(dir).isDir())
        throw EKalmira(QStringLiteral("Не найден каталог сообщений «%1».").arg(Shown(dir)));
    // Templates live in the messages directory itself; a name never leads out of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String("..") || name == QLatin1String("."))
        throw EKalmira(QStringLiteral("Недопустимое имя шаблона страницы «%1».").arg(name));
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw EKalmira(QStringLiteral("Не удалось открыть шаблон страницы «%1».").arg(Shown(path)));
    // readAll returns what it got even after a failure, so the error state has to be checked
    // separately or a cut-off template would pass as whole.
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EKalmira(QStringLiteral("Не удалось прочитать шаблон страницы «%1»: %2.")
                           .arg(Shown(path), FileErrorText(f)));
    return NormalizeLineBreaks(bytes);
}

QByteArray ExpandedTemplate(const QByteArray& templ, int rows, int cols, bool header)
{
    // Both fills in memory: the second works on exactly what the first wrote.
    const QByteArray skeleton = FillTemplate(templ, {PageValue(QString::fromLatin1(TableSkeleton(rows, header)))});
    return FillTemplate(skeleton, TableRowValues(rows, cols, header));
}

QByteArray TWorkingPage::Source(const QString& name) const
{
    // After the first fill the working page's name means the copy in memory; a file of that name
    // on disk is then ignored.
    if (FFilled && name == WorkingPageName())
        return NormalizeLineBreaks(FPage);
    return ReadPageTemplate(FDir, name);
}

void TWorkingPage::Fill(const QString& name, const PageValues& values)
{
    // The new page is built completely before it is assigned, so an exception leaves both the page
    // and the flag unchanged.
    FPage = FillTemplate(Source(name), values);
    FFilled = true;
}

void TWorkingPage::Expand(const QString& name, int rows, int cols, bool header)
{
    FPage = ExpandedTemplate(Source(name), rows, cols, header);
    FFilled = true;
}

void WriteWorkingPage(const QString& dir, const QByteArray& bytes)
{
    const QString path = dir + QLatin1Char('/') + WorkingPageName();
    QFile f(path);
    // Writes are buffered, so a full disk may show only at flush. Without that call the error
    // would surface while the file closes, where nothing checks it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw EKalmira(QStringLiteral("Не удалось записать страницу «%1»: %2.").arg(Shown(path), FileErrorText(f)));
}
