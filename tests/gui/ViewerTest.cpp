// The page viewer under the offscreen platform, with the program's windows.
#include "gui/PageViewer.h"

#include "gui/Dialogs.h"
#include "core/work/WorkScreen.h"
#include "gui/MainWindow.h"
#include "common/TestUtil.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Shows pages from a temporary messages directory in the program's own view. Tests write a page,
// or fill one from a template, and then read the browser's plain text, its source address or its
// pixels. Links that leave the program are collected in Opened.
class ViewerTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Messages = AppDirPath + QStringLiteral("/Сообщения");
        ASSERT_TRUE(QDir().mkpath(Messages));
        StartApp();
        ASSERT_NE(ViewForm, nullptr);
        // Replaces the handler for outside links, so that a click is recorded and no desktop
        // browser starts.
        OpenExternalUrl = [this](const QUrl& url) { Opened << url; };
        MainForm->resize(700, 520);
        MainForm->show();
    }
    // Encodes in Windows-1251. A page in another encoding has to be written with WriteBytes
    // directly, as the UTF-8 test does.
    void WritePage(const QString& name, const QString& html) { WriteBytes(Messages + '/' + name, ToCp1251(html)); }
    // A page filled from a template, written and shown as a press does.
    void ShowPage(const QString& name, const PageValues& values)
    {
        const QByteArray bytes = WritePageFrom(name, values);
        Screen->ShowBuiltPage(Messages + QStringLiteral("/Temp.htm"), bytes);
    }
    // Fills the named template with the values, writes the result as the working page and returns
    // the same bytes. It does not touch the view; ShowPage adds that step.
    QByteArray WritePageFrom(const QString& name, const PageValues& values)
    {
        TWorkingPage page(Messages);
        page.Fill(name, values);
        WriteWorkingPage(Messages, page.Bytes());
        return page.Bytes();
    }
    QString Text() const { return ViewForm->Browser->toPlainText(); }
    // Clicks the first occurrence of a text in the browser.
    void ClickText(const QString& text) { ClickText(ViewForm->Browser, text); }
    static void ClickText(QTextBrowser* b, const QString& text)
    {
        const QTextCursor c = b->document()->find(text);
        // An ASSERT in a helper leaves just the helper. The failure is recorded, but the calling
        // test goes on with its next line.
        ASSERT_FALSE(c.isNull()) << text.toStdString();
        QTextCursor mid(b->document());
        // One character in, so the click lands inside the link and not on its left edge.
        // cursorRect gives viewport coordinates, which is why the click goes to the viewport; the
        // text must be scrolled into view.
        mid.setPosition(c.selectionStart() + 1);
        const QPoint at = b->cursorRect(mid).center();
        QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
    }
    static bool HasPixel(const QImage& img, QRgb color)
    {
        // Alpha is masked off, and a single pixel of exactly this colour is enough.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                    return true;
        return false;
    }

    QString Messages;
    QList<QUrl> Opened;
};

