/*
 * Lets tests of painted controls send input and examine the drawn result pixel by pixel. The event
 * helpers build Qt events with matching local, window and screen positions and deliver them
 * synchronously, so their effect can be checked on the next line. A grabbed image can be turned
 * into a set of positions of one colour, which can be shifted and compared with another grab.
 */
#pragma once
#include "controls/Colors.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QWidget>

// Stored colour (0x00BBGGRR) of one pixel of a grabbed image.
inline quint32 Px(const QImage& img, int x, int y)
{
    return FromQColor(img.pixelColor(x, y));
}

inline QImage Grab(QWidget* w)
{
    // The fixed format has no alpha, so pixels compare by their colour alone.
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mouse-enter and mouse-leave notifications as the platform delivers them.
inline void SendEnter(QWidget* w, QPoint local = QPoint(1, 1))
{
    QEnterEvent e(local, w->mapTo(w->window(), local), w->mapToGlobal(local));
    QApplication::sendEvent(w, &e);
}

inline void SendLeave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    // On release the button is no longer held, so it is named as the cause but is missing from the
    // held buttons.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapTo(w->window(), local)), QPointF(w->mapToGlobal(local)),
                  button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void SendMove(QWidget* w, QPoint local, Qt::MouseButtons buttons = Qt::NoButton)
{
    // A move has no causing button. For a drag the caller passes the held ones in buttons.
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w->mapTo(w->window(), local)),
                  QPointF(w->mapToGlobal(local)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Pixels of exactly one colour.
inline QSet<QPair<int, int>> PixelsOf(const QImage& img, quint32 colour)
{
    QSet<QPair<int, int>> set;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Px(img, x, y) == colour)
                set.insert({x, y});
    return set;
}

inline QSet<QPair<int, int>> Shifted(const QSet<QPair<int, int>>& set, int dx, int dy)
{
    QSet<QPair<int, int>> out;
    // Nothing is clipped: (0, 3) shifted by (-1, 1) becomes (-1, 4), which no image contains.
    for (const auto& p : set)
        out.insert({p.first + dx, p.second + dy});
    return out;
}

// A crisp (not antialiased) font, so drawn text has exact colours.
inline QFont CrispFont(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Smoothed edges would have blended colours, and PixelsOf would miss them.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}
