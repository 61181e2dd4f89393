#include "controls/SPanel.h"

// Stand-in until the animated panel lands: slides are plain show and hide.
TSPanel::TSPanel(QWidget* parent) : QFrame(parent), FTimer(new QTimer(this))
{
    FTimer->setInterval(15);
}

void TSPanel::SlideIn()
{
    FHiding = false;
    show();
    Q_EMIT OnSlide(this, 0, false);
}

void TSPanel::SlideOut()
{
    FHiding = true;
    Q_EMIT OnSlide(this, 0, true);
}

quint16 TSPanel::SlideSpeed() const { return static_cast<quint16>(FTimer->interval()); }
void TSPanel::SetSlideSpeed(quint16 v) { FTimer->setInterval(v); }
