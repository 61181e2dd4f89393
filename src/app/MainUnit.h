#pragma once
#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QSplitter;
class TCoolBtn;

// The main window: a wizard frame with the task list and help text on the
// left, and the caption bar, work area and button bar on the right.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    void NewWork();
    void OpenWork();
    void SaveWork();
    void ShowStepButtons();
    void FormActivate();
    void btnNextClick();
    void btnBackClick();
    void miShowHintClick();
    void miShowStepMsgClick();
    void miShwCapClick();
    void miHelpClick();
    void miAboutClick();

    QFrame* paLeft;
    QLabel* laHelp;
    QSplitter* Splitter;
    QFrame* paRight;
    QFrame* paCap;
    QLabel* laCap;
    QFrame* paWork;
    QFrame* paBtn;
    TCoolBtn* btnNext;
    TCoolBtn* btnBack;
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
    QAction* miHelp;
    QAction* miAbout;
};

extern TMainForm* MainForm;

// Layout procedures every view uses. Each does nothing without a main window.
void ShowCaption(const QString& text);
void HideCaption();
void ShowHelpText(const QString& text);
void HideHelpText();
void UpdateStepButtons();
void PlaceButton(QWidget* control);
void HideBarButtons();
void ResetViews();
// The main window's caption ("Кальмира : " + variant name).
void SetMainCaption(const QString& caption);
