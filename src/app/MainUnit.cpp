/*
 * Builds the main window in code, with a splitter between the help panel on the left and the
 * caption, work and button panels on the right. SetMainCaption reaches the window through the
 * global MainForm.
 */
#include "app/MainUnit.h"
#include "controls/CoolBtn.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QSplitter>

TMainForm* MainForm = nullptr;

// Stand-in until the main window lands.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Кальмира"));
    Splitter = new QSplitter(this);
    // Created without a parent; addWidget below hands both side panels to the splitter, which then
    // owns them.
    paLeft = new QFrame;
    laHelp = new QLabel(paLeft);
    paRight = new QFrame;
    paCap = new QFrame(paRight);
    laCap = new QLabel(paCap);
    paWork = new QFrame(paRight);
    paBtn = new QFrame(paRight);
    btnNext = new TCoolBtn(QStringLiteral("Далее"), paBtn);
    btnBack = new TCoolBtn(QStringLiteral("Назад"), paBtn);
    Splitter->addWidget(paLeft);
    Splitter->addWidget(paRight);
    setCentralWidget(Splitter);
    // Loops over the addresses of the members, so each pointer itself is set. The window owns the
    // actions.
    for (QAction** a : {&miNew, &miOpen, &miSave, &miExit, &miVarEdit, &miTabEdit, &miShowHint, &miSaveSize,
                        &miStartWin, &miShowStepMsg, &miShwCap, &miHelp, &miAbout})
        *a = new QAction(this);
    // The same size as the window in bench/baseline_window.cpp.
    resize(411, 246);
}

void TMainForm::NewWork() {}
void TMainForm::OpenWork() {}
void TMainForm::SaveWork() {}
void TMainForm::ShowStepButtons() {}
void TMainForm::FormActivate() {}
void TMainForm::btnNextClick() {}
void TMainForm::btnBackClick() {}
void TMainForm::miShowHintClick() {}
void TMainForm::miShowStepMsgClick() {}
void TMainForm::miShwCapClick() {}
void TMainForm::miHelpClick() {}
void TMainForm::miAboutClick() {}

void ShowCaption(const QString&) {}
void HideCaption() {}
void ShowHelpText(const QString&) {}
void HideHelpText() {}
void UpdateStepButtons() {}
void PlaceButton(QWidget*) {}
void HideBarButtons() {}
void ResetViews() {}
void SetMainCaption(const QString& caption)
{
    // MainForm starts as null, so a caption set before the window exists is dropped.
    if (MainForm)
        MainForm->setWindowTitle(caption);
}
