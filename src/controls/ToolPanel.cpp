#include "controls/ToolPanel.h"
#include "controls/EffectsUnit.h"
#include "controls/ImButton.h"

#include <QPainter>

// Stand-in until the painted tool panel lands.
TToolPanel::TToolPanel(QWidget* parent) : TSPanel(parent), FCapButton(new TImButton(this))
{
    FCapButton->setGeometry(0, 0, width(), FCapHeight);
    connect(FCapButton, &TImButton::OnClick, this, [this] {
        if (Hiding())
            SlideIn();
        else
            SlideOut();
    });
}

void TToolPanel::SlideIn() { TSPanel::SlideIn(); }
void TToolPanel::SlideOut() { TSPanel::SlideOut(); }

QString TToolPanel::Caption() const { return FCapButton->Caption(); }
void TToolPanel::SetCaption(const QString& text) { FCapButton->SetCaption(text); }

void TToolPanel::SetCapHeight(int v)
{
    FCapHeight = v;
    FCapButton->setGeometry(0, 0, width(), FCapHeight);
    update();
}

void TToolPanel::SetColor_Border(quint32 v) { FColorBorder = v; update(); }
quint32 TToolPanel::Color_Hi() const { return FCapButton->ColorHi(); }
void TToolPanel::SetColor_Hi(quint32 v) { FCapButton->SetColorHi(v); }

void TToolPanel::paintEvent(QPaintEvent* e)
{
    TSPanel::paintEvent(e);
    QPainter p(this);
    p.fillRect(0, 0, width(), FCapHeight, ToQColor(FColorBorder));
    p.end();
    Q_EMIT OnPaint();
}

void TToolPanel::resizeEvent(QResizeEvent* e)
{
    TSPanel::resizeEvent(e);
    FCapButton->setGeometry(0, 0, width(), FCapHeight);
}
