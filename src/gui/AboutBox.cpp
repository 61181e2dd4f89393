#include "gui/AboutBox.h"
#include "controls/GradientButton.h"
#include "controls/LinkLabel.h"

#include "core/base/IniFile.h"

#include <QEvent>
#include <QLabel>


TAboutBox::TAboutBox(TIniFile& settings, QWidget* parent) : TShapedWindow(parent), FSettings(settings)
{
    setWindowTitle(QStringLiteral("About"));
    // The title is not drawn on this frameless box; a reader says the Russian name.
    setAccessibleName(QStringLiteral("О программе"));
    HLabel1->setText(AboutInfo::Author);
    ReadLinks();
}

namespace {

// One "@" with something on each side, and no space, quote or angle
// bracket: what a mail program takes as an address. Checked by hand: a
// regular expression would be compiled for it while the program starts.
bool IsMailAddress(QStringView text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == text.size() - 1)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')
            || (c == QLatin1Char('@') && i != at))
            return false;
    }
    return true;
}

// Hover outline, hand cursor and click only where there is something to open.
void MakeLink(QWidget* label, bool link)
{
    label->setAttribute(Qt::WA_TransparentForMouseEvents, !link);
    if (link)
        label->setCursor(Qt::PointingHandCursor);
    else
        label->unsetCursor();
}

} // namespace

void TAboutBox::ReadLinks()
{
    QString mail, home;
    mail = FSettings.ReadString(AboutInfo::Section, AboutInfo::MailKey, QString()).trimmed();
    home = FSettings.ReadString(AboutInfo::Section, AboutInfo::HomePageKey, QString()).trimmed();
    if (!IsMailAddress(mail))
        mail.clear();
    SetMailAddress(mail);
    MakeLink(HLabel1, !mail.isEmpty());

    HLabel2->setText(home);
    HLabel2->setVisible(!home.isEmpty());
    Label5->setVisible(!home.isEmpty());
    MakeLink(HLabel2, !HomePageUrl().isEmpty());
}

void TAboutBox::FormActivate()
{
    ReadLinks();
    SetAppName(AboutInfo::Title);
    SetAppDate(AboutInfo::ReleaseDate);
    SetAppText(QString());
    SetAppText(AboutInfo::Description);
}

bool TAboutBox::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TShapedWindow::event(e);
}

void TAboutBox::showEvent(QShowEvent* e)
{
    // Written on showing too, so the box never shows its placeholders where
    // the window manager does not activate it.
    FormActivate();
    TShapedWindow::showEvent(e);
}
