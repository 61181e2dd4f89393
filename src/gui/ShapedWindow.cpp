#include "gui/ShapedWindow.h"
#include "gui/Dialogs.h"
#include "controls/Accessible.h"
#include "controls/GradientButton.h"
#include "controls/Colors.h"
#include "controls/LinkLabel.h"
#include "controls/SlidingPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>
#include <QWindow>

namespace {

constexpr QRgb KeyRgb = 0xFF0080FF; // RGB(0, 128, 255)

QFont SansFont(int pixelSize, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// The picture with its key-coloured background left out.
QPixmap CutOut(const QImage& picture)
{
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return {};
    const QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return QPixmap::fromImage(img);
}

// ---- the picture ----

void DrawBall(QPainter& p, QPointF c, qreal r, const QColor& colour)
{
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.3);
    g.setColorAt(0, colour.lighter(180));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(200), 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

} // namespace

QImage AboutPicture()
{
    // The figure is drawn smooth on a transparent layer, then cut out sharp
    // onto the key colour, so no edge pixel comes close to the key colour.
    QImage layer(350, 274, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);

    // The plan of the 2^3 experiment as a cube: front face, back face.
    const QPointF o(24, 180);
    const qreal a = 100, dx = 45, dy = -40;
    const QPointF f[4] = {o, o + QPointF(a, 0), o + QPointF(a, -a), o + QPointF(0, -a)};
    QPointF b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = f[i] + QPointF(dx, dy);
    QPolygonF top{f[3], f[2], b[2], b[3]}, side{f[1], b[1], b[2], f[2]}, front{f[0], f[1], f[2], f[3]};
    p.setPen(QPen(QColor(20, 30, 60), 3));
    p.setBrush(QColor(120, 170, 230));
    p.drawPolygon(top);
    p.setBrush(QColor(70, 110, 190));
    p.drawPolygon(side);
    QLinearGradient fg(f[3], f[1]);
    fg.setColorAt(0, QColor(160, 200, 245));
    fg.setColorAt(1, QColor(90, 140, 215));
    p.setBrush(fg);
    p.drawPolygon(front);
    // Axes of the three factors.
    p.setPen(QPen(QColor(250, 250, 250), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(o, o + QPointF(a + 20, 0));
    p.drawLine(o, o + QPointF(0, -a - 20));
    p.drawLine(o, o + QPointF(dx * 1.0, dy * 1.0));
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman")});
    font.setPixelSize(18);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(255, 235, 60));
    p.drawText(QPointF(o.x() + a + 22, o.y() + 6), QStringLiteral("x\u2081"));
    p.drawText(QPointF(o.x() + 8, o.y() - a - 14), QStringLiteral("x\u2082"));
    p.drawText(QPointF(b[0].x() + 6, b[0].y() + 2), QStringLiteral("x\u2083"));
    // The eight runs at the corners.
    for (int i = 0; i < 4; ++i) {
        DrawBall(p, b[i], 9, QColor(230, 60, 40));
        DrawBall(p, f[i], 11, QColor(240, 80, 50));
    }
    DrawBall(p, (f[0] + b[2]) / 2, 8, QColor(250, 200, 40)); // centre run
    // Replicate measurements as bars with the fitted line.
    const int baseY = 266;
    const int heights[] = {22, 30, 26, 36, 41, 38, 47, 52};
    for (int i = 0; i < 8; ++i) {
        const QRectF bar(30 + i * 30, baseY - heights[i], 18, heights[i]);
        QLinearGradient bg(bar.topLeft(), bar.topRight());
        bg.setColorAt(0, QColor(255, 210, 80));
        bg.setColorAt(1, QColor(210, 140, 20));
        p.setPen(QPen(QColor(90, 50, 10), 1.5));
        p.setBrush(bg);
        p.drawRect(bar);
    }
    p.setPen(QPen(QColor(240, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, baseY - 18), QPointF(270, baseY - 56));
    p.setPen(QPen(QColor(20, 30, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, baseY + 2), QPointF(282, baseY + 2));
    p.end();

    QImage pic(350, 274, QImage::Format_RGB32);
    const QImage straight = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pic.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(pic.scanLine(y));
        for (int x = 0; x < pic.width(); ++x) {
            QRgb c = src[x];
            if (qAlpha(c) < 128)
                c = KeyRgb;
            else if ((c & 0xFFFFFF) == (KeyRgb & 0xFFFFFF))
                c = qRgb(0, 128, 254); // the figure never takes the key colour
            dst[x] = c | 0xFF000000;
        }
    }
    return pic;
}

TShapedWindow::TShapedWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("О программе"));
    resize(456, 394);   // until the contents are measured, when first shown
    FColor = 0x681717;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(FColor));
    pal.setColor(QPalette::WindowText, ToQColor(clYellow));
    setPalette(pal);
    setFont(SansFont(11));

