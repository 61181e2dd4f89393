#include "gui/MainWindow.h"
#include "gui/ReportCommands.h"
#include "gui/AboutBox.h"
#include "gui/EntryForm.h"
#include "core/base/AppPaths.h"
#include "gui/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "gui/Startup.h"
#include "controls/GradientButton.h"
#include "controls/Colors.h"
#include "controls/ToolPanel.h"
#include "core/work/WorkSession.h"
#include "gui/TaskPanel.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/TableEditor.h"
#include "gui/VariantChoice.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolTip>

namespace {

const QString kTitle = QStringLiteral("Кальмира");
// Qt reads the pattern in brackets only when it is ASCII; otherwise it takes
// every word of the filter as a pattern. The blanks around "*.раб" make it
// one of those words, so the dialogs list the work files either way.
const QString kWorkFilter = QStringLiteral("Сохранённые работы ( *.раб )");
const QString kWorkExt = QStringLiteral(".раб");
const QString kSaveQuestion = QStringLiteral("Хотите сохранить выполненную работу?");

constexpr quint32 kLeftColor = 9633792;   // dark blue
constexpr int kLeftWidth = 150;
constexpr int kLeftBorder = 5;
constexpr int kCapHeight = 25;
constexpr int kBtnBarHeight = 39;

QFont BoldFont(const char* family)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

bool IsBarButton(QObject* o)
{
    return qobject_cast<QPushButton*>(o) != nullptr;
}

} // namespace

// Application-wide popup hints: one filter swallows every tool-tip request
// while hints are switched off.
class THintFilter : public QObject {
public:
    using QObject::QObject;
    bool Enabled = true;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return !Enabled && e->type() == QEvent::ToolTip;
    }
};

