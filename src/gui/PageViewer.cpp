#include "gui/PageViewer.h"

#include "gui/Dialogs.h"
#include "core/base/KalError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollBar>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QVBoxLayout>


namespace {

QString ImageKey(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A browser that decodes pages itself: its own detection does not know
// Windows-1251.
class TPageBrowser : public QTextBrowser {
public:
    TPageBrowser(const QHash<QString, QImage>& provided, QWidget* parent) : QTextBrowser(parent), Provided(provided) {}

    QVariant loadResource(int type, const QUrl& name) override
    {
        QByteArray bytes;
        if (type == QTextDocument::HtmlResource && PreparedPage) {
            // A page laid out ahead: the bytes the file is about to hold.
            bytes = *PreparedPage;
        } else if (type == QTextDocument::ImageResource) {
            // A page laid out ahead has its own images; the others are not
            // read back and decoded from the file being written.
            const QUrl url = name.isRelative() ? source().resolved(name) : name;
            const QString key = url.isLocalFile() ? ImageKey(url.toLocalFile()) : QString();
            for (const QHash<QString, QImage>* images : {static_cast<const QHash<QString, QImage>*>(&OwnImages), &Provided}) {
                const auto it = key.isEmpty() ? images->constEnd() : images->constFind(key);
                if (it != images->constEnd())
                    return *it;
            }
        }
        if (type != QTextDocument::HtmlResource || !PreparedPage) {
            QVariant r = QTextBrowser::loadResource(type, name);
            if (type != QTextDocument::HtmlResource || r.typeId() != QMetaType::QByteArray)
                return r;
            bytes = r.toByteArray();
        }
        LoadedUrl = name.adjusted(QUrl::RemoveFragment);
        LoadedBytes = bytes;
        return DecodePageBytes(LoadedBytes);
    }

    // The page file as the browser last read it.
    QUrl LoadedUrl;
    QByteArray LoadedBytes;
    // While set, the page loaded in place of the file's bytes.
    const QByteArray* PreparedPage = nullptr;
    // Images of a page laid out ahead, by absolute path, in place of the shared ones.
    QHash<QString, QImage> OwnImages;
    // The viewer's drawn images, shared by its browsers.
    const QHash<QString, QImage>& Provided;
};

TPageBrowser* Page(QTextBrowser* b)
{
    return static_cast<TPageBrowser*>(b);
}

bool IsPageFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("txt");
}

} // namespace


void InstallPageFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("DejaVu Sans")});
}

TPageViewer::TPageViewer(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The browser for pages laid out ahead joins it when the viewer is
    // first shown: both are shown, one over the other, and always of one
    // size, so a page laid out behind is never laid out again as it comes
    // to the front (a widget resized while hidden is, as it appears).
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FStack->setStackingMode(QStackedLayout::StackAll);
    hide();
}

// An empty browser lays out its empty page in the interface font at once;
// the welcome window needs neither, so start-up makes it after that window.
void TPageViewer::BuildBrowser()
{
    if (Browser)
        return;
    Browser = MakeBrowser();
    FStack->addWidget(Browser);
    Browser->viewport()->installEventFilter(this);
    if (isVisible())
        Browser->show();
}

void TPageViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MakeStandby();
}

void TPageViewer::MakeStandby()
{
    if (FStandby)
        return;
    BuildBrowser();
    FStandby = MakeBrowser();
    FStandby->setFocusPolicy(Qt::NoFocus);
    FStandby->viewport()->installEventFilter(this);
    FStack->insertWidget(0, FStandby);
    FStandby->show();
    FStack->setCurrentWidget(Browser);
}