    img = new QLabel(this);
    img->setScaledContents(true);
    img->setFixedSize(350, 274);
    SetDecoration(img);

    laAbout = new QLabel(QStringLiteral("-  -  - "), this);
    laAbout->setWordWrap(true);
    laAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    laAbout->setMinimumSize(171, 131);
    Label4 = MakeLabel(this, QStringLiteral("Описание:"));

    btnClose = new TGradientButton(QStringLiteral("Закрыть"), this);
    btnClose->setMinimumSize(105, 22);
    btnClose->setFont(SansFont(9, true));
    btnClose->SetFontColor(clBlue);
    btnClose->setCursor(Qt::PointingHandCursor);
    btnClose->SetColor_1(clSilver);
    btnClose->SetColor_2(clWhite);
    btnClose->Setsh_Bord(10);
    btnClose->Setsh_Cent(50);
    btnClose->SetRise(1);
    btnClose->SetVertical(false);
    btnClose->setFocusPolicy(Qt::StrongFocus);
    ConnectGuarded(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    pa = new TSlidingPanel(this);
    pa->SetCanDrag(false);
    pa->SetCanResize(false);
    pa->SetSlideTo(sTopLeft);
    pa->SetSlideSpeed(5);
    pa->SetSlideSteps(15);
    pa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pa->setMinimumSize(266, 111);
    pa->setAccessibleName(windowTitle());   // the facts about the program

    Label1 = MakeLabel(pa, QStringLiteral("Название:"));
    laName = MakeLabel(pa, QStringLiteral("-  -  -"));
    Label3 = MakeLabel(pa, QStringLiteral("Автор:"));
    HLabel1 = new TLinkLabel(pa);
    HLabel1->setCursor(Qt::PointingHandCursor);
    HLabel1->SetColorHi(clBlue);
    Label2 = MakeLabel(pa, QStringLiteral("Дата:"));
    laDate = MakeLabel(pa, QStringLiteral("-  -  -"));
    Label5 = MakeLabel(pa, QStringLiteral("Домашняя страница:"));
    Label5->setAutoFillBackground(true);
    HLabel2 = new TLinkLabel(pa);
    HLabel2->setCursor(Qt::PointingHandCursor);
    HLabel2->SetColorHi(clBlue);
    ConnectGuarded(HLabel1, &TLinkLabel::OnClick, this, [this] { HLabel1Click(); });
    ConnectGuarded(HLabel1, &TLinkLabel::OnDblClick, this, [this] { HLabel1Click(); });
    ConnectGuarded(HLabel2, &TLinkLabel::OnClick, this, [this] { HLabel2Click(); });
    setTabOrder(btnClose, pa);

    // The panel: name, author, date, and the home page under its label.
    auto* facts = new QGridLayout(pa);
    facts->setContentsMargins(20, 18, 10, 4);
    facts->setHorizontalSpacing(14);
    facts->setVerticalSpacing(3);
    facts->addWidget(Label1, 0, 0);
    facts->addWidget(laName, 0, 1);
    facts->addWidget(Label3, 1, 0);
    facts->addWidget(HLabel1, 1, 1);
    facts->addWidget(Label2, 2, 0);
    facts->addWidget(laDate, 2, 1);
    facts->addWidget(Label5, 3, 0, 1, 2);
    facts->addWidget(HLabel2, 4, 1);
    facts->setColumnStretch(1, 1);

    // The box: the panel and the description inside the frame, the picture
    // at the bottom left reaching under the frame's left side, "Закрыть" at
    // the bottom right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 35, 50, 0);
    grid->setSpacing(0);
    grid->setColumnMinimumWidth(0, 138);
    grid->addWidget(img, 1, 0, 3, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(pa, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    auto* about = new QHBoxLayout;
    about->setContentsMargins(20, 34, 0, 7);
    about->setSpacing(12);
    about->addWidget(Label4, 0, Qt::AlignTop);
    about->addWidget(laAbout, 1);
    grid->addLayout(about, 1, 1);
    grid->addWidget(btnClose, 2, 1, Qt::AlignRight);
    grid->setRowMinimumHeight(3, 54);
    grid->setRowStretch(1, 1);

    // Construction proper: the panel takes the form's colour, which stays as
    // the frame's inner colour; the form's colour becomes the picture's key.
    pa->SetColor(FColor);
    FInnerColor = FColor;
    FCorner = 30;
    FShLeft = 100;
    FFrameDepth = 30;
    FCol_2 = 0xFFFFFF;
    FCol_1 = 0x000000;
    FShCol = 12;
    // The picture, the key colour and the shape are made when first needed:
    // the box stays hidden until a menu command, and drawing them costs start-up.
}

void TShapedWindow::EnsureBuilt() const
{
    if (FBuilt)
        return;
    auto* self = const_cast<TShapedWindow*>(this);
    self->FBuilt = true;
    // Sized to the contents when first shown: measuring text loads the glyphs
    // of a font the hidden box would otherwise make start-up wait for.
    self->FitContents();
    const QImage picture = AboutPicture();
    self->img->setPixmap(CutOut(picture));
    if (!FColorSet)
        self->SetColor(FromQColor(QColor::fromRgb(picture.pixel(0, 0))));
    self->BuildBackgroundAndRegion();
}

void TShapedWindow::FitContents()
{
    // The panel as large as its facts, never smaller than designed.
    pa->setMinimumSize(pa->layout()->sizeHint().expandedTo(QSize(266, 111)));
    layout()->activate();
    resize(layout()->sizeHint().expandedTo(QSize(456, 394)));
    FFrameRect = QRect(FShLeft, 0, width() - FShLeft, height());
}

void TShapedWindow::SetColor(quint32 v)
{
    if (!FBuilt)
        FColorSet = true;
    FColor = v;
    FKeyColor = v & 0xFFFFFF;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(v));
    setPalette(pal);
    update();
}

QString TShapedWindow::AppName() const { return laName->text(); }
void TShapedWindow::SetAppName(const QString& v)
{
    laName->setText(v);
    if (FBuilt)
        Refit();
}
QString TShapedWindow::AppDate() const { return laDate->text(); }
void TShapedWindow::SetAppDate(const QString& v)
{
    laDate->setText(v);
    if (FBuilt)
        Refit();
}
QString TShapedWindow::AppText() const { return laAbout->text(); }
void TShapedWindow::SetAppText(const QString& v)
{
    laAbout->setText(v);
    if (FBuilt)
        Refit();
}

// New texts may need more room: the box and its shape follow.
void TShapedWindow::Refit()
{
    const QSize before = size();
    FitContents();
    if (size() != before)
        BuildBackgroundAndRegion();
}

void TShapedWindow::BuildBackgroundAndRegion()
{
    const int right = FFrameRect.left() + FFrameRect.width();
    const int bottom = FFrameRect.top() + FFrameRect.height();
    FBackground = QImage(right, bottom, QImage::Format_RGB32);
    FBackground.fill(ToQColor(FKeyColor));
    {
        QPainter p(&FBackground);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(ToQColor(FCol_1));
        // Right and bottom exclusive; a 30 x 30 corner ellipse.
        p.drawRoundedRect(QRect(FFrameRect.left(), FFrameRect.top(), FFrameRect.width() - 1, FFrameRect.height() - 1),
                          FCorner / 2.0, FCorner / 2.0);
        // The pictures placed on the form, without their transparent colour.
        for (QLabel* pic : {img}) {
            const QPixmap pm = pic->pixmap();
            if (!pm.isNull())
                p.drawPixmap(pic->geometry(), pm);
        }
    }

    // The shape: every pixel that is not exactly the key colour, one run at a
    // time, plus the rectangles of the other controls on the form.
    const QRgb key = ToQColor(FKeyColor).rgb() & 0xFFFFFF;
    QRegion region;
    for (int y = 0; y < FBackground.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(FBackground.constScanLine(y));
        QRegion row;
        int x = 0;
        while (x < FBackground.width()) {
            while (x < FBackground.width() && (line[x] & 0xFFFFFF) == key)
                ++x;
            const int start = x;
            while (x < FBackground.width() && (line[x] & 0xFFFFFF) != key)
                ++x;
            if (x > start)
                row += QRect(start, y, x - start, 1);
        }
        region += row;
    }
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != img && !w->isWindow())
            region += w->geometry();
    }
    FRegion = region;
    setMask(FRegion);
    update();
}

