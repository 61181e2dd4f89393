#pragma once
#include <QPoint>
#include <QPushButton>

// The program's gradient push button.
class TGradientButton : public QPushButton {
    Q_OBJECT
public:
    explicit TGradientButton(QWidget* parent = nullptr);
    explicit TGradientButton(const QString& caption, QWidget* parent = nullptr);

    quint32 Color_1() const { return FColor_1; }
    void SetColor_1(quint32 v);
    quint32 Color_2() const { return FColor_2; }
    void SetColor_2(quint32 v);
    quint32 Color_N() const { return FColor_N; }
    void SetColor_N(quint32 v);
    quint32 Color_H() const { return FColor_H; }
    void SetColor_H(quint32 v);
    quint32 Color_Dis() const { return FColor_Dis; }
    void SetColor_Dis(quint32 v);
    bool Frame3D() const { return FFrame3D; }
    void SetFrame3D(bool v) { FFrame3D = v; }
    quint16 sh_Bord() const { return FShBord; }
    void Setsh_Bord(quint16 v);
    quint16 sh_Cent() const { return FShCent; }
    void Setsh_Cent(quint16 v);
    quint8 Rise() const { return FRise; }
    void SetRise(quint8 v) { FRise = v; }
    bool Vertical() const { return FVertical; }
    void SetVertical(bool v);
    // Caption colour (the font's colour), black at construction.
    quint32 FontColor() const { return FFontColor; }
    void SetFontColor(quint32 v);
    bool Hovered() const { return FHover; }
    // Whether the button counts as its window's active button (focused, or the
    // default button while no other push button has the focus).
    bool IsActive() const;
    // The font the caption is drawn in, and the caption's width in it.
    QFont CaptionFont() const;
    int CaptionWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void OnMouseEnter(QObject* sender, QPoint screenPos);
    void OnMouseLeave(QObject* sender, QPoint screenPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

    quint32 FColor_1 = 0xC0C0C0;
    quint32 FColor_2 = 0xFFFFFF;
    quint32 FColor_N = 0x00FFFF;
    quint32 FColor_H = 0x00FF00;
    quint32 FColor_Dis = 0xC0C0C0;
    bool FFrame3D = true;
    quint16 FShBord = 10;
    quint16 FShCent = 50;
    quint8 FRise = 1;
    bool FVertical = false;
    bool FFirstVertical = true;

private:
    void DrawFace(QPainter& p, int x0, int y0);
    void DrawCaption(QPainter& p, const QRect& r);
    void DrawFocusRect(QPainter& p, const QRect& r);

    quint32 FFontColor = 0x000000;
    bool FHover = false;
    // The drawing surface's line colour and fill style outlive a paint: the
    // second band starts from whatever line colour is left over.
    quint32 FPenColor = 0x000000;
    bool FBrushClear = false;
};
