#pragma once
#include "pages/PageFiles.h"
#include "pages/PageText.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

// Decodes a page's bytes: UTF-8 when the page says so (BOM or charset),
// Windows-1251 otherwise.
QString DecodePageBytes(const QByteArray& bytes);

// The page viewer: an HTML browser filling its host.
class TViewForm : public QWidget {
    Q_OBJECT
public:
    explicit TViewForm(QWidget* parent = nullptr);
    // Shows a local HTML file (Windows-1251) in the browser.
    void Navigate(const QString& path);
    // Makes the viewer visible and raises it above the other views.
    void ShowView();

    QTextBrowser* Browser;

private:
    void BrowserAnchorClicked(const QUrl& link);
    void OpenLocal(const QUrl& url);
};

extern TViewForm* ViewForm;
