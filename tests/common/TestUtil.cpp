/*
 * Runs the program inside a test, with its dialogs answered by functions the test may replace. The
 * fixture passes itself as the dialogs when it builds the program, then copies the program's
 * window and session pointers into its own fields. Those fields are a snapshot, so they are taken
 * again after each start and stop. The variant and welcome helpers drive the windows through these
 * fields with real events and record a test failure when the expected window is not there.
 */
#include "common/TestUtil.h"

#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "gui/WelcomeWindow.h"
#include "controls/PictureButton.h"
#include "gui/VariantChoice.h"

#include <QTest>

QStringList ShownErrors;

QString TScriptedDialogs::OpenFile(QWidget* parent, const QString& dir, const QString& filter)
{
    return OpenFileDialog ? OpenFileDialog(parent, dir, filter) : QString();
}

QString TScriptedDialogs::SaveFile(QWidget* parent, const QString& dir, const QString& filter)
{
    return SaveFileDialog ? SaveFileDialog(parent, dir, filter) : QString();
}

bool TScriptedDialogs::Confirm(QWidget* parent, const QString& text)
{
    // An unset function short-circuits to false, so the question counts as declined.
    return AskOkNo && AskOkNo(parent, text);
}

TSaveAnswer TScriptedDialogs::AskSave(QWidget* parent, const QString& text)
{
    return AskSaveChanges ? AskSaveChanges(parent, text) : TSaveAnswer::Cancel;
}

TRecoveryAnswer TScriptedDialogs::AskRecovery(QWidget* parent, const QString& text)
{
    return AskRecoveryBox ? AskRecoveryBox(parent, text) : TRecoveryAnswer::Later;
}

void TScriptedDialogs::ShowError(QWidget* parent, const QString& text)
{
    if (ShowErrorBox)
        ShowErrorBox(parent, text);
    else
        ShownErrors << text;
}

void TScriptedDialogs::OpenUrl(const QUrl& url)
{
    if (OpenExternalUrl)
        OpenExternalUrl(url);
}

bool TScriptedDialogs::AskStudent(QWidget* parent, QString& student, QString& group, TStudentPurpose purpose)
{
    // Recorded before the script runs, so the script can already read it, and recorded even when
    // no script is set.
    LastStudentPurpose = purpose;
    return AskStudentDialog && AskStudentDialog(parent, student, group);
}

bool TScriptedDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    return RunPrintDialog && RunPrintDialog(parent, printer);
}

void AppFixture::SetUp()
{
    DataDirFixture::SetUp();
    ShownErrors.clear();
    // Unset, the save question would answer Cancel. A test that wants that answer sets it after
    // this SetUp.
    AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
    SetErrorReporting(this, nullptr);
}

void AppFixture::TearDown()
{
    // The program goes first, while the fixture is still registered for error reporting. The
    // registration is withdrawn only then, before the fixture itself is destroyed.
    StopApp();
    SetErrorReporting(nullptr, nullptr);
}

// With no program every pointer becomes null, and TakeParts(nullptr) clears the session fields
// too.
void AppFixture::TakeProgram()
{
    TProgram* p = Program.get();
    MainForm = p ? p->MainForm : nullptr;
    paForm = p ? p->paForm : nullptr;
    About = p ? p->About : nullptr;
    ViewForm = p ? p->ViewForm : nullptr;
    TabEditForm = p ? p->TabEditForm : nullptr;
    VarSelForm = p ? p->VarSelForm : nullptr;
    StartForm = p ? p->StartForm : nullptr;
    TakeParts(p ? &p->Session() : nullptr);
}

void AppFixture::StopApp()
{
    Program.reset();
    TakeProgram();
}

void AppFixture::StartApp(bool loadSettings, const TWorkSession::TMakeWork& makeWork)
{
    // The new program is built before the assignment destroys a previous one. A restart that must
    // have only one alive calls StopApp first.
    Program = std::make_unique<TProgram>(AppDirPath, IniPath, *this, makeWork);
    TakeProgram();
    // As the program does once its first window is on screen.
    Program->FinishStartup();
    if (loadSettings)
        Program->LoadMainSettings();
}

bool AppFixture::StartProgram(const QString& iniPath)
{
    Program = StartKalmira(AppDirPath, iniPath, *this);
    // After a failed start Program is null, and this clears the window pointers as well.
    TakeProgram();
    return Program != nullptr;
}

void AppFixture::StartShippedApp(bool show)
{
    // The data has to be in place before the program is constructed on this directory.
    CopyShippedData();
    StartApp();
    if (show)
        MainForm->show();
}

void AppFixture::RunWelcome()
{
    Program->ShowWelcome();
    // qWaitFor keeps processing events, so clicks queued beforehand are handled during the wait.
    const bool hidden = QTest::qWaitFor([this] { return !StartForm || !StartForm->isVisible(); }, 10000);
    if (!hidden)
        ADD_FAILURE() << "the welcome window is still shown";
    QCoreApplication::processEvents();
}

bool AppFixture::ClickVariant(int index)
{
    if (!VarSelForm || !VarSelForm->Offering() || !VarSelForm->isVisible() || VarSelForm->VariantButtons.size() <= index) {
        ADD_FAILURE() << "the variant choice does not offer variant " << index;
        return false;
    }
    // The point lies near the button's top left corner, in the button's own coordinates.
    QTest::mouseClick(VarSelForm->VariantButtons[index], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    return true;
}

bool AppFixture::ClickVariant(const QString& caption)
{
    // The first button with this exact caption wins. Its index goes to the other overload, which
    // repeats the visibility checks before clicking.
    if (VarSelForm)
        for (int i = 0; i < VarSelForm->VariantButtons.size(); ++i)
            if (VarSelForm->VariantButtons[i]->Caption() == caption)
                return ClickVariant(i);
    ADD_FAILURE() << "the variant choice does not offer " << caption.toStdString();
    return false;
}

TChosenVariant AppFixture::OfferAndChoose(int index, const std::function<void()>& whileOffered)
{
    TChosenVariant chosen;
    if (!VarSelForm) {
        ADD_FAILURE() << "no variant choice";
        return chosen;
    }
    // The connection lives only as long as this local object. The lambda holds references to
    // locals, so it must not be called after the function returns.
    QObject context;
    QObject::connect(VarSelForm, &TVariantChoice::VariantChosen, &context, [&](const QString& name, const TStepTable& table) {
        chosen.Chosen = true;
        chosen.Name = name;
        chosen.Table = table;
    });
    if (VarSelForm->Offer()) {
        QCoreApplication::processEvents();
        if (whileOffered)
            whileOffered();
        // If the click cannot be made, the failure is already recorded and Chosen stays false in
        // the result.
        ClickVariant(index);
    }
    else
        ADD_FAILURE() << "the variant choice offers nothing";
    return chosen;
}
