#include "app/StartUnit.h"

TStartForm* StartForm = nullptr;

// Stand-in until the welcome window lands.
TStartForm::TStartForm(QWidget* parent) : QWidget(parent) {}

void ShowWelcome() {}
