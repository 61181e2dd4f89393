#include "common/TestUtil.h"

#include "base/Dialogs.h"
#include "base/Globals.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "controls/ImButton.h"
#include "tables/VarSelUnit.h"

#include <QTest>

QStringList ShownErrors;

void AppFixture::SetUp()
{
    DataDirFixture::SetUp();
    ShownErrors.clear();
    OpenFileDialog = [](QWidget*, const QString&, const QString&) { return QString(); };
    SaveFileDialog = [](QWidget*, const QString&, const QString&) { return QString(); };
    AskOkNo = [](QWidget*, const QString&) { return false; };
    AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
    ShowErrorBox = [](QWidget*, const QString& text) { ShownErrors << text; };
    OpenExternalUrl = [](const QUrl&) {};
}

void AppFixture::TearDown()
{
    if (Started)
        DestroyAll();
    Started = false;
}

void AppFixture::StartApp(bool loadSettings)
{
    InitGlobals(AppDirPath, IniPath);
    CreateWindows();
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
