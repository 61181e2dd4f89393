/*
 * A push button that stores gradient colours, shading percentages and an orientation. Both
 * constructors share one setup, and the colour and shading setters each request a repaint.
 */
#include "controls/CoolBtn.h"

// Stand-in until the painted button lands: a plain push button with the same API.
TCoolBtn::TCoolBtn(QWidget* parent) : QPushButton(parent)
{
    resize(75, 21);
    setCursor(Qt::PointingHandCursor);
}

TCoolBtn::TCoolBtn(const QString& caption, QWidget* parent) : TCoolBtn(parent)
{
    setText(caption);
}

void TCoolBtn::SetColor_1(quint32 v) { FColor_1 = v; update(); }
void TCoolBtn::SetColor_2(quint32 v) { FColor_2 = v; update(); }
void TCoolBtn::SetColor_N(quint32 v) { FColor_N = v; update(); }
void TCoolBtn::SetColor_H(quint32 v) { FColor_H = v; update(); }
void TCoolBtn::SetColor_Dis(quint32 v) { FColor_Dis = v; update(); }
void TCoolBtn::Setsh_Bord(quint16 v) { FShBord = v; update(); }
void TCoolBtn::Setsh_Cent(quint16 v) { FShCent = v; update(); }
// Records the orientation only: the size stays as it is.
void TCoolBtn::SetVertical(bool v) { FVertical = v; FFirstVertical = false; }