void TShapedWindow::DrawFrame(QPainter& p) const
{
    const int L = FFrameRect.left(), T = FFrameRect.top();
    const int R = L + FFrameRect.width(), B = T + FFrameRect.height();
    const int D = FFrameDepth, s = FShCol;
    quint32 line = FCol_1;
    // Ring i is the outline of (L + i, T + i, R - i, B - i); each later step
    // covers the inside.
    auto ring = [&](int i, quint32 colour, const QColor& fill) {
        const QRect r(L + i, T + i, R - L - 2 * i, B - T - 2 * i);
        if (r.width() <= 0 || r.height() <= 0)
            return;
        p.fillRect(r, fill);
        const QColor c = ToQColor(colour);
        p.fillRect(r.left(), r.top(), r.width(), 1, c);
        p.fillRect(r.left(), r.bottom(), r.width(), 1, c);
        p.fillRect(r.left(), r.top(), 1, r.height(), c);
        p.fillRect(r.right(), r.top(), 1, r.height(), c);
    };
    const QColor fill = ToQColor(FColor);
    for (int i = 0; i <= s; ++i) {
        line = BlendColor(FCol_1, FCol_2, quint32(i), quint32(s));
        ring(i, line, fill);
    }
    for (int i = s; i <= D - s; ++i) {
        line = FCol_2;
        ring(i, line, fill);
    }
    for (int i = D - s; i <= D; ++i) {
        line = BlendColor(FCol_2, FCol_1, quint32(i - (D - s)), quint32(s));
        ring(i, line, fill);
    }
    ring(D + 1, line, ToQColor(FInnerColor));
}

