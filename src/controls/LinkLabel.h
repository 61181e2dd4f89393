#pragma once
#include <QLabel>
#include <QPoint>

// A label outlined in ColorHi while the mouse is over it.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);
    quint32 ColorHi() const { return FColorHi; }
    void SetColorHi(quint32 v) { FColorHi = v; }
    bool Hovered() const { return FHover; }
    // What a click does, for assistive tools: OnClick when enabled.
    void Press();

Q_SIGNALS:
    void OnMouseEnter(QObject* sender, QPoint screenPos);
    void OnMouseLeave(QObject* sender, QPoint screenPos);
    void OnClick(QObject* sender);
    void OnDblClick(QObject* sender);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    // The rectangle the label's own text drawing uses.
    QRect TextRect() const;

    quint32 FColorHi = 0x00FF00;
    bool FHover = false;
    bool FPressed = false;
};
