#pragma once
#include <QFrame>
#include <QPoint>
#include <QTimer>

enum TSides { sNone, sTop, sBottom, sLeft, sRight, sTopLeft, sTopRight, sBottomLeft, sBottomRight };

// A panel that rolls itself up and out in a timer-driven animation.
class TSPanel : public QFrame {
    Q_OBJECT
public:
    explicit TSPanel(QWidget* parent = nullptr);

    virtual void SlideIn();   // roll out (or show when SlideTo is sNone)
    virtual void SlideOut();  // roll up (or hide when SlideTo is sNone)
    bool Hiding() const { return FHiding; }

    bool CanDrag() const { return FCanDrag; }
    void SetCanDrag(bool v) { FCanDrag = v; }
    bool CanResize() const { return FCanResize; }
    void SetCanResize(bool v) { FCanResize = v; }
    TSides SlideTo() const { return FSlideTo; }
    void SetSlideTo(TSides v) { FSlideTo = v; }
    quint16 SlideSpeed() const;
    void SetSlideSpeed(quint16 v);
    quint16 SlideSteps() const { return FSlideSteps; }
    void SetSlideSteps(quint16 v) { FSlideSteps = v; }

Q_SIGNALS:
    void OnSlide(QObject* sender, quint16 Step, bool Hiding);
    void OnMouseEnter(QObject* sender, QPoint screenPos);
    void OnMouseLeave(QObject* sender, QPoint screenPos);

protected:
    QTimer* FTimer;
    bool FHiding = false;
    bool FCanDrag = false;
    bool FCanResize = false;
    TSides FSlideTo = sTopLeft;
    quint16 FSlideSteps = 5;
};