TMainWindow::TMainWindow(TWorkSession& session, TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), FSession(session), FDialogs(dialogs), FHints(new THintFilter(this))
{
    setWindowTitle(kTitle);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setHandleWidth(3);
    Splitter->setChildrenCollapsible(false);

    // Left column: the views put there stack from the top; the help text
    // takes the room below them, centred in it.
    paLeft = new QFrame;
    paLeft->setObjectName(QStringLiteral("paLeft"));
    paLeft->setMinimumSize(kLeftWidth, 200);
    paLeft->setAutoFillBackground(true);
    {
        QPalette pal = paLeft->palette();
        pal.setColor(QPalette::Window, ToQColor(kLeftColor));
        paLeft->setPalette(pal);
    }
    laHelp = new QLabel;
    laHelp->setObjectName(QStringLiteral("laHelp"));
    laHelp->setAlignment(Qt::AlignCenter);
    laHelp->setWordWrap(true);
    laHelp->setFont(BoldFont("MS Sans Serif"));
    laHelp->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    {
        QPalette pal = laHelp->palette();
        pal.setColor(QPalette::WindowText, QColor(Qt::white));
        laHelp->setPalette(pal);
    }
    laHelp->hide();
    FLeftBox = new QVBoxLayout(paLeft);
    FLeftBox->setContentsMargins(kLeftBorder, kLeftBorder, kLeftBorder, kLeftBorder);
    FLeftBox->setSpacing(0);
    FLeftBox->addWidget(laHelp, 1);
    FLeftBox->addStretch(0);   // keeps the views at the top while the help text is hidden

    paRight = new QFrame;
    paRight->setObjectName(QStringLiteral("paRight"));
    paRight->setMinimumSize(250, 200);

    // Caption bar: at least its design height, taller when a caption wraps.
    paCap = new QFrame;
    paCap->setObjectName(QStringLiteral("paCap"));
    paCap->setMinimumHeight(kCapHeight);
    laCap = new QLabel(QStringLiteral("Заголовок"));
    laCap->setObjectName(QStringLiteral("laCap"));
    laCap->setFont(BoldFont("Tahoma"));
    laCap->setWordWrap(true);
    laCap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* capBox = new QHBoxLayout(paCap);
    capBox->setContentsMargins(15, 3, 5, 2);
    capBox->addWidget(laCap);
    paCap->hide();

    // Work area: its views lie over one another, each filling it.
    paWork = new QFrame;
    paWork->setObjectName(QStringLiteral("paWork"));
    FWorkGrid = new QGridLayout(paWork);
    FWorkGrid->setContentsMargins(0, 0, 0, 0);

    // Button bar: a sunken line across the top, the buttons at the right.
    paBtn = new QFrame;
    paBtn->setObjectName(QStringLiteral("paBtn"));
    paBtn->setMinimumHeight(kBtnBarHeight);
    Bevel = new QFrame;
    Bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* barBox = new QVBoxLayout(paBtn);
    barBox->setContentsMargins(10, 4, 0, 4);
    barBox->setSpacing(0);
    barBox->addWidget(Bevel);
    FButtonRow = new QHBoxLayout;
    FButtonRow->setContentsMargins(0, 3, 10, 0);
    FButtonRow->setSpacing(10);
    FButtonRow->addStretch(1);
    barBox->addLayout(FButtonRow, 1);
    btnNext = new TGradientButton(QStringLiteral("Далее"), paBtn);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setToolTip(QStringLiteral("Следующий шаг"));
    btnBack = new TGradientButton(QStringLiteral("Назад"), paBtn);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setToolTip(QStringLiteral("Предыдущий шаг"));
    for (TGradientButton* b : {btnNext, btnBack}) {
        b->setMinimumSize(75, 21);
        b->setCursor(Qt::PointingHandCursor);
        b->SetColor_1(0xC0C0C0);   // silver
        b->SetColor_2(0xFFFFFF);   // white
        b->SetVertical(false);
        b->Setsh_Bord(10);
        b->Setsh_Cent(50);
        b->SetRise(1);
        b->setEnabled(false);
        b->hide();
    }
    btnNext->setDefault(true);
    paBtn->hide();
    ConnectGuarded(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    ConnectGuarded(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });

    auto* rightBox = new QVBoxLayout(paRight);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->setSpacing(0);
    rightBox->addWidget(paCap);
    rightBox->addWidget(paWork, 1);
    rightBox->addWidget(paBtn);

    Splitter->addWidget(paLeft);
    Splitter->addWidget(paRight);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    setCentralWidget(Splitter);

    // Menu.
    QMenu* mFile = menuBar()->addMenu(QStringLiteral("&Файл"));
    miNew = mFile->addAction(QStringLiteral("&Новая работа"));
    miOpen = mFile->addAction(QStringLiteral("&Открыть…"));
    miSave = mFile->addAction(QStringLiteral("&Сохранить…"));
    mFile->addSeparator();
    QAction* miReport = mFile->addAction(QStringLiteral("О&тчёт…"));
    QAction* miPrint = mFile->addAction(QStringLiteral("&Печать…"));
    miReport->setObjectName(QStringLiteral("miReport"));
    miPrint->setObjectName(QStringLiteral("miPrint"));
    ConnectGuarded(miReport, &QAction::triggered, this, [this] { SaveReport(this, FSession, FDialogs); });
    ConnectGuarded(miPrint, &QAction::triggered, this, [this] { PrintReport(this, FSession, FDialogs); });
    mFile->addSeparator();
    miExit = mFile->addAction(QStringLiteral("В&ыход"));
    // The platform's standard keys, shown in the menus; a platform theme
    // without one (Quit has none outside KDE and GNOME) gets the usual key.
    const auto standardKey = [](QKeySequence::StandardKey key, QKeyCombination usual) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
        return keys.isEmpty() ? QKeySequence(usual) : keys.first();
    };
    miNew->setShortcut(standardKey(QKeySequence::New, Qt::CTRL | Qt::Key_N));
    miOpen->setShortcut(standardKey(QKeySequence::Open, Qt::CTRL | Qt::Key_O));
    miSave->setShortcut(standardKey(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    miPrint->setShortcut(standardKey(QKeySequence::Print, Qt::CTRL | Qt::Key_P));
    miExit->setShortcut(standardKey(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));

    QMenu* mConf = menuBar()->addMenu(QStringLiteral("&Конфигурация"));
    mConf->setToolTipsVisible(true);
    miVarEdit = mConf->addAction(QStringLiteral("Редактор вариантов"));
    miTabEdit = mConf->addAction(QStringLiteral("Редактор таблиц"));
    mConf->addSeparator();
    miShowHint = mConf->addAction(QStringLiteral("Всплывающие подсказки"));
    miShowHint->setToolTip(QStringLiteral("Показывать всплывающие подсказки"));
    miSaveSize = mConf->addAction(QStringLiteral("Запоминать размеры"));
    miStartWin = mConf->addAction(QStringLiteral("Окно приветствия"));
    miShowStepMsg = mConf->addAction(QStringLiteral("Показывать сообщения"));
    miShwCap = mConf->addAction(QStringLiteral("Показывать заголовок"));
    for (QAction* a : {miShowHint, miSaveSize, miStartWin, miShowStepMsg, miShwCap}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    QMenu* mMode = menuBar()->addMenu(QStringLiteral("&Режим"));
    mMode->setToolTipsVisible(true);
    miSelfCheck = mMode->addAction(QStringLiteral("&Самопроверка"));
    miSelfCheck->setObjectName(QStringLiteral("miSelfCheck"));
    miSelfCheck->setCheckable(true);
    miSelfCheck->setToolTip(QStringLiteral("Перед результатами шага вычислить его значения самому и проверить их"));
    ConnectGuarded(miSelfCheck, &QAction::triggered, this, [this](bool on) { miSelfCheckClick(on); });

    QMenu* mAnalysis = menuBar()->addMenu(QStringLiteral("&Анализ"));
    mAnalysis->setToolTipsVisible(true);
    miEffects = mAnalysis->addAction(QStringLiteral("Анализ &эффектов"));
    miEffects->setToolTip(QStringLiteral("Эффекты факторов и их графики по выполненной работе (после шага 10)"));
    miEffects->setEnabled(false);

    QMenu* mHelp = menuBar()->addMenu(QStringLiteral("С&правка"));
    miHelp = mHelp->addAction(QStringLiteral("&Помощь"));
    mHelp->addSeparator();
    miAbout = mHelp->addAction(QStringLiteral("&О программе"));
    miHelp->setShortcut(standardKey(QKeySequence::HelpContents, QKeyCombination(Qt::Key_F1)));
    // Back to the previous step, as Enter goes on to the next.
    auto* goBack = new QAction(this);
    goBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    addAction(goBack);
    ConnectGuarded(goBack, &QAction::triggered, this, [this] {
        if (btnBack->isVisible() && btnBack->isEnabled())
            btnBack->click();
    });
    // F6 moves between the left column (the task panel) and the work area.
    auto* switchPane = new QAction(this);
    switchPane->setObjectName(QStringLiteral("acSwitchPane"));
    switchPane->setShortcut(QKeySequence(Qt::Key_F6));
    addAction(switchPane);
    ConnectGuarded(switchPane, &QAction::triggered, this, [this] {
        QWidget* focused = QApplication::focusWidget();
        if (!FocusFirstIn(focused && paLeft->isAncestorOf(focused) ? paWork : paLeft))
            FocusFirstIn(paWork);
    });

    miNew->setObjectName(QStringLiteral("miNew"));
    miOpen->setObjectName(QStringLiteral("miOpen"));
    miSave->setObjectName(QStringLiteral("miSave"));
    miExit->setObjectName(QStringLiteral("miExit"));
    miVarEdit->setObjectName(QStringLiteral("miVarEdit"));
    miTabEdit->setObjectName(QStringLiteral("miTabEdit"));
    miShowHint->setObjectName(QStringLiteral("miShowHint"));
    miSaveSize->setObjectName(QStringLiteral("miSaveSize"));
    miStartWin->setObjectName(QStringLiteral("miStartWin"));
    miShowStepMsg->setObjectName(QStringLiteral("miShowStepMsg"));
    miShwCap->setObjectName(QStringLiteral("miShwCap"));
    miEffects->setObjectName(QStringLiteral("miEffects"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miAbout->setObjectName(QStringLiteral("miAbout"));

    ConnectGuarded(miNew, &QAction::triggered, this, [this] { NewWork(); });
    ConnectGuarded(miOpen, &QAction::triggered, this, [this] { OpenWork(); });
    ConnectGuarded(miSave, &QAction::triggered, this, [this] { SaveWork(); });
    ConnectGuarded(miExit, &QAction::triggered, this, [this] { Exit1Click(); });
    ConnectGuarded(miVarEdit, &QAction::triggered, this, [this] { miVarEditClick(); });
    ConnectGuarded(miTabEdit, &QAction::triggered, this, [this] { miTabEditClick(); });
    ConnectGuarded(miShowHint, &QAction::triggered, this, [this] { miShowHintClick(); });
    // "Окно приветствия" keeps its state: a click does not toggle it.
    ConnectGuarded(miStartWin, &QAction::triggered, this, [this](bool checked) { miStartWin->setChecked(!checked); });
    ConnectGuarded(miShowStepMsg, &QAction::triggered, this, [this] { miShowStepMsgClick(); });
    ConnectGuarded(miShwCap, &QAction::triggered, this, [this] { miShwCapClick(); });
    ConnectGuarded(miEffects, &QAction::triggered, this, [this] { miEffectsClick(); });
    ConnectGuarded(miHelp, &QAction::triggered, this, [this] { miHelpClick(); });
    ConnectGuarded(miAbout, &QAction::triggered, this, [this] { miAboutClick(); });

    if (qApp)
        qApp->installEventFilter(FHints);

    // Design geometry.
    move(196, 112);
    resize(411, 246);
    SetLeftPanelWidth(kLeftWidth);
}

TMainWindow::~TMainWindow() = default;

int TMainWindow::LeftPanelWidth() const
{
    const QList<int> sizes = Splitter->sizes();
    if (!sizes.isEmpty() && sizes.first() > 0 && Splitter->isVisible())
        return sizes.first();
    return paLeft->width();
}

void TMainWindow::SetLeftPanelWidth(int w)
{
    w = qMax(w, paLeft->minimumWidth());
    paLeft->resize(w, paLeft->height());
    const int rest = qMax(Splitter->width() - w - Splitter->handleWidth(), paRight->minimumWidth());
    Splitter->setSizes({w, rest});
}

QString TMainWindow::SavesDir() const
{
    const QString dir = FSession.WorksDir();
    QDir().mkpath(dir);   // a failure only means the dialog starts elsewhere
    return dir;
}

QString TMainWindow::OpenDir() const
{
    // Before the first save there is nothing in the works folder yet: the
    // works saved in the data directory are the ones to find then.
    const QString works = FSession.WorksDir();
    if (QFileInfo(works).isDir())
        return works;
    const QString saves = FSession.DataPath(QStringLiteral("Сохранения"));
    QDir().mkpath(saves);   // as for saving: a failure only means the dialog starts elsewhere
    return saves;
}

void TMainWindow::KeepOnScreen()
{
    const QRect frame(pos(), size());
    for (QScreen* screen : QGuiApplication::screens()) {
        // Enough of the window to grab and move it.
        if (screen->availableGeometry().intersected(frame).width() >= 50
            && screen->availableGeometry().intersected(frame).height() >= 20)
            return;
    }
    move(196, 112);
}

// ---- The views' places -----------------------------------------------------

void TMainWindow::AddLeftView(QWidget* view)
{
    if (!view || FLeftBox->indexOf(view) >= 0)
        return;
    const bool hidden = view->isHidden();
    // Above the help text, below the views put there before.
    FLeftBox->insertWidget(FLeftBox->indexOf(laHelp), view);
    view->setVisible(!hidden);
}

void TMainWindow::AddWorkView(QWidget* view)
{
    if (!view || FWorkGrid->indexOf(view) >= 0)
        return;
    const bool hidden = view->isHidden();
    FWorkGrid->addWidget(view, 0, 0);
    view->setVisible(!hidden);
}

// The first control inside area that Tab would stop at; false when none.
bool TMainWindow::FocusFirstIn(QWidget* area)
{
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain())
        if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

void TMainWindow::FocusWorkArea() { FocusFirstIn(paWork); }

void TMainWindow::KeepFocusInWork(QWidget* leaving)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == leaving || leaving->isAncestorOf(focused)))
        paWork->setFocus(Qt::OtherFocusReason);
}

void TMainWindow::RestoreWorkFocus()
{
    if (QApplication::focusWidget() == paWork)
        FocusWorkArea();
}

// Enter presses the default button (Next), or the push button that has the focus.
void TMainWindow::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && focused->window() == this && focused->isVisible() && focused->isEnabled()) {
            e->accept();
            focused->click();
            return;
        }
        if (btnNext->isVisible() && btnNext->isEnabled()) {
            e->accept();
            btnNext->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(e);
}