bool TPageViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Resize)
        return QWidget::eventFilter(watched, event);
    for (QTextBrowser* b : {Browser, FStandby}) {
        if (!b || watched != b->viewport())
            continue;
        const auto* r = static_cast<QResizeEvent*>(event);
        const int width = r->size().width();
        if (r->oldSize().width() == width)
            break;
        if (b->document()->pageSize().width() == width) {
            // Laid out at this width already: a size change held back while
            // the viewer was hidden (a wide page brings a sideways scroll
            // bar) arrives "from nothing" as it appears. The scroll bars
            // follow the new size; the page is not laid out again.
            QResizeEvent same(r->size(), QSize(width, r->oldSize().height()));
            QCoreApplication::sendEvent(watched, &same);
            return true;
        }
        if (b == FStandby) {
            // The page behind would be laid out again for nothing.
            FStandbyReady = false;
            if (!b->document()->isEmpty())
                b->clear();
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QTextBrowser* TPageViewer::MakeBrowser()
{
    auto* b = new TPageBrowser(FProvidedImages, this);
    InstallPageFontSubstitutions();
    QFont font(QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
                           QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    b->setFont(font);
    b->document()->setDefaultFont(font);

    // Loading clears the page first and hides a scroll bar shown as needed;
    // a tall page laid out without the bar is laid out again when it comes
    // back, which nearly doubles the cost of a table page. The bar is always
    // there (disabled while the page fits), as in the usual Windows browser.
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    b->setOpenLinks(false);
    ConnectGuarded(b, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { BrowserAnchorClicked(link); });
    return b;
}

void TPageViewer::PreparePage(const QString& path, const QByteArray& bytes, const QHash<QString, QImage>& images)
{
    MakeStandby();
    FStandbyReady = false;
    TPageBrowser* s = Page(FStandby);
    s->OwnImages.clear();
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        s->OwnImages.insert(ImageKey(it.key()), it.value());
    const QFileInfo fi(path);
    const QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
    s->setSearchPaths({fi.absolutePath()});
    s->PreparedPage = &bytes;
    if (s->source().adjusted(QUrl::RemoveFragment) == url)
        s->reload();
    else
        s->setSource(url, QTextDocument::HtmlResource);
    s->PreparedPage = nullptr;
    FStandbyReady = s->LoadedUrl == url && s->LoadedBytes == bytes;
    FStandbyImages = images;
}

bool TPageViewer::ShowPrepared(const QUrl& url, const QByteArray& bytes)
{
    if (!FStandbyReady)
        return false;
    FStandbyReady = false;
    TPageBrowser* s = Page(FStandby);
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    // Only the very page built now, with the images drawn for it.
    if (s->LoadedUrl != page || s->LoadedBytes != bytes)
        return false;
    for (auto it = FStandbyImages.constBegin(); it != FStandbyImages.constEnd(); ++it)
        if (FProvidedImages.value(ImageKey(it.key())) != it.value())
            return false;
    QTextBrowser* shown = Browser;
    const bool hadFocus = shown->hasFocus();
    FStack->setCurrentWidget(s);
    s->setFocusPolicy(shown->focusPolicy());
    shown->setFocusPolicy(Qt::NoFocus);
    Browser = s;
    FStandby = shown;
    if (hadFocus)
        s->setFocus();
    if (url.hasFragment())
        s->scrollToAnchor(url.fragment());
    return true;
}

void TPageViewer::Navigate(const QString& path)
{
    OpenLocal(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void TPageViewer::ShowBuiltPage(const QString& path, const QByteArray& bytes)
{
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    BuildBrowser();
    if (ShowPrepared(url, bytes))
        return;
    OpenLocal(url, &bytes);
}

void TPageViewer::OpenLocal(const QUrl& url, const QByteArray* bytes)
{
    BuildBrowser();
    // Loaded the usual way: with the shared images.
    auto* browser = Page(Browser);
    browser->OwnImages.clear();
    const QFileInfo fi(url.toLocalFile());
    // A page built in memory is shown from its bytes, not read back.
    browser->PreparedPage = bytes;
    const auto clear = qScopeGuard([browser] { browser->PreparedPage = nullptr; });
    if (!bytes && (!fi.isFile() || !fi.isReadable())) {
        Browser->setHtml(QStringLiteral("<p>Не удалось открыть страницу «%1».</p>")
                             .arg(QDir::toNativeSeparators(fi.absoluteFilePath()).toHtmlEscaped()));
        return;
    }
    Browser->setSearchPaths({fi.absolutePath()});
    QScrollBar* bar = Browser->verticalScrollBar();
    // The same file (Temp.htm) is rewritten between fills: load it again.
    const QUrl current = Browser->source().adjusted(QUrl::RemoveFragment);
    if (current == url.adjusted(QUrl::RemoveFragment)) {
        // Laying out a table page costs several frames; the same bytes again
        // only go back to the top, as a reload would.
        QFile f(fi.absoluteFilePath());
        const bool same = browser->LoadedUrl == current
                          && (bytes ? *bytes == browser->LoadedBytes
                                    : f.open(QIODevice::ReadOnly) && f.readAll() == browser->LoadedBytes);
        if (same)
            bar->setValue(0);
        else
            Browser->reload();
        if (url.hasFragment())
            Browser->scrollToAnchor(url.fragment());
    } else {
        Browser->setSource(url, QTextDocument::HtmlResource);
    }
}

QString TPageViewer::ProgramLinkScheme()
{
    return QStringLiteral("kalmira");
}

void TPageViewer::BrowserAnchorClicked(const QUrl& link)
{
    if (link.scheme().compare(ProgramLinkScheme(), Qt::CaseInsensitive) == 0) {
        emit ProgramLink(link.path());
        return;
    }
    QUrl url = link;
    if (url.isRelative())
        url = Browser->source().resolved(link);
    if (url.scheme().isEmpty() || url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (url.adjusted(QUrl::RemoveFragment) == Browser->source().adjusted(QUrl::RemoveFragment)) {
            Browser->scrollToAnchor(url.fragment());
        } else if (IsPageFile(path)) {
            OpenLocal(url);
        } else {
            emit ExternalLink(url.adjusted(QUrl::RemoveFragment));
        }
        return;
    }
    emit ExternalLink(url);
}

void TPageViewer::ProvideImage(const QString& path, const QImage& image)
{
    FProvidedImages.insert(ImageKey(path), image);
}

void TPageViewer::ShowView()
{
    show();
    raise();
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), View(new TPageViewer(this))
{
    connect(View, &TPageViewer::ExternalLink, this, &THelpWindow::ExternalLink);
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Кальмира: справка"));
    // Not a frameless view here: the window has its own frame.
    View->setWindowFlags(Qt::Widget);
    btnBack = new QPushButton(QStringLiteral("< Назад"), this);
    btnForward = new QPushButton(QStringLiteral("Вперёд >"), this);
    btnIndex = new QPushButton(QStringLiteral("Содержание"), this);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnBack->setToolTip(QStringLiteral("Предыдущая страница справки"));
    btnForward->setToolTip(QStringLiteral("Следующая страница справки"));
    btnIndex->setToolTip(QStringLiteral("Оглавление справки"));
    for (QPushButton* b : {btnBack, btnForward, btnIndex, btnClose})
        b->setAutoDefault(false);
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addWidget(btnIndex);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->addLayout(bar);
    l->addWidget(View, 1);
    View->BuildBrowser();
    View->show();

    QTextBrowser* b = View->Browser;
    connect(btnBack, &QPushButton::clicked, b, &QTextBrowser::backward);
    connect(btnForward, &QPushButton::clicked, b, &QTextBrowser::forward);
    connect(b, &QTextBrowser::backwardAvailable, btnBack, &QPushButton::setEnabled);
    connect(b, &QTextBrowser::forwardAvailable, btnForward, &QPushButton::setEnabled);
    ConnectGuarded(btnIndex, &QPushButton::clicked, this, [this] { View->Navigate(FIndex); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    resize(760, 600);
}

void THelpWindow::ShowIndex(const QString& indexPath)
{
    FIndex = indexPath;
    View->Navigate(indexPath);
    if (!FPlaced) {
        FPlaced = true;
        // Over the main window, no larger than its screen.
        const QWidget* host = parentWidget();
        const QScreen* screen = host && host->isVisible() ? host->screen() : QGuiApplication::primaryScreen();
        if (screen)
            resize(size().boundedTo(screen->availableGeometry().size() - QSize(40, 60)));
        CentreOver(this, host);
    }
    show();
    raise();
    activateWindow();
}
