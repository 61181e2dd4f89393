#pragma once
#include "core/pages/PageFiles.h"
#include "core/pages/PageText.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

// The page viewer: an HTML browser filling its host.
class TPageViewer : public QWidget {
    Q_OBJECT
public:
    explicit TPageViewer(QWidget* parent = nullptr);
    // Shows a local HTML file (Windows-1251) in the browser.
    void Navigate(const QString& path);
    // Makes the viewer visible and raises it above the other views.
    void ShowView();
    // An image a page refers to, already drawn: every viewer shows it in
    // place of the file at path (until the next image for that path).
    void ProvideImage(const QString& path, const QImage& image);

    // Shows a page just built and written to path: exactly bytes.
    void ShowBuiltPage(const QString& path, const QByteArray& bytes);
    // Lays a page out ahead, behind the one on screen and at its size. The
    // next ShowBuiltPage of path shows it at once, without laying it out
    // again, when it brings exactly these bytes and the images drawn for the
    // page are still these (by path); otherwise the page is laid out then.
    void PreparePage(const QString& path, const QByteArray& bytes, const QHash<QString, QImage>& images);

    // Makes the browser; every use of the viewer makes it first. Nothing
    // when made.
    void BuildBrowser();

    QTextBrowser* Browser = nullptr;  // the page on screen

    // The scheme of the program's own links on its pages ("kalmira:effects").
    static QString ProgramLinkScheme();

signals:
    // A program link was clicked: what follows the scheme ("effects"). Such
    // links never go to the system's browser; a link nobody answers does
    // nothing.
    void ProgramLink(const QString& command);
    // A link to a file the viewer does not show, a mail address or a web
    // page: for the desktop to open.
    void ExternalLink(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Drawn images by absolute path.
    QHash<QString, QImage> FProvidedImages;
    QTextBrowser* MakeBrowser();
    void MakeStandby();
    bool ShowPrepared(const QUrl& url, const QByteArray& bytes);
    void BrowserAnchorClicked(const QUrl& link);
    void OpenLocal(const QUrl& url, const QByteArray* bytes = nullptr);

    QTextBrowser* FStandby = nullptr;  // behind Browser: the page laid out ahead
    class QStackedLayout* FStack;
    bool FStandbyReady = false;
    QHash<QString, QImage> FStandbyImages;
};


// Pages and forms name Windows fonts: the installed faces with Cyrillic that
// stand in for them. Installed once, before the first window is built.
void InstallPageFontSubstitutions();

// The help window: the page viewer in a window of its own, with the pages'
// links followed inside it and a way back.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the window with the index page (placed over its parent the first
    // time) and brings it to the front.
    void ShowIndex(const QString& indexPath);

    TPageViewer* View;
    QPushButton* btnBack;
    QPushButton* btnForward;
    QPushButton* btnIndex;
    QPushButton* btnClose;

Q_SIGNALS:
    // A link out of the help: for the desktop to open.
    void ExternalLink(const QUrl& url);

private:
    QString FIndex;
    bool FPlaced = false;
};