// ---- Commands --------------------------------------------------------------

bool TMainWindow::KeepOrSaveWork()
{
    bool goesOn = !FSession.Work().NeedsSave();
    if (!goesOn) {
        switch (FDialogs.AskSave(this, kSaveQuestion)) {
        case TSaveAnswer::Save:
            goesOn = SaveWork();   // a cancelled dialog keeps the work; an error raises
            break;
        case TSaveAnswer::Discard:
            goesOn = true;
            break;
        case TSaveAnswer::Cancel:
            break;
        }
    }
    // The work ends normally here: nothing is left to recover.
    if (goesOn)
        FSession.DropRecoveryCopy();
    return goesOn;
}

void TMainWindow::NewWork()
{
    // Without steps there is nothing to start; say so before anything changes.
    if (TWorkInt::ConfiguredStepCount(&FSession.Settings()) < 1)
        throw EKalmira(NoStepsMessage(&FSession.Settings()));
    if (!KeepOrSaveWork())
        return;
    ResetViews();
    if (FEntry)
        FEntry->ClearDraft();
    FSession.Work().Reset();
    SyncSelfCheckMenu();
    if (FSession.Work().SelfCheckOn())
        AskStudentForRecord();
    ShowTaskPanel();
    FSession.Work().ShowStep();
}

