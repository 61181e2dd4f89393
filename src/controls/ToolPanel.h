#pragma once
#include "controls/SPanel.h"

class TImButton;
class TImageList;

// A sliding panel with a coloured caption bar whose caption button rolls the
// panel up to the bar and out again.
class TToolPanel : public TSPanel {
    Q_OBJECT
public:
    explicit TToolPanel(QWidget* parent = nullptr);

    void SlideIn() override;
    void SlideOut() override;

    QString Caption() const;
    void SetCaption(const QString& text);
    int CapHeight() const { return FCapHeight; }
    void SetCapHeight(int v);
    quint32 Color_Border() const { return FColorBorder; }
    void SetColor_Border(quint32 v);
    quint32 Color_Hi() const;
    void SetColor_Hi(quint32 v);
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool v) { FAutoHide = v; }
    // The caption bar's button.
    TImButton* CaptionButton() const { return FCapButton; }

Q_SIGNALS:
    void OnPaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    TImButton* FCapButton;
    int FCapHeight = 18;
    quint32 FColorBorder = 0xFB7D59;
    bool FAutoHide = false;
};