TEST_F(ViewerTest, ShowsWindows1251PageWithCyrillicText)
{
    WritePage(QStringLiteral("Сообщение 1.htm"),
              QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                             "</head><body><p>Выбор варианта: ёлка, ЪЫЬ, №5</p></body></html>"));
    ViewForm->Navigate(Messages + QStringLiteral("/Сообщение 1.htm"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Выбор варианта: ёлка, ЪЫЬ, №5"))) << Text().toStdString();
    // Most stored pages declare no code page at all.
    WritePage(QStringLiteral("Сообщение 2.htm"), QStringLiteral("<p>Критерий Кохрена</p>"));
    ViewForm->Navigate(Messages + QStringLiteral("/Сообщение 2.htm"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Критерий Кохрена"))) << Text().toStdString();
    // Legible: a face with Cyrillic letters is used.
    const QString family = QFontInfo(ViewForm->Browser->font()).family();
    // The check expects one of these two font families to be installed where the tests run.
    EXPECT_TRUE(family.contains(QStringLiteral("Liberation")) || family.contains(QStringLiteral("DejaVu"))) << family.toStdString();
    // A family name alone does not prove that the font has Cyrillic letters, so one glyph is
    // looked up as well.
    EXPECT_TRUE(QFontMetrics(ViewForm->Browser->font()).inFont(QChar(0x0416))); // Ж
}

TEST_F(ViewerTest, PageSayingUtf8IsDecodedAsUtf8)
{
    // Written without WritePage, which would encode the text in Windows-1251 and contradict the
    // charset the page declares.
    WriteBytes(Messages + QStringLiteral("/utf.htm"),
               QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body>Проверка</body></html>").toUtf8());
    ViewForm->Navigate(Messages + QStringLiteral("/utf.htm"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Проверка"))) << Text().toStdString();
    // The first three bytes are the UTF-8 byte order mark. It selects the decoding and must not
    // appear in the text; D0 96 is then the single letter Ж.
    EXPECT_EQ(DecodePageBytes("\xEF\xBB\xBF\xD0\x96"), QStringLiteral("Ж"));
    // Byte C6 is Ж in Windows-1251 but ф in KOI8-R. The expected Ж shows that a page declaring
    // KOI8-R is still read as Windows-1251.
    EXPECT_EQ(DecodePageBytes("<meta charset=koi8-r>\xC6"), QStringLiteral("<meta charset=koi8-r>Ж"));
}

TEST_F(ViewerTest, ShowPageShowsEachNewFillOfTheWorkingPage)
{
    WritePage(QStringLiteral("~Шаг.htm"), QStringLiteral("<p>Среднее: ~!VAL</p>"));
    EXPECT_FALSE(ViewForm->isVisible());
    // The value 0.5 must appear as "0,5", with a decimal comma.
    ShowPage(QStringLiteral("~Шаг.htm"), {0.5});
    EXPECT_TRUE(ViewForm->isVisible());
    EXPECT_TRUE(Text().contains(QStringLiteral("Среднее: 0,5"))) << Text().toStdString();
    // The second fill goes to the same Temp.htm, so the address does not change and the view
    // cannot rely on a new one to notice the new text.
    ShowPage(QStringLiteral("~Шаг.htm"), {12.25});
    EXPECT_TRUE(Text().contains(QStringLiteral("Среднее: 12,25"))) << Text().toStdString();
    EXPECT_EQ(ViewForm->Browser->source(), QUrl::fromLocalFile(Messages + QStringLiteral("/Temp.htm")));
}

TEST_F(ViewerTest, FillAndExpandLeaveTheShownPageAlone)
{
    WritePage(QStringLiteral("~Шаг.htm"), QStringLiteral("<p>Значение ~!VAL</p>"));
    ShowPage(QStringLiteral("~Шаг.htm"), {1});
    ViewForm->hide();
    // The working page on disk now holds 2, but nothing told the view to show it: it stays hidden
    // and keeps the text with 1.
    WritePageFrom(QStringLiteral("~Шаг.htm"), {2});
    EXPECT_FALSE(ViewForm->isVisible());
    EXPECT_TRUE(Text().contains(QStringLiteral("Значение 1")));
}

TEST_F(ViewerTest, RelativeImageResolvesAgainstThePageDirectory)
{
    ASSERT_TRUE(QDir().mkpath(Messages + QStringLiteral("/Рисунки")));
    // A plain red image saved as PNG, which loses no colour, so the exact value can be searched
    // for in the picture of the view.
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(Messages + QStringLiteral("/Рисунки/точка.png")));
    // The image path is relative. The view receives the page as bytes, so it needs the path passed
    // along with them to find the image beside the page.
    WritePage(QStringLiteral("~Рис.htm"), QStringLiteral("<p>Рисунок:</p><img src=\"Рисунки/точка.png\">"));
    ShowPage(QStringLiteral("~Рис.htm"), {});
    QApplication::processEvents();
    EXPECT_TRUE(HasPixel(ViewForm->grab().toImage(), qRgb(255, 0, 0)));
}

TEST_F(ViewerTest, LocalLinkOpensInTheBrowserAndExternalLinksGoOutside)
{
    WritePage(QStringLiteral("Другая.htm"), QStringLiteral("<p>Вторая страница</p>"));
    WritePage(QStringLiteral("~Ссылки.htm"),
              QStringLiteral("<p><a href=\"http://example.com/kalmira\">Сайт</a></p>"
                             "<p><a href=\"mailto:teacher@example.com\">Почта</a></p>"
                             "<p><a href=\"Другая.htm\">Дальше</a></p>"));
    ShowPage(QStringLiteral("~Ссылки.htm"), {});
    // Lets the layout finish, since ClickText works out where to click from the positions of the
    // text.
    QApplication::processEvents();

    ClickText(QStringLiteral("Сайт"));
    ClickText(QStringLiteral("Почта"));
    // Both the web address and the mail address must go to the handler, in the order of the
    // clicks.
    ASSERT_EQ(Opened.size(), 2);
    EXPECT_EQ(Opened[0], QUrl(QStringLiteral("http://example.com/kalmira")));
    EXPECT_EQ(Opened[1], QUrl(QStringLiteral("mailto:teacher@example.com")));
    EXPECT_TRUE(Text().contains(QStringLiteral("Сайт"))) << "the page stays";

    // A link to a page beside this one is followed inside the browser. The count of two at the end
    // shows that it was not handed outside as well.
    ClickText(QStringLiteral("Дальше"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Вторая страница"))) << Text().toStdString();
    EXPECT_EQ(ViewForm->Browser->source(), QUrl::fromLocalFile(Messages + QStringLiteral("/Другая.htm")));
    EXPECT_EQ(Opened.size(), 2);
}

TEST_F(ViewerTest, MissingPageIsShownAsAMessageInTheBrowser)
{
    ViewForm->Navigate(Messages + QStringLiteral("/Нет.htm"));
    EXPECT_TRUE(Text().contains(QStringLiteral("Не удалось открыть страницу"))) << Text().toStdString();
    // The failure is reported in the page itself, so no error box may have come up.
    EXPECT_TRUE(ShownErrors.isEmpty());
}


TEST_F(ViewerTest, LessThanThatStartsNoTagIsShownAsText)
{
    // The verdict page compares two numbers with " < ".
    WritePage(QStringLiteral("Вердикт.htm"),
              QStringLiteral("<p>F = 0,14352 < 2,1572</p><p>Нуль-гипотеза принимается</p><p>a<3 and b <= c</p>"));
    ViewForm->Navigate(Messages + QStringLiteral("/Вердикт.htm"));
    // The three checks cover "<" before a space, before a digit and before "=". None of these can
    // start a tag; read as markup, the text after the sign would be lost.
    EXPECT_TRUE(Text().contains(QStringLiteral("F = 0,14352 < 2,1572"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("Нуль-гипотеза принимается"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("a<3 and b <= c"))) << Text().toStdString();
}

// ---- The help window ------------------------------------------------------

class HelpWindowTest : public ViewerTest {
protected:
    // Wraps the body in a page that declares Windows-1251, matching the bytes written. The files
    // go into the help directory, where links between them resolve by bare file name.
    void WriteHelp(const QString& name, const QString& body)
    {
        WriteBytes(AppDirPath + QStringLiteral("/Справка/") + name,
                   ToCp1251(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                           "charset=windows-1251\"></head><body>")
                            + body + QStringLiteral("</body></html>")));
    }
    QString Index() const { return AppDirPath + QStringLiteral("/Справка/индекс.htm"); }
};

TEST_F(HelpWindowTest, FollowsLinksInsideAndHandsWebLinksToTheDesktop)
{
    WriteHelp(QStringLiteral("индекс.htm"),
              QStringLiteral("<p>Оглавление справки</p><p><a href=\"шаги.htm\">Шаги работы</a></p>"
                             "<p><a href=\"https://example.com/kalmira\">Сайт кафедры</a></p>"));
    WriteHelp(QStringLiteral("шаги.htm"), QStringLiteral("<p>Десять шагов работы</p>"));
    THelpWindow help;
    // The help window reports outside links through this signal. They land in the same list as
    // those caught by the fixture's handler, so a single entry at the end means the link was not
    // also opened the other way.
    QObject::connect(&help, &THelpWindow::ExternalLink, [this](const QUrl& url) { Opened << url; });
    help.ShowIndex(Index());
    QTextBrowser* b = help.View->Browser;
    // Reads the text anew at each call, so one lambda serves for every page visited.
    auto page = [b] { return b->toPlainText(); };
    EXPECT_TRUE(help.isWindow());
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.View->isVisible());
    EXPECT_TRUE(page().contains(QStringLiteral("Оглавление справки"))) << page().toStdString();
    // The index is the first page, so there is nothing to go back to yet.
    EXPECT_FALSE(help.btnBack->isEnabled());

    ClickText(b, QStringLiteral("Шаги работы"));
    EXPECT_TRUE(page().contains(QStringLiteral("Десять шагов работы"))) << page().toStdString();
    EXPECT_TRUE(help.btnBack->isEnabled());
    QTest::mouseClick(help.btnBack, Qt::LeftButton);
    EXPECT_TRUE(page().contains(QStringLiteral("Оглавление справки")));
    // Going back must keep the page just left within reach of the forward button.
    EXPECT_TRUE(help.btnForward->isEnabled());
    QTest::mouseClick(help.btnForward, Qt::LeftButton);
    EXPECT_TRUE(page().contains(QStringLiteral("Десять шагов работы")));
    QTest::mouseClick(help.btnIndex, Qt::LeftButton);
    EXPECT_TRUE(page().contains(QStringLiteral("Оглавление справки")));
    EXPECT_TRUE(Opened.isEmpty()) << "help pages stay inside the program";

    ClickText(b, QStringLiteral("Сайт кафедры"));
    // Comparing the whole list shows that one click was reported once and that the earlier moves
    // between help pages added nothing.
    EXPECT_EQ(Opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/kalmira"))});
    EXPECT_TRUE(page().contains(QStringLiteral("Оглавление справки")));

    // Closing hides the window but does not destroy it: the same object is shown again below.
    QTest::mouseClick(help.btnClose, Qt::LeftButton);
    EXPECT_FALSE(help.isVisible());
    // Shown again: the index, not the page last read.
    ClickText(b, QStringLiteral("Шаги работы"));
    help.ShowIndex(Index());
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(page().contains(QStringLiteral("Оглавление справки")));
}

TEST_F(HelpWindowTest, MissingIndexIsSaidInTheWindow)
{
    THelpWindow help;
    // No help file was written in this test, so the index does not exist. The window must open all
    // the same and name the missing file in its text.
    help.ShowIndex(Index());
    EXPECT_TRUE(help.isVisible());
    const QString text = help.View->Browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Не удалось открыть страницу"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("индекс.htm"))) << text.toStdString();
    EXPECT_TRUE(Opened.isEmpty());
}

} // namespace

namespace {

// The working page is rewritten between fills: a change always shows, the
// same bytes again go back to the top of the page.
TEST_F(ViewerTest, RewrittenWorkingPageShowsItsNewTextAndTheSameTextFromTheTop)
{
    ViewForm->show();
    QString tall;
    // Two hundred paragraphs make the page taller than the view, without which there would be no
    // scroll position to test.
    for (int i = 0; i < 200; ++i)
        tall += QStringLiteral("<p>Строка %1</p>").arg(i);
    const QString page = Messages + QStringLiteral("/Temp.htm");
    WritePage(QStringLiteral("Temp.htm"), QStringLiteral("<html><body><p>Первая страница</p>") + tall + "</body></html>");
    ViewForm->Navigate(page);
    ASSERT_TRUE(Text().startsWith(QStringLiteral("Первая страница")));
    QScrollBar* bar = ViewForm->Browser->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Moved to the end, so that a position of 0 after the next call can come just from that call.
    bar->setValue(bar->maximum());

    // File and address are both unchanged here, the case in which a browser could keep its old
    // position.
    ViewForm->Navigate(page);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Первая страница")));
    EXPECT_EQ(bar->value(), 0) << "the same page shows from its top";

    // Same size, other text: it must not be taken for the page on screen.
    WritePage(QStringLiteral("Temp.htm"), QStringLiteral("<html><body><p>Вторая страница</p>") + tall + "</body></html>");
    // Первая and Вторая have six letters each, one byte per letter in Windows-1251, so the file
    // keeps its size. A comparison by path and size would miss the change.
    ViewForm->Navigate(page);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Вторая страница"))) << Text().left(40).toStdString();

    // A short page after a tall one: nothing left to scroll.
    WritePage(QStringLiteral("Temp.htm"), QStringLiteral("<html><body><p>Короткая страница</p></body></html>"));
    ViewForm->Navigate(page);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Короткая страница")));
    // A range left over from the tall page would let the user scroll past the end of the short
    // one.
    EXPECT_EQ(bar->maximum(), 0);
}

} // namespace