void TMainWindow::OpenWork()
{
    if (!KeepOrSaveWork())
        return;
    const QString path = FDialogs.OpenFile(this, OpenDir(), kWorkFilter);
    if (path.isEmpty())
        return;
    // A file that cannot be read or is malformed raises before the work changes.
    FSession.Work().LoadFromPath(path);
    ShowOpenedWork();
}

void TMainWindow::ShowOpenedWork()
{
    // The opened work waits for no variant: a choice still offered goes.
    if (FChoice && !FChoice->isHidden())
        FChoice->hide();
    ResetViews();
    if (FEntry)
        FEntry->ClearDraft();
    TWorkInt& work = FSession.Work();
    // A compulsory self-check holds for a work begun without it too.
    if (TSelfCheckSettings::Read(&FSession.Settings()).Compulsory && !work.SelfCheckOn())
        work.SetSelfCheckEnabled(true);
    SyncSelfCheckMenu();
    ShowTaskPanel();
    show();
    work.SelectStep(work.Current);
    work.ShowStep();
    if (!work.SelfCheckProblem.isEmpty())
        FDialogs.ShowError(this, work.SelfCheckProblem);
}

void TMainWindow::SyncSelfCheckMenu()
{
    const TSelfCheckSettings settings = TSelfCheckSettings::Read(&FSession.Settings());
    miSelfCheck->setChecked(FSession.Work().SelfCheckOn());
    // A compulsory self-check cannot be switched off (nor is it ever off).
    miSelfCheck->setEnabled(!settings.Compulsory);
}

