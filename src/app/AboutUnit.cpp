#include "app/AboutUnit.h"
#include "controls/CoolBtn.h"
#include "controls/HLabel.h"

#include <QEvent>
#include <QLabel>

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent) : TAboutForm(parent)
{
    setWindowTitle(QStringLiteral("About"));
    btnClose->move(300, 318);
    HLabel1->setText(AboutInfo::Author);
    HLabel2->setText(AboutInfo::HomePage);
    SetMailAddress(AboutInfo::EMail);
}

void TAbout::FormActivate()
{
    SetAppName(AboutInfo::Title);
    SetAppDate(AboutInfo::ReleaseDate);
    SetAppText(QString());
    SetAppText(AboutInfo::Description);
}

bool TAbout::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TAboutForm::event(e);
}

void TAbout::showEvent(QShowEvent* e)
{
    // Written on showing too, so the box never shows its placeholders where
    // the window manager does not activate it.
    FormActivate();
    TAboutForm::showEvent(e);
}
