#pragma once
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QUrl>
#include <QWidget>

class QLabel;
class TGradientButton;
class TLinkLabel;
class TSlidingPanel;

// The reusable shaped about box: a cut-out picture over a rounded panel with
// a bevelled gradient frame, labels, two link labels and a close button.
class TShapedWindow : public QWidget {
    Q_OBJECT
public:
    explicit TShapedWindow(QWidget* parent = nullptr);

    QString AppName() const;
    void SetAppName(const QString& v);
    QString AppDate() const;
    void SetAppDate(const QString& v);
    QString AppText() const;
    void SetAppText(const QString& v);
    quint32 Col_1() const { return FCol_1; }
    void SetCol_1(quint32 v) { FCol_1 = v; update(); }
    quint32 Col_2() const { return FCol_2; }
    void SetCol_2(quint32 v) { FCol_2 = v; update(); }
    qint32 sh_Col() const { return FShCol; }
    void Setsh_Col(qint32 v) { FShCol = v; update(); }
    quint16 sh_Left() const { return FShLeft; }
    void Setsh_Left(quint16 v) { FShLeft = v; }
    // The form's colour; assigning it also records it as the key colour.
    quint32 Color() const { EnsureBuilt(); return FColor; }
    void SetColor(quint32 v);
    quint32 KeyColor() const { EnsureBuilt(); return FKeyColor; }
    // The window that waits disabled while the box is shown.
    void SetOwnerWindow(QWidget* window) { FOwnerWindow = window; }
    // The e-mail address the author label opens a mail to.
    QString MailAddress() const { return FMail; }
    void SetMailAddress(const QString& v) { FMail = v; }
    // The web address the home page label opens: http or https only, a bare
    // "www.…" taken as http; empty when the label holds no such address.
    QUrl HomePageUrl() const;

    // The window's shape, built once, when first shown or asked for.
    QRegion WindowRegion() const { EnsureBuilt(); return FRegion; }
    const QImage& Background() const { EnsureBuilt(); return FBackground; }
    // Makes the picture, the key colour, the background and the shape.
    void EnsureBuilt() const;

    void btnCloseClick();
    void HLabel1Click();
    void HLabel2Click();

    QLabel* img;
    QLabel* laAbout;
    QLabel* Label4;
    TGradientButton* btnClose;
    TSlidingPanel* pa;
    QLabel* Label1;
    QLabel* laName;
    QLabel* Label3;
    TLinkLabel* HLabel1;
    QLabel* Label2;
    QLabel* laDate;
    QLabel* Label5;
    TLinkLabel* HLabel2;

Q_SIGNALS:
    // The author's mail address or the home page: for the desktop to open.
    void ExternalLink(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    quint32 FCol_1 = 0x000000;
    quint32 FCol_2 = 0xFFFFFF;
    qint32 FShCol = 12;
    quint16 FShLeft = 100;
    quint32 FColor = 0x681717;
    quint32 FKeyColor = 0x681717;
    quint32 FInnerColor = 0x681717;
    int FCorner = 30;
    QRect FFrameRect;
    int FFrameDepth = 30;
    QImage FBackground;
    QRegion FRegion;
    QString FMail;
    bool FBuilt = false;
    bool FColorSet = false;   // a colour set after the picture's key colour

private:
    // The box as large as its contents; the shape follows a change of size.
    void FitContents();
    void Refit();
    QPointer<QWidget> FOwnerWindow;
    void BuildBackgroundAndRegion();
    void DrawFrame(QPainter& p) const;

    bool FDragging = false;
    QPoint FDragOffset;
};

// The about box's picture: 350 x 274, a figure on the uniform colour RGB(0, 128, 255).
QImage AboutPicture();
