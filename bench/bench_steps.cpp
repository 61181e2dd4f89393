// Time from pressing "Далее" (or choosing a variant) to the page painted in
// the viewer, for every press of a whole work. Runs the real windows on the
// data directory given as the argument (it rewrites its settings file and
// "Temp.htm"). Prints one line per press: "KALSTEP <label> <wall ms> <cpu ms>", the median
// of the rounds.
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "controls/GradientButton.h"
#include "controls/PictureButton.h"
#include "core/work/Work_Int_Unit.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "core/tables/TableStore.h"
#include "gui/VariantChoice.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// The program being measured.
TProgram* Program = nullptr;

QStringList Errors;

// Processor time of the GUI thread: what the press keeps the window busy
// for, apart from the waits a loaded machine adds to the wall clock (chart
// files are written on another thread meanwhile).
qint64 CpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
qint64 ChoiceCpu = 0;
QElapsedTimer Clock;
qint64 ChoiceStart = 0;

// Paint events of the page viewer since the last press.
int ViewerPaints = 0;
// Far less than anyone takes to read a page before pressing "Далее".
constexpr int ReadingMs = 250;
struct TPaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++ViewerPaints;
        return false;
    }
};

// What the user sees: the events of the press handled, which paints what
// changed once, as a frame does; the viewer painted if that did not.
void OnScreen()
{
    ViewerPaints = 0;
    QCoreApplication::processEvents();
    if (ViewerPaints == 0)
        Program->ViewForm->Browser->viewport()->repaint();
}

// The student reads the page before the next press (not timed): the program
// works out the next page meanwhile, as it does for a reader.
void Read()
{
    QEventLoop loop;
    QTimer::singleShot(ReadingMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The largest table a variant can be; the shipped ones are 5 x 11.
const QString BigVariant = QStringLiteral("Вариант 99 (25 x 25)");

// Chooses in the variant choice on screen: index -1 is the big variant, by
// its caption. The mouse comes over the button and clicks it a moment later.
bool ChooseVariant(int index)
{
    if (!Program->VarSelForm || !Program->VarSelForm->Offering())
        return false;
    TPictureButton* button = nullptr;
    for (TPictureButton* b : Program->VarSelForm->VariantButtons)
        if (index < 0 ? b->Caption() == BigVariant : Program->VarSelForm->VariantButtons.indexOf(b) == index)
            button = b;
    if (!button)
        return false;
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(button->mapToGlobal(QPoint(2, 2))));
    QCoreApplication::sendEvent(button, &enter);
    Read();
    ChoiceStart = Clock.nsecsElapsed();
    ChoiceCpu = CpuNs();
    Program->VarSelForm->btnClick(button);
    return true;
}

// A 25 x 25 variant in the copy's variant store.
void WriteBigVariant()
{
    TTableStore store;
    Program->Session().OpenStore(store, QStringLiteral("Варианты"));
    TTableBlock block;
    block.Cols = block.Rows = TTableBlock::MaxCount;
    for (int c = 0; c < block.Cols; ++c)
        for (int r = 0; r < block.Rows; ++r)
            block.Values[c][r] = 50 + ((c * 37 + r * 11) % 100) / 4.0;
    store.Save(BigVariant, block);
}

} // namespace

int main(int argc, char** argv)
{
    TKalApplication app(argc, argv);
    // Figures are printed and read with a decimal point whatever the language.
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_steps DATA_DIR [ROUNDS]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // Errors are collected and a new work drops the old one without asking.
    struct TBenchDialogs : TDialogs {
        TSaveAnswer AskSave(QWidget*, const QString&) override { return TSaveAnswer::Discard; }
        void ShowError(QWidget*, const QString& text) override { Errors << text; }
    } dialogs;
    std::unique_ptr<TProgram> program = StartKalmira(dir, dir + QStringLiteral("/kalmira.ini"), dialogs);
    if (!program)
        return 1;
    Program = program.get();
    // What the program makes once its welcome window is on screen.
    Program->FinishStartup();
    Program->MainForm->show();
    TPaintCounter counter;
    OnScreen();
    Clock.start();

    std::map<QString, std::vector<double>> times, cpuTimes;
    std::vector<QString> order;
    const auto record = [&](const QString& label, qint64 ns, qint64 cpuNs) {
        if (!times.count(label))
            order.push_back(label);
        times[label].push_back(ns / 1e6);
        cpuTimes[label].push_back(cpuNs / 1e6);
    };
    for (int r = 0; r < rounds; ++r) {
        Program->MainForm->NewWork();
        OnScreen();
        for (int press = 0; press < 40 && Errors.isEmpty(); ++press) {
            if (!Program->MainForm->btnNext->isVisible() || !Program->MainForm->btnNext->isEnabled())
                break;
            const bool choosing = Program->Session().Work().Reached == 0;
            // The viewer keeps a second browser for the page laid out ahead.
            for (QTextBrowser* b : Program->ViewForm->findChildren<QTextBrowser*>())
                b->viewport()->installEventFilter(&counter);
            const qint64 t0 = Clock.nsecsElapsed();
            const qint64 c0 = CpuNs();
            Program->MainForm->btnNext->click();
            if (choosing && !ChooseVariant(0)) {
                std::fprintf(stderr, "the variant choice offers nothing\n");
                return 1;
            }
            OnScreen();
            const qint64 t1 = Clock.nsecsElapsed();
            const qint64 c1 = CpuNs();
            const QString label = choosing ? QStringLiteral("variant")
                                  : Program->Session().Work().ShownMessageStep > 0 ? QStringLiteral("step%1-message").arg(Program->Session().Work().ShownMessageStep)
                                                         : QStringLiteral("step%1-page").arg(Program->Session().Work().Current);
            record(label, t1 - (choosing ? ChoiceStart : t0), c1 - (choosing ? ChoiceCpu : c0));
            Read();
        }
        if (!Errors.isEmpty()) {
            std::fprintf(stderr, "error: %s\n", qPrintable(Errors.join(QLatin1Char('\n'))));
            return 1;
        }
    }
    // Choosing the largest variant a store can hold: its table is step 1's page.
    WriteBigVariant();
    for (int r = 0; r < rounds && Errors.isEmpty(); ++r) {
        Program->MainForm->NewWork();
        OnScreen();
        Program->MainForm->btnNext->click();
        ChooseVariant(-1);
        OnScreen();
        const qint64 t1 = Clock.nsecsElapsed();
        const qint64 c1 = CpuNs();
        if (Program->Session().Work().VariantName != BigVariant) {
            std::fprintf(stderr, "the 25 x 25 variant was not chosen\n");
            return 1;
        }
        record(QStringLiteral("variant-25x25"), t1 - ChoiceStart, c1 - ChoiceCpu);
    }
    for (const QString& label : order) {
        std::vector<double>& v = times[label];
        std::vector<double>& c = cpuTimes[label];
        std::sort(v.begin(), v.end());
        std::sort(c.begin(), c.end());
        std::printf("KALSTEP %s %.2f %.2f\n", qPrintable(label), v[v.size() / 2], c[c.size() / 2]);
    }
    Program->Session().Work().Saved = true;
    program.reset();
    return 0;
}
