#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

#include "gui/Dialogs.h"
#include "common/CoreTestUtil.h"
#include "gui/Startup.h"
#include "core/work/WorkSession.h"
#include <memory>
#include "core/tables/StepTable.h"

// Messages that reached the error box during a test (no modal boxes in tests).
extern QStringList ShownErrors;

// Dialogs answered by script: each answer is a function a test may replace.
// Unset, a dialog is cancelled, a question answered "No" and an error
// collected in ShownErrors.
class TScriptedDialogs : public TDialogs {
public:
    std::function<QString(QWidget*, const QString& dir, const QString& filter)> OpenFileDialog;
    std::function<QString(QWidget*, const QString& dir, const QString& filter)> SaveFileDialog;
    std::function<bool(QWidget*, const QString&)> AskOkNo;
    std::function<TSaveAnswer(QWidget*, const QString&)> AskSaveChanges;
    std::function<TRecoveryAnswer(QWidget*, const QString&)> AskRecoveryBox;
    std::function<void(QWidget*, const QString&)> ShowErrorBox;
    std::function<void(const QUrl&)> OpenExternalUrl;
    std::function<bool(QWidget*, QString& student, QString& group)> AskStudentDialog;
    TDialogs::TStudentPurpose LastStudentPurpose = TDialogs::ForReport;
    std::function<bool(QWidget*, QPrinter&)> RunPrintDialog;

    QString OpenFile(QWidget* parent, const QString& dir, const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& dir, const QString& filter) override;
    bool Confirm(QWidget* parent, const QString& text) override;
    TSaveAnswer AskSave(QWidget* parent, const QString& text) override;
    TRecoveryAnswer AskRecovery(QWidget* parent, const QString& text) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void OpenUrl(const QUrl& url) override;
    bool AskStudent(QWidget* parent, QString& student, QString& group, TStudentPurpose purpose) override;
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
};

// A fresh program in a temporary AppDir: settings file (optionally with
// Windows-1251 text), the work object and the windows, as start-up makes them.
// The fixture answers the program's dialogs: "cancel", the question box "No"
// and the save question "don't save" unless a test replaces them.
// What the variant choice handed on when a variant was clicked.
struct TChosenVariant {
    bool Chosen = false;
    QString Name;
    TStepTable Table;
};

class AppFixture : public DataDirFixture, public TScriptedDialogs, public SessionParts {
protected:
    void SetUp() override;
    void TearDown() override;
    // The program's objects (+ LoadMainSettings when loadSettings); makeWork,
    // when given, makes the session's work.
    void StartApp(bool loadSettings = true, const TWorkSession::TMakeWork& makeWork = {});
    // The shipped data set, start-up and the views in their places, as the
    // program starts; the main window shown when show.
    void StartShippedApp(bool show = true);
    // Start-up as the program runs it, with the settings file at iniPath;
    // false when it failed (its error shown).
    bool StartProgram(const QString& iniPath);
    // The program ends: its windows and session go.
    void StopApp();

    // Clicks variant `index` (0-based, in the list's order) in the variant
    // choice on screen; false, failing the test, when none is offered.
    bool ClickVariant(int index);
    bool ClickVariant(const QString& caption);
    // Offers the variant choice on its own (no work waits for it) and clicks
    // variant `index` in it; whileOffered looks at the choice first.
    TChosenVariant OfferAndChoose(int index, const std::function<void()>& whileOffered = {});
    // The welcome window shown as at start-up; returns once a command hid it
    // (or after ten seconds, failing the test).
    void RunWelcome();

    std::unique_ptr<TProgram> Program;
    // The program's windows (null when none runs).
    TMainWindow* MainForm = nullptr;
    TTaskPanel* paForm = nullptr;
    TAboutBox* About = nullptr;
    TPageViewer* ViewForm = nullptr;
    TTableEditor* TabEditForm = nullptr;
    TVariantChoice* VarSelForm = nullptr;
    TWelcomeWindow* StartForm = nullptr;

private:
    void TakeProgram();
};
