// The real program, driven from inside to step 8 of «Вариант 07» and left
// running there, for a test to kill: writes the work's file bytes to the
// path given, prints READY and waits in the event loop.
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "core/work/Work_Int_Unit.h"
#include "gui/VariantChoice.h"

#include <QAction>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    TKalApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: recovery_child DATA_DIR EXPECTED_FILE\n");
        return 2;
    }
    const QString dir = QCoreApplication::arguments().value(1);
    struct TErrorsToStderr : TDialogs {
        void ShowError(QWidget*, const QString& text) override
        {
            std::fprintf(stderr, "error: %s\n", qPrintable(text));
            std::exit(3);
        }
    } dialogs;
    std::unique_ptr<TProgram> program = StartKalmira(dir, dir + QStringLiteral("/kalmira.ini"), dialogs);
    if (!program)
        return 1;
    program->FinishStartup();
    TMainWindow* main = program->MainForm;
    main->show();
    if (main->miShowStepMsg->isChecked())
        main->miShowStepMsg->trigger();
    main->NewWork();
    for (TPictureButton* b : program->VarSelForm->VariantButtons)
        if (b->Caption() == QStringLiteral("Вариант 07")) {
            program->VarSelForm->btnClick(b);
            break;
        }
    TWorkInt& work = program->Session().Work();
    while (work.Reached < 8 && main->btnNext->isEnabled())
        main->btnNext->click();
    if (work.Reached != 8)
        return 4;
    program->Session().WaitForRecoveryCopy();
    QFile expected(QCoreApplication::arguments().value(2));
    if (!expected.open(QIODevice::WriteOnly) || expected.write(work.FileBytes()) < 0)
        return 5;
    expected.close();
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
