#pragma once
#include "gui/ShapedWindow.h"

// This program's own release data, shown by the about box.
namespace AboutInfo {
inline const QString Title = QStringLiteral("Кальмира");
inline const QString Author = QStringLiteral("Кафедра САПР ТП");
// The author's e-mail and home page are the settings file's, section
// "О программе"; an empty one shows no link.
inline const QString Section = QStringLiteral("О программе");
inline const QString MailKey = QStringLiteral("Почта автора");
inline const QString HomePageKey = QStringLiteral("Домашняя страница");
inline const QString ReleaseDate = QStringLiteral("13.12.2026");
inline const QString Description = QStringLiteral(
    "   Программа предназначена для проведения лабораторных работ по курсу "
    "\u00abАвтоматизация проектирования технологических процессов\u00bb.\r\n"
    "   Распространяется по лицензии GNU GPL версии 3 или более поздней.\r");
} // namespace AboutInfo

class TIniFile;

// This program's about box.
class TAboutBox : public TShapedWindow {
    Q_OBJECT
public:
    // The links come from settings.
    explicit TAboutBox(TIniFile& settings, QWidget* parent = nullptr);
    // Writes the program's texts (on every activation).
    void FormActivate();
    // The e-mail address and home page from the settings file; a label whose
    // value is empty (or not an address) is no link.
    void ReadLinks();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TIniFile& FSettings;
};

