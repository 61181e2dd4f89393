#include "common/TestUtil.h"

#include "base/Dialogs.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "controls/ImButton.h"
#include "tables/VarSelUnit.h"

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
    return AskOkNo && AskOkNo(parent, text);
}

TSaveAnswer TScriptedDialogs::AskSave(QWidget* parent, const QString& text)
{
    return AskSaveChanges ? AskSaveChanges(parent, text) : TSaveAnswer::Cancel;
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

bool TScriptedDialogs::AskStudent(QWidget* parent, QString& student, QString& group)
{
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
    AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
    SetErrorReporting(this, nullptr);
}

void AppFixture::TearDown()
{
    if (Started)
        DestroyAll();
    TakeParts(nullptr);
    Started = false;
    SetErrorReporting(nullptr, nullptr);
}

void AppFixture::StartApp(bool loadSettings, const TWorkSession::TMakeWork& makeWork)
{
    InitGlobals(AppDirPath, IniPath, makeWork);
    CreateWindows(*this);
    TakeParts(&Session());
    // As the program does once its first window is on screen.
    FinishStartup();
    Started = true;
    if (loadSettings)
        LoadMainSettings();
}

void AppFixture::StartShippedApp(bool show)
{
    CopyShippedData();
    StartApp();
    MainForm->FormActivate();
    if (show)
        MainForm->show();
}

bool ClickVariant(int index)
{
    if (!VarSelForm || !VarSelForm->Offering() || !VarSelForm->isVisible() || VarSelForm->VariantButtons.size() <= index) {
        ADD_FAILURE() << "the variant choice does not offer variant " << index;
        return false;
    }
    QTest::mouseClick(VarSelForm->VariantButtons[index], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    return true;
}

bool ClickVariant(const QString& caption)
{
    if (VarSelForm)
        for (int i = 0; i < VarSelForm->VariantButtons.size(); ++i)
            if (VarSelForm->VariantButtons[i]->Caption() == caption)
                return ClickVariant(i);
    ADD_FAILURE() << "the variant choice does not offer " << caption.toStdString();
    return false;
}

TChosenVariant OfferAndChoose(int index, const std::function<void()>& whileOffered)
{
    TChosenVariant chosen;
    if (!VarSelForm) {
        ADD_FAILURE() << "no variant choice";
        return chosen;
    }
    QObject context;
    QObject::connect(VarSelForm, &TVarSelForm::VariantChosen, &context, [&](const QString& name, const TData& table) {
        chosen.Chosen = true;
        chosen.Name = name;
        chosen.Table = table;
    });
    if (VarSelForm->Offer()) {
        QCoreApplication::processEvents();
        if (whileOffered)
            whileOffered();
        ClickVariant(index);
    }
    else
        ADD_FAILURE() << "the variant choice offers nothing";
    return chosen;
}
