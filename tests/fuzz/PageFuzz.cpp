// Page templates and pages: filling the markers, expanding a table, and
// decoding for the viewer in both encodings.
#include "FuzzCheck.h"
#include "core/pages/PageText.h"

namespace {

qsizetype Markers(const QByteArray& b)
{
    return b.count("~!VAL");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);

    // Decoding: every "<" left in the text opens a tag.
    const QString text = DecodePageBytes(bytes);
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1)) {
        FUZZ_CHECK(i + 1 < text.size(), "no stray \"<\" at the end");
        const QChar next = text.at(i + 1);
        FUZZ_CHECK(next.isLetter() || next == QLatin1Char('/') || next == QLatin1Char('!') || next == QLatin1Char('?'),
                   "no stray \"<\"");
    }
    // The same bytes declared UTF-8.
    DecodePageBytes(QByteArray("\xEF\xBB\xBF") + bytes);

    // Filling: each value takes one marker, in order.
    const QByteArray page = NormalizeLineBreaks(bytes);
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (page[i] == '\r')
            FUZZ_CHECK(i + 1 < page.size() && page[i + 1] == '\n', "every CR is followed by LF");
        if (page[i] == '\n')
            FUZZ_CHECK(i > 0 && page[i - 1] == '\r', "every LF follows a CR");
    }
    // No value may complete a marker with the page's own text ("~" + "" + "!VAL").
    const PageValues values{PageValue(QStringLiteral("Вариант 1")), PageValue(12), PageValue(0.125)};
    const QByteArray filled = FillTemplate(page, values);
    FUZZ_CHECK(Markers(filled) == qMax<qsizetype>(0, Markers(page) - values.size()), "one marker per value");

    // A table page as step pages expand it, sized by the first bytes.
    const int rows = size > 0 ? data[0] % 30 : 0;
    const int cols = size > 1 ? data[1] % 30 : 0;
    const bool header = size > 2 && (data[2] & 1);
    const QByteArray skeleton = FillTemplate(page, {PageValue(QString::fromLatin1(TableSkeleton(rows, header)))});
    const PageValues rowValues = TableRowValues(rows, cols, header);
    FillTemplate(skeleton, rowValues);
    return 0;
}
