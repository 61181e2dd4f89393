#pragma once
#include "controls/SlidingPanel.h"

#include <memory>

class QLayout;
class TPictureButton;
class TImageList;

// A sliding panel with a coloured caption bar whose caption button rolls the
// panel up to the bar and out again.
class TToolPanel : public TSlidingPanel {
    Q_OBJECT
public:
    explicit TToolPanel(QWidget* parent = nullptr);
    ~TToolPanel() override;

    void SlideIn() override;
    void SlideOut() override;

    QString Caption() const;
    void SetCaption(const QString& text);
    // The caption bar's height: the design's, taller when the panel's font needs it.
    int CapHeight() const { return FCapHeight; }
    void SetCapHeight(int v);

    // Lays contents out under the caption bar at the panel's rolled-out
    // height, so that rolling up covers them rather than squeezing them; the
    // panel is never narrower than they need. With heightFollowsContents the
    // rolled-out height is what they need at the panel's width, and at least
    // the height the panel has now.
    void SetContents(QLayout* contents, bool heightFollowsContents);
    quint32 Color_Border() const { return FColorBorder; }
    void SetColor_Border(quint32 v);
    quint32 Color_Hi() const;
    void SetColor_Hi(quint32 v);
    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool v) { FAutoHide = v; }
    // The caption bar's button.
    TPictureButton* CaptionButton() const { return FCapButton; }

    // Chevron pictures; nullptr brings back the built-in "UP" / "DOWN" lists.
    TImageList* ImagesUp() const { return FImagesUp; }
    void SetImagesUp(TImageList* list);
    TImageList* ImagesDown() const { return FImagesDown; }
    void SetImagesDown(TImageList* list);
    // Caption alignment and colour, handed to the caption button.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment v);
    quint32 FontColor() const;
    void SetFontColor(quint32 v);

    // The caption button's click: roll up, or out again.
    void Toggle();

    // The built-in chevron pictures, as the program carries them.
    static QImage BuiltInPicture(const QString& name);

Q_SIGNALS:
    void OnPaint();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void Resized() override;

    TPictureButton* FCapButton;
    int FCapHeight = 18;
    int FCapDesign = 18;   // the height asked for, before the font's need
    void FitCaption();
    void changeEvent(QEvent* e) override;
    quint32 FColorBorder = 0xFB7D59;
    bool FAutoHide = false;

private:
    TImageList* FImagesUp = nullptr;
    TImageList* FImagesDown = nullptr;
    std::unique_ptr<TImageList> FOwnUp;
    std::unique_ptr<TImageList> FOwnDown;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
};
