#include "app/AboutUnit.h"

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent) : TAboutForm(parent) {}
