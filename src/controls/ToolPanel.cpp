#include "controls/ToolPanel.h"
#include "controls/EffectsUnit.h"
#include "controls/ImButton.h"

#include <QPainter>

TToolPanel::TToolPanel(QWidget* parent) : TSPanel(parent), FCapButton(nullptr)
{
    FBorderWidth = 1;
    resize(160, 100);
    FSlideTo = sTop;
    FMinHeight = static_cast<quint16>(FCapHeight + 3);

    FCapButton = new TImButton(this);
    FCapButton->SetLayout(blGlyphRight);
    FCapButton->SetAlignment(Qt::AlignHCenter);
    FCapButton->setCursor(Qt::PointingHandCursor);
    FCapButton->SetTransparent(true);
    FCapButton->SetColor(FColorBorder);
    FCapButton->setGeometry(1, 1, width(), FCapHeight);
    connect(FCapButton, &TImButton::OnClick, this, &TToolPanel::Toggle);

    SetImagesUp(nullptr);
    SetImagesDown(nullptr);
    FCapButton->SetImages(FImagesUp);
}

TToolPanel::~TToolPanel() = default;

QImage TToolPanel::BuiltInPicture(const QString& name)
{
    return QImage(QStringLiteral(":/controls/%1.bmp").arg(name));
}

void TToolPanel::SetImagesUp(TImageList* list)
{
    if (list) {
        FImagesUp = list;
        FOwnUp.reset();
    } else {
        if (!FOwnUp) {
            FOwnUp = std::make_unique<TImageList>(14, 14);
            FOwnUp->AddMasked(BuiltInPicture(QStringLiteral("UP")));
        }
        FImagesUp = FOwnUp.get();
    }
    if (FCapButton) {
        if (!Hiding())
            FCapButton->SetImages(FImagesUp);
        FCapButton->update();
    }
}

void TToolPanel::SetImagesDown(TImageList* list)
{
    if (list) {
        FImagesDown = list;
        FOwnDown.reset();
    } else {
        if (!FOwnDown) {
            FOwnDown = std::make_unique<TImageList>(14, 14);
            FOwnDown->AddMasked(BuiltInPicture(QStringLiteral("DOWN")));
        }
        FImagesDown = FOwnDown.get();
    }
    if (FCapButton) {
        if (Hiding())
            FCapButton->SetImages(FImagesDown);
        FCapButton->update();
    }
}

void TToolPanel::SlideIn()
{
    TSPanel::SlideIn();
    FCapButton->SetImages(FImagesUp);
}

void TToolPanel::SlideOut()
{
    TSPanel::SlideOut();
    FCapButton->SetImages(FImagesDown);
}

void TToolPanel::Toggle()
{
    if (Hiding()) {
        FCapButton->SetImages(FImagesUp);
        SlideIn();
    } else {
        FCapButton->SetImages(FImagesDown);
        SlideOut();
    }
}

QString TToolPanel::Caption() const { return FCaption; }

void TToolPanel::SetCaption(const QString& text)
{
    FCaption = text;
    FCapButton->SetCaption(text);
    update();
}

void TToolPanel::SetAlignment(Qt::Alignment v)
{
    FAlignment = v;
    FCapButton->SetAlignment(v);
    update();
}

quint32 TToolPanel::FontColor() const { return FCapButton->FontColor(); }
void TToolPanel::SetFontColor(quint32 v) { FCapButton->SetFontColor(v); }

void TToolPanel::SetCapHeight(int v)
{
    FCapHeight = v;
    if (FCapButton)
        FCapButton->resize(FCapButton->width(), v);
    FMinHeight = static_cast<quint16>(v + 3);
    update();
}

void TToolPanel::SetColor_Border(quint32 v)
{
    // The caption button keeps the colour it was built with.
    FColorBorder = v;
    update();
}

quint32 TToolPanel::Color_Hi() const { return FCapButton->ColorHi(); }
void TToolPanel::SetColor_Hi(quint32 v) { FCapButton->SetColorHi(v); }

void TToolPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, FBevelOuter, FBevelWidth);
    p.fillRect(r, ToQColor(FColorBorder));
    r.setTop(r.top() + FCapHeight);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    // Right and bottom exclusive: there is a body when top + 3 < bottom.
    if (r.top() + 3 < r.top() + r.height()) {
        DrawBevel(p, r, FBevelInner, FBevelWidth);
        p.fillRect(r, ToQColor(FColor));
    }
    p.end();
    // Only real changes reach the caption button, so its repaint does not
    // bring this paint back.
    FCapButton->SetImages(Hiding() ? FImagesDown : FImagesUp);
    FCapButton->SetAlignment(FAlignment);
    FCapButton->SetCaption(FCaption);
    if (FCapButton->font() != font())
        FCapButton->setFont(font());
    Q_EMIT OnPaint();
}

void TToolPanel::Resized()
{
    TSPanel::Resized();
    if (FCapButton)
        FCapButton->setGeometry(FCapButton->x(), FCapButton->y(), width() - 2, FCapHeight - 1);
}

void TToolPanel::resizeEvent(QResizeEvent* e)
{
    TSPanel::resizeEvent(e);
}

void TToolPanel::enterEvent(QEnterEvent* e)
{
    TSPanel::enterEvent(e);
    if (FAutoHide)
        SlideIn();
}

void TToolPanel::leaveEvent(QEvent* e)
{
    TSPanel::leaveEvent(e);
    if (FAutoHide)
        SlideOut();
}