void TMainWindow::miSelfCheckClick(bool on)
{
    TWorkInt& work = FSession.Work();
    if (TSelfCheckSettings::Read(&FSession.Settings()).Compulsory)
        on = true;
    // Remembered: new works start the way the student left it.
    TSelfCheckSettings::WriteEnabled(&FSession.Settings(), on);
    work.SetSelfCheckEnabled(on);
    SyncSelfCheckMenu();
    if (on && work.SelfCheck && work.SelfCheck->Student.isEmpty() && work.Current >= 1)
        AskStudentForRecord();
}

void TMainWindow::AskStudentForRecord()
{
    TWorkInt& work = FSession.Work();
    if (!work.SelfCheck)
        return;
    // The report's question and its remembered answer.
    QString student, group;
    if (!AskStudentRemembered(this, FSession.Settings(), FDialogs, student, group, TDialogs::ForSelfCheck))
        return;   // the work goes on without a name; the report asks again
    work.SelfCheck->Student = student;
    work.SelfCheck->Group = group;
}

bool TMainWindow::SaveWork()
{
    // A work that came from a file (opened, saved, or recovered) proposes it;
    // a new one its variant's name.
    QString proposed = FSession.Work().FileName;
    if (proposed.isEmpty()) {
        const QString name = AppPaths::FileNameFor(FSession.Work().VariantName);
        proposed = name.isEmpty() ? SavesDir() : SavesDir() + QLatin1Char('/') + name + kWorkExt;
    }
    QString path = FDialogs.SaveFile(this, proposed, kWorkFilter);
    if (path.isEmpty())
        return false;
    // A name picked from the dialog may already carry the extension.
    if (!path.endsWith(kWorkExt, Qt::CaseInsensitive))
        path += kWorkExt;
    FSession.Work().SaveToPath(path);
    FSession.DropRecoveryCopy();
    return true;
}

