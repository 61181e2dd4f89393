#pragma once
#include <QFrame>
#include <QPoint>
#include <QTimer>

enum TSides { sNone, sTop, sBottom, sLeft, sRight, sTopLeft, sTopRight, sBottomLeft, sBottomRight };
enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A panel that rolls itself up and out in a timer-driven animation.
class TSlidingPanel : public QFrame {
    Q_OBJECT
public:
    explicit TSlidingPanel(QWidget* parent = nullptr);
    ~TSlidingPanel() override;

    QSize sizeHint() const override;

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
    // Cursor over the inside when the panel cannot be dragged (the panel's own).
    Qt::CursorShape PanelCursor() const { return FCursor; }
    void SetPanelCursor(Qt::CursorShape v) { FCursor = v; }
    // The panel's colour (filled behind its children).
    quint32 Color() const { return FColor; }
    void SetColor(quint32 v);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel v) { FBevelOuter = v; update(); }
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel v) { FBevelInner = v; update(); }
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v) { FBevelWidth = v; update(); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v) { FBorderWidth = v; update(); }

    // Animation state, for the owner and for checks.
    int StepCounter() const { return FStep; }
    bool Sliding() const { return FTimer->isActive(); }
    QRect SavedGeometry() const { return FSaved; }
    quint16 MinHeight() const { return FMinHeight; }
    quint16 MinWidth() const { return FMinWidth; }

    // The height of the rolled-out panel: set at once when rolled out,
    // otherwise the height the next roll-out ends at.
    void SetFullHeight(int h);

    // One animation step, as the timer runs it.
    void SlideTick();

Q_SIGNALS:
    void OnSlide(QObject* sender, quint16 Step, bool Hiding);
    void OnMouseEnter(QObject* sender, QPoint screenPos);
    void OnMouseLeave(QObject* sender, QPoint screenPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

    // After every change of size: the minimum-size stop of a roll-up.
    virtual void Resized();
    // Changes the bounds and runs the size check at once, shown or not.
    void SetBounds(const QRect& r);
    // Whether the panel is meant to be visible (its own flag, not the window's).
    bool Shown() const { return parentWidget() ? isVisibleTo(parentWidget()) : isVisible(); }
    // The application-wide cursor the panel shows.
    static void SetScreenCursor(Qt::CursorShape shape);
    static Qt::CursorShape ScreenCursor();
    // Draws a bevel of the given width around r and shrinks r by it.
    static void DrawBevel(QPainter& p, QRect& r, TPanelBevel bevel, int width);

    QTimer* FTimer;
    bool FHiding = false;
    bool FCanDrag = false;
    bool FCanResize = false;
    TSides FSlideTo = sTopLeft;
    quint16 FSlideSteps = 5;
    int FStep = 0;
    QRect FSaved{0, 0, 0, 0};
    quint16 FMinHeight = 0;
    quint16 FMinWidth = 0;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
    quint32 FColor = 0xFF00000F;
    TPanelBevel FBevelOuter = bvNone;
    TPanelBevel FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;

    enum TDragFlag { dmMove = 1, dmTop = 2, dmBottom = 4, dmLeft = 8, dmRight = 16 };
    int FDragMode = 0;
    QPoint FAnchor;
};
