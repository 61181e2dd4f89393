#include "gui/Startup.h"
#include "core/base/AppPaths.h"
#include "gui/PictureFileWriter.h"
#include "gui/FirstWindowProbe.h"
#include "gui/AboutBox.h"
#include "gui/Dialogs.h"
#include "controls/Accessible.h"
#include "core/work/Recovery.h"
#include "core/work/WorkSession.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "gui/MainWindow.h"
#include "gui/WindowWorkScreen.h"
#include "gui/WelcomeWindow.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"
#include "gui/VariantChoice.h"

#include <QAction>
#include <cstdio>
#include <cstring>
#include <QFrame>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTranslator>

namespace {

const QString kMainSection = QStringLiteral("Главное окно");

} // namespace

TKalApplication::TKalApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TKalApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentError();
    }
    return false;
}

TProgram::TProgram(const QString& dataDir, const QString& settingsPath, TDialogs& dialogs,
                   const TWorkSession::TMakeWork& makeWork)
    : FDialogs(dialogs)
{
    // The work object's construction reads the step count and writes it back:
    // the first write to the settings file.
    FSession = std::make_unique<TWorkSession>(dataDir, settingsPath, makeWork ? makeWork : [](TWorkSession& session) {
        return std::unique_ptr<TWorkInt>(std::make_unique<TWork>(&session));
    });
    // The name the task list shows. Not the display name: that one would be
    // appended to every window caption ("Кальмира — Тарвелин").
    QCoreApplication::setApplicationName(QStringLiteral("Тарвелин"));

    TWorkSession& session = *FSession;
    MainForm = new TMainWindow(session, dialogs);
    paForm = new TTaskPanel(session, *MainForm);
    About = new TAboutBox(session.Settings());
    ViewForm = new TPageViewer;
    TabEditForm = new TTableEditor(session.Settings(), session.DataDir(), dialogs, *MainForm);
    VarSelForm = new TVariantChoice(session.Settings(), session.DataDir(), *MainForm);
    StartForm = new TWelcomeWindow(MainForm);
    MainForm->SetViews(paForm, About, ViewForm, TabEditForm, VarSelForm);
    About->SetOwnerWindow(MainForm);
    FScreen = std::make_unique<TWindowWorkScreen>(session, *MainForm);
    // The result pages' charts are painted beside "Temp.htm" and handed to the viewer.
    FCharts = std::make_unique<TPictureFileWriter>(ViewForm);
    if (auto* work = dynamic_cast<TWork*>(&session.Work()))
        work->SetPictureWriter(FCharts->Writer());
    session.SetScreen(FScreen.get());

    TMainWindow* main = MainForm;
    // The link at the end of step 10's page does what the menu item does.
    ConnectGuarded(ViewForm, &TPageViewer::ProgramLink, main,
                   [main](const QString& command) { main->ProgramLinkClick(command); });
    // Links out of the program go to the desktop.
    const auto openUrl = [&dialogs](const QUrl& url) { dialogs.OpenUrl(url); };
    ConnectGuarded(ViewForm, &TPageViewer::ExternalLink, main, openUrl);
    ConnectGuarded(About, &TShapedWindow::ExternalLink, main, openUrl);
    // The welcome window's commands; the main window comes first.
    ConnectGuarded(StartForm, &TWelcomeWindow::HelpChosen, main, [main] {
        // The help window stands over the main window, which stays empty.
        main->show();
        main->activateWindow();
        main->miHelpClick();
    });
    ConnectGuarded(StartForm, &TWelcomeWindow::NewWorkChosen, main, [main] {
        main->show();
        main->activateWindow();
        main->NewWork();
    });
    ConnectGuarded(StartForm, &TWelcomeWindow::OpenWorkChosen, main, [main] { main->OpenWork(); });
    ConnectGuarded(StartForm, &TWelcomeWindow::QuitChosen, main, [this] { Terminate(); });
    ConnectGuarded(main, &TMainWindow::Closed, main, [this] { Terminate(); });

    SetErrorReporting(&dialogs, main);
}

TProgram::~TProgram()
{
    SetErrorReporting(nullptr, nullptr);
    if (auto* work = dynamic_cast<TWork*>(&FSession->Work()))
        work->SetPictureWriter({});
    FCharts.reset();
    FSession->SetScreen(nullptr);
    FScreen.reset();
    delete StartForm;
    delete VarSelForm;
    delete TabEditForm;
    delete ViewForm;
    delete About;
    delete paForm;
    delete MainForm;
}

