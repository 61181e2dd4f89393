// Baseline for the start-up figures: a plain Qt window with a menu bar and a text label.
#include "gui/FirstWindowProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kalbench::InstallFirstWindowProbe();
    QMainWindow w;
    QMenu* file = w.menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("&Выход"), &app, &QApplication::quit);
    w.menuBar()->addMenu(QStringLiteral("&Справка"))->addAction(QStringLiteral("&О программе"));
    w.setCentralWidget(new QLabel(QStringLiteral("Добро пожаловать")));
    w.resize(411, 246);
    w.show();
    return app.exec();
}