void TShapedWindow::paintEvent(QPaintEvent* e)
{
    EnsureBuilt();
    QWidget::paintEvent(e);
    QPainter p(this);
    p.drawImage(0, 0, FBackground);
    DrawFrame(p);
}

void TShapedWindow::showEvent(QShowEvent* e)
{
    // Shaped before the window is mapped.
    EnsureBuilt();
    QWidget::showEvent(e);
    // Not modal: a disabled main window keeps the user in the about box.
    if (FOwnerWindow)
        FOwnerWindow->setEnabled(false);
}

void TShapedWindow::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (FOwnerWindow) {
        FOwnerWindow->setEnabled(true);
        FOwnerWindow->activateWindow();
        FOwnerWindow->setFocus();
    }
}

void TShapedWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    // Any free part of the window works as its title bar.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    FDragging = true;
    FDragOffset = e->globalPosition().toPoint() - pos();
}

void TShapedWindow::mouseMoveEvent(QMouseEvent* e)
{
    if (FDragging) {
        move(e->globalPosition().toPoint() - FDragOffset);
        e->accept();
        return;
    }
    QWidget::mouseMoveEvent(e);
}

void TShapedWindow::mouseReleaseEvent(QMouseEvent* e)
{
    FDragging = false;
    QWidget::mouseReleaseEvent(e);
}

void TShapedWindow::btnCloseClick()
{
    hide();
}

void TShapedWindow::HLabel1Click()
{
    if (FMail.isEmpty())
        return;
    // A mail link handed to the desktop, never a command line.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(FMail);
    Q_EMIT ExternalLink(url);
}

QUrl TShapedWindow::HomePageUrl() const
{
    const QString text = HLabel2->text().trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        return url;
    return {};
}

void TShapedWindow::HLabel2Click()
{
    const QUrl url = HomePageUrl();
    if (!url.isEmpty())
        Q_EMIT ExternalLink(url);
}
