#pragma once
#include <QWidget>

// The welcome window shown at every start.
class TStartForm : public QWidget {
    Q_OBJECT
public:
    explicit TStartForm(QWidget* parent = nullptr);
};

extern TStartForm* StartForm;

// Shows the welcome window and processes events until it is hidden.
void ShowWelcome();
