#pragma once
#include <QWidget>

// The reusable shaped about box.
class TAboutForm : public QWidget {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
};
