#pragma once
#include "app/AboutFormUnit.h"

// This program's own release data, shown by the about box.
namespace AboutInfo {
inline const QString Title = QStringLiteral("Кальмира");
inline const QString Author = QStringLiteral("Кафедра САПР ТП");
inline const QString EMail = QStringLiteral("kalmira@example.org");
inline const QString HomePage = QStringLiteral("https://example.org/kalmira");
inline const QString ReleaseDate = QStringLiteral("13.12.2026");
inline const QString Description = QStringLiteral(
    "   Программа предназначена для проведения лабораторных работ по курсу "
    "\u00abАвтоматизация проектирования технологических процессов\u00bb.\r");
} // namespace AboutInfo

// This program's about box.
class TAbout : public TAboutForm {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);
    // Writes the program's texts (on every activation).
    void FormActivate();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

extern TAbout* About;
