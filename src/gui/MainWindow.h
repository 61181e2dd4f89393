#pragma once
#include "gui/MainLayout.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QSplitter;
class TGradientButton;
class TDialogs;
class TEntryForm;
class TWorkSession;
class TAboutBox;
class TTableEditor;
class TVariantChoice;
class TPageViewer;
class TTaskPanel;
class THelpWindow;
class THintFilter;

// The main window: a wizard frame with the task list and help text on the
// left, and the caption bar, work area and button bar on the right.
class TMainWindow : public QMainWindow, public TMainLayout {
    Q_OBJECT
public:
    TMainWindow(TWorkSession& session, TDialogs& dialogs, QWidget* parent = nullptr);
    TWorkSession& Session() const { return FSession; }
    ~TMainWindow() override;

    // The views the window hosts, made after it (they are handed the window).
    void SetViews(TTaskPanel* taskPanel, TAboutBox* about, TPageViewer* viewer, TTableEditor* editor,
                  TVariantChoice* variantChoice);
    TTaskPanel* TaskPanel() const { return FTaskPanel; }
    TPageViewer* Viewer() const { return FViewer; }
    TTableEditor* Editor() const { return FEditor; }
    TVariantChoice* VariantChoice() const { return FChoice; }
    // The self-check's entry form in the work area, made when first asked
    // for (most runs never show it); null before.
    TEntryForm* EntryView() const { return FEntry; }
    TEntryForm* MakeEntryView();

    // The layout the views see.
    void ShowCaption(const QString& text) override;
    void HideCaption() override;
    void ShowHelpText(const QString& text) override;
    void HideHelpText() override;
    void UpdateStepButtons() override;
    void ShowStepButtons() override;
    void PlaceButton(QWidget* control) override;
    void HideBarButtons() override;
    void ResetViews() override;
    void ReturnToWork() override;
    void SetMainCaption(const QString& caption) override;
    void ShowTaskPanel() override;
    void HideTaskPanel() override;
    void AddLeftView(QWidget* view) override;
    void AddWorkView(QWidget* view) override;

    void NewWork();
    void OpenWork();
    // Shows the work just loaded (opened or recovered) on its step.
    void ShowOpenedWork();
    // False when the user cancelled the dialog; a failed write raises.
    bool SaveWork();
    // Asks whether to save unsaved work before it is replaced or the program
    // ends; false when the user chose to keep everything as it is.
    bool KeepOrSaveWork();
    // The filter of the work-file dialogs.
    static QString WorkFilter();
    void btnNextClick();
    void btnBackClick();
    void miShowHintClick();
    void miShowStepMsgClick();
    void miShwCapClick();
    void miHelpClick();
    void miAboutClick();
    void miVarEditClick();
    void miTabEditClick();
    // "Анализ" → "Анализ эффектов", and the link at the end of step 10's page.
    void miEffectsClick();
    // «Режим» → «Самопроверка» for the work on screen.
    void miSelfCheckClick(bool on);
    void SyncSelfCheckMenu();
    // The student's name and group for the self-check's record (the report's question).
    void AskStudentForRecord();
    // A program link clicked on a page in the viewer ("effects").
    void ProgramLinkClick(const QString& command);
    void Exit1Click();

    // Width of the left panel, as the splitter keeps it.
    int LeftPanelWidth() const;
    void SetLeftPanelWidth(int w);
    // The folder the save dialogs start in, and the one the open dialog
    // starts in (each made when missing).
    QString SavesDir() const;
    QString OpenDir() const;
    // Brings a window restored outside every screen (a screen since removed)
    // back to its design place.
    void KeepOnScreen();

    QFrame* paLeft;
    QLabel* laHelp;
    QSplitter* Splitter;
    QFrame* paRight;
    QFrame* paCap;
    QLabel* laCap;
    QFrame* paWork;
    QFrame* paBtn;
    QFrame* Bevel;          // the sunken line across the top of paBtn
    TGradientButton* btnNext;
    TGradientButton* btnBack;
    QAction* miNew;
    QAction* miOpen;
    QAction* miSave;
    QAction* miExit;
    QAction* miVarEdit;
    QAction* miTabEdit;
    QAction* miShowHint;
    QAction* miSaveSize;
    QAction* miStartWin;
    QAction* miShowStepMsg;
    QAction* miShwCap;
    QAction* miSelfCheck;   // «Режим» → «Самопроверка»
    QAction* miEffects;     // enabled once the work's ten steps are done
    QAction* miHelp;
    QAction* miAbout;
    // The help window, made on first use.
    THelpWindow* HelpForm = nullptr;

    // The keyboard's focus to the first control of the work area (the page).
    void FocusWorkArea();
    // A view about to be hidden for another to take its place keeps the
    // focus in the work area (Qt would hand it on to the task panel, which
    // takes Enter); the view shown next takes it back.
    void KeepFocusInWork(QWidget* leaving);
    void RestoreWorkFocus();

Q_SIGNALS:
    // The window closed after the save question: the run ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TWorkSession& FSession;
    TDialogs& FDialogs;
    void FormCloseQuery(QCloseEvent* e);
    bool FocusFirstIn(QWidget* area);

    THintFilter* FHints;
    QVBoxLayout* FLeftBox;
    QGridLayout* FWorkGrid;
    QHBoxLayout* FButtonRow;
    TTaskPanel* FTaskPanel = nullptr;
    TAboutBox* FAbout = nullptr;
    TPageViewer* FViewer = nullptr;
    TTableEditor* FEditor = nullptr;
    TVariantChoice* FChoice = nullptr;
    TEntryForm* FEntry = nullptr;
};