void TProgram::FinishStartup()
{
    StartForm->AddHighlightedPictures();
    ViewForm->BuildBrowser();
    TabEditForm->BuildEditor();
}

void TProgram::LoadMainSettings()
{
    TIniFile* settings = &FSession->Settings();
    paForm->BuildTaskList(settings);
    TMainWindow* f = MainForm;
    auto readCheck = [settings](QAction* item, const char* key) {
        item->setChecked(settings->ReadBool(kMainSection, QString::fromUtf8(key), item->isChecked()));
    };
    readCheck(f->miShowHint, "Всплывающие подсказки");
    readCheck(f->miStartWin, "Окно приветствия");
    readCheck(f->miShowStepMsg, "Показ Сообщений");
    FSession->Work().ShowMessagesEnabled = f->miShowStepMsg->isChecked();
    readCheck(f->miShwCap, "Показывать заголовок");
    readCheck(f->miSaveSize, "Запоминать размеры");
    if (f->miSaveSize->isChecked()) {
        auto stored = [settings](const QString& key) {
            int v = 0;
            return TIniFile::ParseInt(settings->ReadString(kMainSection, key, QString()).trimmed(), v);
        };
        // A first run has a size but no place yet: the window is centred.
        const bool placed = stored(QStringLiteral("Слева")) && stored(QStringLiteral("Сверху"));
        f->move(settings->ReadInteger(kMainSection, QStringLiteral("Слева"), f->x()),
                settings->ReadInteger(kMainSection, QStringLiteral("Сверху"), f->y()));
        f->resize(settings->ReadInteger(kMainSection, QStringLiteral("Ширина"), f->width()),
                  settings->ReadInteger(kMainSection, QStringLiteral("Высота"), f->height()));
        f->SetLeftPanelWidth(
            settings->ReadInteger(kMainSection, QStringLiteral("Ширина Панели"), f->LeftPanelWidth()));
        if (!placed) {
            // The frame the window manager adds is not known before the window
            // is shown: leave the style's title bar and borders free, so that
            // the button bar stays on a small or scaled screen.
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                const int border = f->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
                const QSize frame(2 * border, f->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
                f->resize(f->size().boundedTo(screen->availableGeometry().size() - frame));
            }
            CentreOver(f, nullptr);
        }
    }
    f->miShowHintClick();
    FSession->Work().LoadSettings(settings);
}

void TProgram::SaveMainSettings()
{
    TMainWindow* f = MainForm;
    TIniFile* settings = &FSession->Settings();
    settings->WriteBool(kMainSection, QStringLiteral("Всплывающие подсказки"), f->miShowHint->isChecked());
    settings->WriteBool(kMainSection, QStringLiteral("Окно приветствия"), f->miStartWin->isChecked());
    settings->WriteBool(kMainSection, QStringLiteral("Показывать заголовок"), f->miShwCap->isChecked());
    settings->WriteBool(kMainSection, QStringLiteral("Показ Сообщений"), FSession->Work().ShowMessagesEnabled);
    settings->WriteBool(kMainSection, QStringLiteral("Запоминать размеры"), f->miSaveSize->isChecked());
    if (f->miSaveSize->isChecked()) {
        // A maximized or minimized window keeps its normal place for the next run.
        const bool normal = !(f->isMaximized() || f->isMinimized());
        const QPoint pos = normal ? f->pos() : f->normalGeometry().topLeft();
        const QSize size = normal ? f->size() : f->normalGeometry().size();
        settings->WriteInteger(kMainSection, QStringLiteral("Слева"), pos.x());
        settings->WriteInteger(kMainSection, QStringLiteral("Сверху"), pos.y());
        settings->WriteInteger(kMainSection, QStringLiteral("Высота"), size.height());
        settings->WriteInteger(kMainSection, QStringLiteral("Ширина"), size.width());
        settings->WriteInteger(kMainSection, QStringLiteral("Ширина Панели"), f->LeftPanelWidth());
    }
}

bool TProgram::OfferRecovery()
{
    TRecoveryStore& store = FSession->Recovery();
    for (const TRecoveryEntry& entry : store.Found()) {
        switch (FDialogs.AskRecovery(nullptr, TRecoveryStore::Question(entry))) {
        case TRecoveryAnswer::Restore:
            try {
                store.Restore(entry, FSession->Work());
            } catch (const EKalmira& e) {
                FDialogs.ShowError(nullptr, e.Message);
                continue;
            }
            ShowMainWindow();
            MainForm->ShowOpenedWork();
            return true;
        case TRecoveryAnswer::Delete:
            try {
                store.Remove(entry);
            } catch (const EKalmira& e) {
                FDialogs.ShowError(nullptr, e.Message);
            }
            break;
        case TRecoveryAnswer::Later:
            break;
        }
    }
    return false;
}