QString TMainWindow::WorkFilter()
{
    return kWorkFilter;
}

void TMainWindow::Exit1Click()
{
    close();
}

void TMainWindow::closeEvent(QCloseEvent* e)
{
    FormCloseQuery(e);
}

void TMainWindow::FormCloseQuery(QCloseEvent* e)
{
    // Refused until the end: a cancelled question or save dialog, or an error
    // from the save, keeps the window open with the work as it was.
    e->ignore();
    if (!KeepOrSaveWork())
        return;
    if (FEditor && !FEditor->isHidden())
        FEditor->hide();
    if (FChoice && !FChoice->isHidden())
        FChoice->hide();
    e->accept();
    Q_EMIT Closed();
}

void TMainWindow::ShowStepButtons()
{
    paBtn->show();
    PlaceButton(btnNext);
    PlaceButton(btnBack);
    UpdateStepButtons();
}

void TMainWindow::btnNextClick()
{
    FSession.Work().GoNext();
}

void TMainWindow::btnBackClick()
{
    FSession.Work().GoBack();
}

void TMainWindow::miShowHintClick()
{
    FHints->Enabled = miShowHint->isChecked();
    if (!FHints->Enabled)
        QToolTip::hideText();
}

void TMainWindow::miShowStepMsgClick()
{
    FSession.Work().ShowMessagesEnabled = miShowStepMsg->isChecked();
}

void TMainWindow::miShwCapClick()
{
    ShowCaption(QString());
}

void TMainWindow::miHelpClick()
{
    // Help is shown by the program itself: it works without a browser. A
    // missing index is said on the help page.
    if (!HelpForm)
    {
        HelpForm = new THelpWindow(this);
        connect(HelpForm, &THelpWindow::ExternalLink, this, [this](const QUrl& url) { FDialogs.OpenUrl(url); });
    }
    HelpForm->ShowIndex(FSession.DataPath(QStringLiteral("Справка/индекс.htm")));
}

void TMainWindow::miAboutClick()
{
    if (!FAbout)
        return;
    FAbout->EnsureBuilt();   // sized to its contents before it is centred
    CentreOver(FAbout, this);
    FAbout->show();
    FAbout->raise();
    FAbout->activateWindow();
}

void TMainWindow::miEffectsClick()
{
    auto* work = dynamic_cast<TWork*>(&FSession.Work());
    if (!work)
        return;
    // From an open editor the work comes back first, with its panel and buttons.
    if (FEditor && !FEditor->isHidden())
        FEditor->btnCloseClick();
    work->ShowEffects();
}

void TMainWindow::ProgramLinkClick(const QString& command)
{
    if (command == QLatin1String("effects"))
        miEffectsClick();
}

void TMainWindow::miVarEditClick()
{
    if (FEditor)
        FEditor->OpenVariants();
}

void TMainWindow::miTabEditClick()
{
    if (FEditor)
        FEditor->OpenTables();
}

// ---- Layout procedures -----------------------------------------------------

void TMainWindow::ShowCaption(const QString& text)
{
    if (!miShwCap->isChecked()) {
        HideCaption();
        return;
    }
    if (!text.isEmpty())
        laCap->setText(text);
    paCap->show();
}

void TMainWindow::HideCaption()
{
    paCap->hide();
}

void TMainWindow::ShowHelpText(const QString& text)
{
    if (!text.isEmpty())
        laHelp->setText(text);
    // A word cannot wrap: the column widens until the longest one fits.
    const QFontMetrics fm(laHelp->font());
    const QString shown = laHelp->text();
    int word = 0;
    for (qsizetype start = 0, i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || shown[i].isSpace()) {
            word = qMax(word, fm.horizontalAdvance(shown.mid(start, i - start)));
            start = i + 1;
        }
    }
    // The views above it may need more room too (a larger font).
    const int needed = qMax(word + 2 * kLeftBorder + 2 * laHelp->margin() + 2, FLeftBox->minimumSize().width());
    if (needed > LeftPanelWidth())
        SetLeftPanelWidth(needed);
    laHelp->show();
}

