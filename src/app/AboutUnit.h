#pragma once
#include "app/AboutFormUnit.h"

// This program's about box.
class TAbout : public TAboutForm {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);
};

extern TAbout* About;