bool TProgram::OpenWorkAtStart(const QString& path)
{
    try {
        // A file that cannot be read or is malformed raises before the work changes.
        FSession->Work().LoadFromPath(path);
    } catch (const EKalmira& e) {
        FDialogs.ShowError(nullptr, e.Message);
        return false;
    }
    ShowMainWindow();
    MainForm->ShowOpenedWork();
    return true;
}

void TProgram::ShowMainWindow()
{
    FinishStartup();
    MainForm->KeepOnScreen();
    MainForm->show();
}

void TProgram::FinishChartFiles()
{
    FCharts->Finish();
}

void TProgram::Terminate()
{
    FTerminate = true;
    QCoreApplication::quit();
}

void TProgram::ShowWelcome(std::function<void()> whenHidden)
{
    StartForm->PlaceOverMainForm();
    // The rest of start-up waits until the window has been painted.
    QObject::connect(StartForm, &TWelcomeWindow::Painted, StartForm, [this] { FinishStartup(); },
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    if (whenHidden)
        QObject::connect(StartForm, &TWelcomeWindow::Hidden, StartForm, std::move(whenHidden),
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    StartForm->show();
    StartForm->raise();
    StartForm->activateWindow();
}

void TProgram::UseWorksDir(const QString& dir)
{
    FSession->SetWorksDir(dir);
    FDialogs.SetPlaces({dir, FSession->DataPath(QStringLiteral("Сохранения"))});
}

std::unique_ptr<TProgram> StartKalmira(const QString& appDir, const QString& settingsPath, TDialogs& dialogs)
{
    try {
        auto program = std::make_unique<TProgram>(appDir, settingsPath, dialogs);
        program->LoadMainSettings();
        return program;
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
    }
    return nullptr;
}

bool InstallQtTranslation(const QString& dir)
{
    const QString name = QStringLiteral("qtbase_ru");
    auto* t = new QTranslator(qApp);
    if (!t->load(name, dir)) {
        delete t;
        return false;
    }
    // The one installed before, found by its name among the application's children.
    for (QTranslator* old : qApp->findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    t->setObjectName(name);
    QCoreApplication::installTranslator(t);
    return true;
}

void LoadQtTranslation()
{
    // Qt's own, or a copy shipped next to the program (where Qt has none);
    // without either the dialogs keep Qt's English texts.
    if (!InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        InstallQtTranslation(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
}

QString WorkFileArgument(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return QFileInfo(arguments[i]).absoluteFilePath();
    return QString();
}

int RunKalmira(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            // Answered before any window system is touched.
            std::printf("kalmira %s\n", KAL_VERSION);
            return 0;
        }
    TKalApplication app(argc, argv);
    InstallAccessibility();
    QCoreApplication::setApplicationVersion(QStringLiteral(KAL_VERSION));
    kalbench::InstallFirstWindowProbe();
    LoadQtTranslation();
    const QString exe = QCoreApplication::applicationFilePath();
    TDialogs dialogs;
    AppPaths::TLocation where;
    try {
        where = AppPaths::Locate(AppPaths::SettingsPathFor(exe), QCoreApplication::applicationDirPath(), AppPaths::UserDataDir());
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
        return 1;
    }
    std::unique_ptr<TProgram> program = StartKalmira(where.Dir, where.SettingsPath, dialogs);
    if (!program)
        return 1;
    // Installed, works go where a student finds them; a portable copy keeps
    // them in its own folder.
    if (!where.Portable)
        program->UseWorksDir(AppPaths::DocumentsWorksDir());
    // The main window comes once the welcome window has done its command,
    // unless that command ended the program.
    TProgram* p = program.get();
    // A work left unsaved by a run that ended abnormally comes first, then a
    // work named on the command line (a «.раб» file opened from the file
    // manager); the welcome window otherwise, also when that file cannot be read.
    const QString workFile = WorkFileArgument(QCoreApplication::arguments());
    if (!p->OfferRecovery() && (workFile.isEmpty() || !p->OpenWorkAtStart(workFile))) {
        p->ShowWelcome([p] {
            if (!p->TerminateRequested())
                p->ShowMainWindow();
            else
                p->FinishStartup();
        });
    }
    int rc = app.exec();
    try {
        program->SaveMainSettings();
    } catch (const EKalmira& e) {
        dialogs.ShowError(nullptr, e.Message);
        rc = 1;
    }
    return rc;
}