void TMainWindow::HideHelpText()
{
    laHelp->hide();
    laHelp->clear();
}

void TMainWindow::UpdateStepButtons()
{
    TWorkInt& w = Session().Work();
    btnNext->setEnabled(w.CanGoNext());
    btnBack->setEnabled(w.CanGoBack());
    const auto* work = dynamic_cast<const TWork*>(&w);
    miEffects->setEnabled(work && work->CanShowEffects());
}

void TMainWindow::PlaceButton(QWidget* control)
{
    if (!control)
        return;
    paBtn->show();
    if (!IsBarButton(control))
        return;
    if (!control->isHidden() && FButtonRow->indexOf(control) >= 0)
        return;   // a button on the bar keeps its place
    // A new button goes to the left of those already shown.
    FButtonRow->removeWidget(control);
    if (control->parentWidget() != paBtn)
        control->setParent(paBtn);
    FButtonRow->insertWidget(1, control);
    control->show();
}

void TMainWindow::HideBarButtons()
{
    for (QObject* o : paBtn->children()) {
        if (IsBarButton(o))
            static_cast<QWidget*>(o)->hide();
    }
}

void TMainWindow::ResetViews()
{
    HideBarButtons();
    HideTaskPanel();
    if (FEditor)
        FEditor->hide();
    if (FEntry)
        FEntry->hide();
    Session().Work().HideStepMessage();
    HideHelpText();
    setWindowTitle(kTitle);
}

void TMainWindow::SetMainCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// A work in progress comes back on its current step: the task panel, the step
// buttons and the step's page, or the variant choice that is still waiting.
void TMainWindow::ReturnToWork()
{
    TWorkInt& w = Session().Work();
    if (w.Current < 1 || w.Current > w.TaskCount)
        return;
    if (FTaskPanel)
        FTaskPanel->MarkTasks(w.Current);
    if (w.AwaitingVariant() && FChoice && FChoice->Offering()) {
        FChoice->ShowPrompt();
        return;
    }
    SetMainCaption(w.MainCaption());
    if (w.Current <= w.Reached)
        w.OpenStep(w.Current);   // the stored result, never recomputed
    else
        w.ShowStep();                // its message page, or what Next would show
    UpdateStepButtons();
}

void TMainWindow::ShowTaskPanel()
{
    if (FTaskPanel && FTaskPanel->tpSteps)
        FTaskPanel->tpSteps->setVisible(true);
    ShowStepButtons();
}

void TMainWindow::HideTaskPanel()
{
    if (FTaskPanel && FTaskPanel->tpSteps)
        FTaskPanel->tpSteps->setVisible(false);
    if (FEditor && FEditor->paLeft)
        FEditor->paLeft->setVisible(false);
}

TEntryForm* TMainWindow::MakeEntryView()
{
    if (FEntry)
        return FEntry;
    FEntry = new TEntryForm(paWork);
    AddWorkView(FEntry);
    // Enter on a finished form goes on as «Далее» does.
    ConnectGuarded(FEntry, &TEntryForm::NextRequested, this, [this] {
        if (btnNext->isVisible() && btnNext->isEnabled())
            btnNext->click();
    });
    return FEntry;
}

void TMainWindow::SetViews(TTaskPanel* taskPanel, TAboutBox* about, TPageViewer* viewer, TTableEditor* editor,
                         TVariantChoice* variantChoice)
{
    FTaskPanel = taskPanel;
    FAbout = about;
    FViewer = viewer;
    FEditor = editor;
    FChoice = variantChoice;
    if (FTaskPanel)
        AddLeftView(FTaskPanel->tpSteps);
    if (FEditor)
        AddLeftView(FEditor->paLeft);
    for (QWidget* view : {static_cast<QWidget*>(FViewer), static_cast<QWidget*>(FChoice), static_cast<QWidget*>(FEditor)})
        AddWorkView(view);
}
