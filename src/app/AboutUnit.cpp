/*
 * Fills the about box with the program's texts and with the mail and home page links from the
 * settings. Both showing and activating the window lead to FormActivate, which rereads the links,
 * so changed settings appear the next time. ReadLinks also runs in the constructor.
 */
#include "app/AboutUnit.h"
#include "controls/CoolBtn.h"
#include "controls/HLabel.h"

#include "base/Globals.h"
#include "base/IniFile.h"

#include <QEvent>
#include <QLabel>
#include <QRegularExpression>

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent) : TAboutForm(parent)
{
    setWindowTitle(QStringLiteral("About"));
    btnClose->move(300, 318);
    HLabel1->setText(AboutInfo::Author);
    ReadLinks();
}

namespace {

// Hover outline, hand cursor and click only where there is something to open.
void MakeLink(QWidget* label, bool link)
{
    // A label without a link lets mouse events through to what lies beneath it, so it gets neither
    // hover nor clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, !link);
    if (link)
        label->setCursor(Qt::PointingHandCursor);
    else
        label->unsetCursor();
}

} // namespace

void TAbout::ReadLinks()
{
    QString mail, home;
    if (Settings) {
        mail = Settings->ReadString(AboutInfo::Section, AboutInfo::MailKey, QString()).trimmed();
        home = Settings->ReadString(AboutInfo::Section, AboutInfo::HomePageKey, QString()).trimmed();
    }
    // Accepts one "@" with text on both sides: "a@b" passes, while an empty string, "a@b@c" and
    // "Name <a@b>" are dropped.
    static const QRegularExpression mailRe(QStringLiteral("^[^\\s@<>\"]+@[^\\s@<>\"]+$"));
    if (!mailRe.match(mail).hasMatch())
        mail.clear();
    SetMailAddress(mail);
    MakeLink(HLabel1, !mail.isEmpty());

    HLabel2->setText(home);
    HLabel2->setVisible(!home.isEmpty());
    Label5->setVisible(!home.isEmpty());
    // The text shows whenever it is not empty, but it becomes a link only if HomePageUrl gives an
    // address.
    MakeLink(HLabel2, !HomePageUrl().isEmpty());
}

void TAbout::FormActivate()
{
    ReadLinks();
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
