#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

// Moves the focus along a list of controls from the keyboard: Up and Down
// (Left and Right too), Home and End, PageUp and PageDown by what the
// scroll area shows. Disabled controls are passed over.
//
// A roving list is one Tab stop: only the control last reached takes the
// focus from Tab, and Tab leaves the list from it.
class TKeyNavigation : public QObject {
    Q_OBJECT
public:
    explicit TKeyNavigation(QObject* parent = nullptr);

    // The list, top to bottom; each control is watched until it goes.
    void SetItems(const QList<QWidget*>& items, Qt::FocusPolicy policy = Qt::StrongFocus);
    // Keeps the focused control in view and measures a page.
    void SetScrollArea(QScrollArea* area) { FArea = area; }
    void SetRoving(bool v) { FRoving = v; }
    // The control the list's Tab stop is on (roving lists), or the first.
    QWidget* Current() const;
    // Makes item the Tab stop without moving the focus (roving lists).
    void SetCurrent(QWidget* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(const QObject* item) const;
    // The enabled control nearest to index in the direction step (±1), or -1.
    int Usable(int index, int step) const;
    int PageStep(int from, int step) const;
    void MoveTo(int index);

    QList<QPointer<QWidget>> FItems;
    QPointer<QScrollArea> FArea;
    Qt::FocusPolicy FPolicy = Qt::StrongFocus;
    bool FRoving = false;
    QPointer<QWidget> FCurrent;
};
