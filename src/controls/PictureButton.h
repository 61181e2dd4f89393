#pragma once
#include "controls/PictureControl.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// An image button with a caption drawn with a shadow and a hover halo.
class TPictureButton : public TPictureControl {
    Q_OBJECT
public:
    explicit TPictureButton(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment v);   // Qt::AlignLeft, AlignRight or AlignHCenter
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    quint32 ColorHi() const { return FColorHi; }
    void SetColorHi(quint32 v);
    quint32 ColorDis() const { return FColorDis; }
    void SetColorDis(quint32 v);
    quint32 ColorDisSh() const { return FColorDisSh; }
    void SetColorDisSh(quint32 v);
    // Caption colour (the font's colour).
    quint32 FontColor() const { return FFontColor; }
    void SetFontColor(quint32 v);
    quint16 Offset() const { return FOffset; }
    void SetOffset(quint16 v) { FOffset = v; }
    // The button's own visibility: false paints only the background and
    // still takes mouse input.
    bool ImVisible() const { return FImVisible; }
    void SetImVisible(bool v);

    void SetImages(TImageList* list) override;

    // Room for the picture and the caption with its shadow and halo; a
    // wrapping caption's height follows the width it is given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // From the last layout: the caption rectangle, the picture position and
    // the caption's height.
    QRect TextRect() const { return FTextRect; }
    QPoint ImagePos() const { return FImagePos; }
    int CaptionHeight() const { return FCaptionHeight; }

Q_SIGNALS:
    void OnPaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    // Measures the caption in the client rectangle; AutoSize sets the height.
    void Measure();
    // Measure, fill the background, place picture and caption.
    void DoLayout(QPainter& p);
    int TextFlags() const;
    // The caption's size in a text column of the given width (unbounded: -1).
    QSize CaptionSize(int textWidth) const;
    // What the picture and the text effects add around the caption.
    QSize PictureRoom() const;
    int EffectRoom() const { return 2 + 2 * FOffset; }

    QString FCaption;
    bool FAutoSize = false;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
    bool FWordWrap = false;
    TButtonLayout FLayout = blGlyphLeft;
    quint32 FColorHi = 0x00FF00;
    quint32 FColorDis = 0x808080;
    quint32 FColorDisSh = 0xFF000014;
    quint32 FFontColor = 0x000000;
    quint16 FOffset = 1;
    bool FImVisible = true;

    QRect FTextRect;
    QPoint FImagePos;
    int FCaptionHeight = 0;
};
