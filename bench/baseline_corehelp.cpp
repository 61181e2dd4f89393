// Baseline for the tool's figure: a Qt-Core-only program that prints its help.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << QStringLiteral("Использование: baseline_corehelp [--help]\n"
                          "Печатает эту справку и завершается.\n");
    return app.arguments().size() > 2 ? 1 : 0;
}
