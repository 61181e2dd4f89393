/*
 * Builds the result pages of a work's reached steps, merges them into one rich-text document and
 * turns that into PDF bytes or printed pages. ReportSteps makes the pages; ReportDocument cuts
 * each one down to its body, joins the bodies under a single style sheet and registers their
 * pictures. PrintDocument paginates for whatever paged device it gets, and ReportPdf runs it on an
 * A4 writer in memory. Writing the file is a separate step, so the bytes are complete before the
 * disk is touched.
 */
#include "report/LabReport.h"
#include "core/base/KalError.h"
#include "core/work/Work_Int_Unit.h"
#include "core/pages/PageText.h"
#include "report/PagePictures.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace LabReport {

namespace {

QString Escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

// The pages set a table beside its verdict in a borderless two-column layout
// table; on a portrait sheet the columns get too narrow for the numbers, so
// the layout's cells follow one another instead.
QString FlattenLayoutTables(const QString& html)
{
    // Group 1 holds the slash of a closing tag, group 2 the name. The word boundary keeps longer
    // names that merely begin with "tr", such as "track", from matching.
    static const QRegularExpression tag(QStringLiteral("<(/?)(table|tr|td)\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    QList<bool> layout; // one entry per open table: is it a layout table?
    // End of the last tag handled; the text between two tags is copied through unchanged.
    qsizetype from = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        QString replacement = m.captured(0);
        if (name == QLatin1String("table")) {
            if (!closing) {
                const QString t = m.captured(0).toLower();
                // A layout table is known by both attributes in exactly this quoted form; a table
                // written otherwise keeps its tags.
                layout << (t.contains(QLatin1String("border=\"0\"")) && t.contains(QLatin1String("width=\"100%\"")));
                if (layout.last())
                    replacement.clear();
            } else if (!layout.isEmpty()) {
                // The stack entry of the matching opening tag decides, so both ends of a table are
                // dropped or kept together. A closing tag with no open table is copied as it is.
                if (layout.takeLast())
                    replacement.clear();
            }
        } else if (!layout.isEmpty() && layout.last()) {
            // Only the innermost open table counts: rows of a layout table vanish and its cells
            // become blocks, so a row with cells A and B comes out as A above B. A grid nested in
            // such a cell has pushed false and keeps its rows and cells.
            replacement = name == QLatin1String("td") ? (closing ? QStringLiteral("</div>") : QStringLiteral("<div>")) : QString();
        }
        out += replacement;
    }
    // The tail after the last tag, or the whole input when it has no tags.
    out += html.mid(from);
    return out;
}

QString StyleOf(const QString& page)
{
    static const QRegularExpression style(QStringLiteral("<style[^>]*>(.*?)</style>"),
                                          QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // The first style block is taken; a page without one gives an empty string, and ReportDocument
    // then looks at the next page.
    const auto m = style.match(page);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The body of a page without what only makes sense on screen: the hints that
// tell which button to press next. The pages keep their decision rules out of
// these hints, so the report keeps every rule.
QString BodyOf(const QString& page)
{
    // The body may also end at the end of the text, so a page without a closing body tag still
    // gives its content. With no body tag at all the page is used whole.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*?)(</body>|$)"),
                                         QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression next(QStringLiteral("<p class=\"next\">.*?</p>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const auto m = body.match(page);
    QString text = m.hasMatch() ? m.captured(1) : page;
    // The lazy pattern ends each removal at the nearest closing paragraph tag, so text between two
    // hints survives.
    text.remove(next);
    return FlattenLayoutTables(text);
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("да") : QStringLiteral("нет");
}

// The self-check on the first sheet, under the title block: each step the
// student entered, laid out as the pages lay out their tables.
QString SelfCheckSection(const TSelfCheckRecord& record, const QList<TReportStep>& steps)
{
    QString summary = record.Summary();
    // Indexing an empty string would be out of range.
    if (!summary.isEmpty())
        summary[0] = summary[0].toUpper();
    QString html = QStringLiteral("<p class=\"section\" style=\"font-size: 14pt\">Самопроверка</p>"
                                  "<p>%1</p>"
                                  "<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                                  "<tr class=\"cap\" align=\"center\"><td>Шаг</td><td>Попыток</td>"
                                  "<td>С первой попытки</td><td>Ответ показан</td></tr>")
                       .arg(Escaped(summary));
    for (auto it = record.Steps.cbegin(); it != record.Steps.cend(); ++it) {
        // The number stands alone when the report has no page for this step.
        QString name = QString::number(it.key());
        for (const TReportStep& s : steps)
            if (s.Step == it.key())
                name += QStringLiteral(". ") + Escaped(s.Title);
        const TSelfCheckStep& step = it.value();
        // A step still being entered has no first-attempt verdict yet.
        const QString first = step.Done ? YesNo(step.FirstRight) : QStringLiteral("—");
        // The four-argument form fills all places in one pass, so a title that contains "%2" is
        // not taken for a placeholder.
        html += QStringLiteral("<tr><td align=\"left\">%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(name, QString::number(step.Attempts), first, YesNo(step.AnswerShown));
    }
    return html + QStringLiteral("</table>");
}

} // namespace

bool StudentFromWork(const TWorkInt& work, QString& student, QString& group)
{
    // A blank student counts as no record and leaves both outputs untouched. The group may still
    // come back empty when the student is named.
    if (!work.SelfCheck || work.SelfCheck->Student.trimmed().isEmpty())
        return false;
    student = work.SelfCheck->Student.trimmed();
    group = work.SelfCheck->Group.trimmed();
    return true;
}

QList<TReportStep> ReportSteps(TWorkInt& work, const Experiment::TPageSources& sources)
{
    // The smallest limit wins: Reached 12 with TaskCount 8 gives steps 1 to 8.
    const int last = std::min({work.Reached, work.TaskCount, 10});
    if (last < 1 || work.Tables[1] == nullptr)
        throw EKalmira(QStringLiteral("В работе нет выполненных шагов: отчёт составлять не из чего."));
    QList<TReportStep> steps;
    for (int n = 1; n <= last; ++n) {
        Experiment::TResultPage page = Experiment::BuildResultPage(n, work.Tables, work.VariantName, sources);
        // The first page that fails ends the whole report; no partial list is returned.
        if (!page.Error.isEmpty())
            throw EKalmira(page.Error);
        steps << TReportStep{n, sources.TaskName(n), std::move(page)};
    }
    // Testing last as well leaves the effects page out when TaskCount cuts the list short of step
    // 10.
    if (last == 10 && Experiment::HasEffectsPage(work.Reached)) {
        Experiment::TResultPage page = Experiment::BuildResultPage(Experiment::EffectsPage, work.Tables, work.VariantName, sources);
        if (!page.Error.isEmpty())
            throw EKalmira(page.Error);
        steps << TReportStep{Experiment::EffectsPage, Experiment::EffectsPageTitle(), std::move(page)};
    }
    return steps;
}

std::unique_ptr<QTextDocument> ReportDocument(const TReportInfo& info, const QList<TReportStep>& steps)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("Times New Roman")});
    font.setPointSize(11);
    doc->setDefaultFont(font);

    QString css;
    int done = 0;
    // The effects page's number is not a count of steps, so it must not enter the maximum shown in
    // the title block.
    for (const TReportStep& s : steps)
        if (s.Step != Experiment::EffectsPage)
            done = std::max(done, s.Step);
    QString html = QStringLiteral("<html><body>");
    const QString student = info.Student.trimmed().isEmpty() ? QStringLiteral("—") : Escaped(info.Student.trimmed());
    const QString group = info.Group.trimmed().isEmpty() ? QStringLiteral("—") : Escaped(info.Group.trimmed());
    html += QStringLiteral(
                "<p class=\"title\" style=\"font-size: 18pt\">Отчёт о лабораторной работе</p>"
                "<p class=\"section\">Полный факторный эксперимент 2<sup>3</sup>: три фактора, 8 опытов на двух "
                "уровнях и 3 в центре плана, всего 11 опытов по 5 параллельных измерений</p>"
                "<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\">"
                "<tr><td>Программа</td><td><b>Кальмира</b></td></tr>"
                "<tr><td>Вариант</td><td><b>%1</b></td></tr>"
                "<tr><td>Студент</td><td><b>%2</b></td></tr>"
                "<tr><td>Группа</td><td><b>%3</b></td></tr>"
                "<tr><td>Дата</td><td><b>%4</b></td></tr>"
                "<tr><td>Выполнено шагов</td><td><b>%5</b></td></tr>"
                "</table>")
                .arg(Escaped(info.Variant), student, group, info.Date.toString(QStringLiteral("dd.MM.yyyy")))
                .arg(done);
    if (info.SelfCheck && !info.SelfCheck->Steps.isEmpty())
        html += SelfCheckSection(*info.SelfCheck, steps);
    for (const TReportStep& s : steps) {
        const QString page = DecodePageBytes(s.Page.Bytes);
        // Only page bodies are merged, so one style sheet serves them all: that of the first page
        // that has one. The pages therefore have to share their class names and rules.
        if (css.isEmpty())
            css = StyleOf(page);
        // Every step after the first starts a new sheet, and so does the
        // effects page.
        const QString heading = s.Step == Experiment::EffectsPage
                                    ? Escaped(s.Title)
                                    : QStringLiteral("Шаг %1. %2").arg(s.Step).arg(Escaped(s.Title));
        html += QStringLiteral("<p class=\"section\" style=\"font-size: 14pt;%1\">%2</p>")
                    .arg(s.Step > 1 ? QStringLiteral(" page-break-before: always;") : QString(), heading);
        html += BodyOf(page);
        // The text layout looks a picture up by the address in its image tag, so the names must
        // match the pages' own and differ between pages; a repeated name would replace the earlier
        // image.
        for (const Charts::TPagePicture& picture : Charts::DrawPagePictures(s.Page))
            doc->addResource(QTextDocument::ImageResource, QUrl(picture.first), picture.second);
    }
    html += QStringLiteral("</body></html>");
    // Qt applies the default style sheet while it parses HTML, so it has to be set before setHtml;
    // set afterwards it would change nothing.
    doc->setDefaultStyleSheet(css);
    doc->setHtml(html);
    doc->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Отчёт: ") + info.Variant);
    return doc;
}

void PrintDocument(QTextDocument& doc, QPagedPaintDevice& device)
{
    // Left unpaginated, print() breaks the text into the device's pages and
    // numbers them at the foot.
    doc.print(&device);
}

QByteArray ReportPdf(QTextDocument& doc, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer while the buffer is still open, before the bytes are
        // returned.
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Page size and resolution have to be set before painting starts. At 300 dots per inch an
        // A4 sheet is about 2480 by 3508 dots.
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Кальмира"));
        PrintDocument(doc, pdf);
    }
    buffer.close();
    return bytes;
}

void WriteReportFile(const QString& path, const QByteArray& pdf)
{
    QSaveFile f(path);
    // A short write counts as a failure too. Unless commit is reached and succeeds, QSaveFile
    // drops its temporary file and a report already at this path stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit())
        throw EKalmira(QStringLiteral("Не удалось записать отчёт «%1»: %2. Проверьте, что каталог существует "
                                      "и доступен для записи, а файл не открыт в другой программе.")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace LabReport
