/*
 * Adds a caption and its settings to TImages: the setters store a value and ask for a repaint, and
 * painting lets the base class draw the background and picture before the caption goes on top.
 */
#include "controls/ImButton.h"
#include "controls/EffectsUnit.h"

#include <QPainter>

// Stand-in until the painted image button lands.
TImButton::TImButton(QWidget* parent) : TImages(parent) {}

void TImButton::SetCaption(const QString& v) { FCaption = v; update(); }
void TImButton::SetAutoSize(bool v) { FAutoSize = v; update(); }
void TImButton::SetAlignment(Qt::Alignment v) { FAlignment = v; update(); }
void TImButton::SetWordWrap(bool v) { FWordWrap = v; update(); }
void TImButton::SetLayout(TButtonLayout v) { FLayout = v; update(); }
void TImButton::SetColorHi(quint32 v) { FColorHi = v; update(); }
void TImButton::SetColorDis(quint32 v) { FColorDis = v; if (!isEnabled()) update(); }
void TImButton::SetColorDisSh(quint32 v) { FColorDisSh = v; if (!isEnabled()) update(); }
void TImButton::SetFontColor(quint32 v) { FFontColor = v; update(); }
void TImButton::SetImVisible(bool v) { FImVisible = v; update(); }

void TImButton::paintEvent(QPaintEvent* e)
{
    TImages::paintEvent(e);
    // The base class's painter has ended and this one's is not open yet, so no painter is active
    // on the widget while handlers run. The signal goes out even when the caption is hidden.
    Q_EMIT OnPaint();
    if (!FImVisible)
        return;
    QPainter p(this);
    p.setPen(ToQColor(isEnabled() ? FFontColor : FColorDis));
    p.drawText(rect(), FAlignment | Qt::AlignVCenter, FCaption);
}
