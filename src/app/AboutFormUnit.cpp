#include "app/AboutFormUnit.h"

// Stand-in until the about box lands.
TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent) {}
