// Baseline for the tool's figure: a program that links Qt Gui, as the tool
// does, and prints its help without starting a Gui application.
#include <QColor>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // One call into Qt Gui, so the linker keeps the library as the tool's is kept.
    const QString mark = QColor(Qt::darkBlue).name();
    out << QStringLiteral("Использование: baseline_guihelp [--help]\n"
                          "Печатает эту справку и завершается (%1).\n").arg(mark);
    return app.arguments().size() > 2 ? 1 : 0;
}
