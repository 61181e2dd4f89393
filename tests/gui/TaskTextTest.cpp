/*
 * Checks how task texts and the step count are read from the settings file and written back, and
 * when a step shows its message page, leaves it out or fails with an error. The settings tests put
 * a file in place, start the program, call a getter and compare the result and the bytes on disk.
 * The message tests start the program through the engine fixture, set the step state by hand and
 * then look at the view and the recorded step. Where a test needs certain settings, they are
 * written before the start.
 */
#include "TaskPanelTestUtil.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"
#include "core/work/TaskTexts.h"
#include "core/work/Work_Int_Unit.h"
#include "gui/Startup.h"
#include "gui/MainWindow.h"
#include "gui/PageViewer.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// One getter with the section it must read and the default it must fall back to. The narrow
// strings are decoded as UTF-8 in the tests. The name becomes part of the test's name, so it must
// be unique and made of ASCII letters and digits.
struct TextCase {
    const char* name;
    std::function<QString(TIniFile*, int)> get;
    const char* section;
    const char* def;
};

const TextCase TextCases[] = {
    {"Name", GetTaskName, "Название Задачи", "Нет названия"},
    {"MessageFile", GetTaskMessageFile, "Сообщение Задачи", "Default.htm"},
    {"Hint", GetTaskHint, "Подсказка Задачи", "Нет подсказки"},
    {"PopupHint", GetTaskPopupHint, "Всплывающая Подсказка Задачи", "Нет подсказки"},
};

class TaskTexts : public AppFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TaskTexts, MissingKeyIsWrittenBackWithItsDefaultInWindows1251)
{
    const TextCase& c = GetParam();
    WriteSettings(QString());
    StartApp(false);
    const QString section = QString::fromUtf8(c.section);
    // The order of these two calls matters: the expected block below has the key for step 3 ahead
    // of the key for step 10, as each call adds its missing key after the ones already there.
    EXPECT_EQ(c.get(Settings, 3), QString::fromUtf8(c.def));
    EXPECT_EQ(c.get(Settings, 10), QString::fromUtf8(c.def));
    const QByteArray disk = ReadBytes(IniPath);
    // The header and both keys are compared as one run of bytes, so a stray blank line, a bare LF
    // or a key under another section fails the test too.
    const QByteArray expected = ToCp1251(QLatin1Char('[') + section + QStringLiteral("]\r\nЗадача №3=")
                                         + QString::fromUtf8(c.def) + QStringLiteral("\r\nЗадача №10=")
                                         + QString::fromUtf8(c.def) + QStringLiteral("\r\n"));
    EXPECT_TRUE(disk.contains(expected)) << disk.toHex().toStdString();
    EXPECT_FALSE(disk.contains(section.toUtf8())) << "the file must be Windows-1251, not UTF-8";
    // Step numbers go into the key without padding: 3 gives "№3", not "№03".
    EXPECT_FALSE(disk.contains(ToCp1251(QStringLiteral("Задача №03"))));
}

TEST_P(TaskTexts, ExistingValueIsReadFreshOnEveryCall)
{
    const TextCase& c = GetParam();
    const QString section = QString::fromUtf8(c.section);
    WriteSettings(QLatin1Char('[') + section + QStringLiteral("]\r\nЗадача №2=Опыт №2\r\n"));
    StartApp(false);
    EXPECT_EQ(c.get(Settings, 2), QStringLiteral("Опыт №2"));
    // Changed behind our back: nothing is cached.
    Settings->WriteString(section, QStringLiteral("Задача №2"), QStringLiteral("Другое"));
    EXPECT_EQ(c.get(Settings, 2), QStringLiteral("Другое"));
    // The new value is looked for on disk while the program still runs, so the write must not wait
    // for the program to close.
    EXPECT_TRUE(ReadBytes(IniPath).contains(ToCp1251(QStringLiteral("Задача №2=Другое\r\n"))));
}

INSTANTIATE_TEST_SUITE_P(Sections, TaskTexts, ::testing::ValuesIn(TextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Settings files written before the hint sections got their spelling right
// keep working: the old section is read, the text is written under the new one.
struct RenamedCase {
    const char* name;
    // Same signature as in TextCase; here the getter must know both section names, while the file
    // under test has text under the old one.
    std::function<QString(TIniFile*, int)> get;
    const char* oldSection;
    const char* newSection;
};

// The extra letter in the old names has to stay. Corrected, both columns would name the same
// section and the fallback would no longer be tested.
const RenamedCase RenamedCases[] = {
    {"Hint", GetTaskHint, "Подсказака Задачи", "Подсказка Задачи"},
    {"PopupHint", GetTaskPopupHint, "Всплывающая Подсказака Задачи", "Всплывающая Подсказка Задачи"},
};

class RenamedSections : public AppFixture, public ::testing::WithParamInterface<RenamedCase> {};

TEST_P(RenamedSections, OldSectionIsReadAndItsTextWrittenUnderTheNewName)
{
    const RenamedCase& c = GetParam();
    const QString oldSection = QString::fromUtf8(c.oldSection);
    const QString newSection = QString::fromUtf8(c.newSection);
    WriteSettings(QLatin1Char('[') + oldSection + QStringLiteral("]\r\nЗадача №4=Старый текст\r\n"));
    StartApp(false);
    EXPECT_EQ(c.get(Settings, 4), QStringLiteral("Старый текст"));
    const QString ini = FromCp1251(ReadBytes(IniPath));
    EXPECT_TRUE(ini.contains(QLatin1Char('[') + newSection + QStringLiteral("]\r\nЗадача №4=Старый текст\r\n")))
        << ini.toStdString();
    // The old section stays as it was, for an older program reading the same file.
    EXPECT_TRUE(ini.contains(QLatin1Char('[') + oldSection + QStringLiteral("]\r\nЗадача №4=Старый текст\r\n")));
    // A step the old file has no text for gets the default, under the new name only.
    EXPECT_EQ(c.get(Settings, 5), QStringLiteral("Нет подсказки"));
    // A separate TIniFile reads the file anew, with a default that differs from the getter's. Had
    // the getter written step 5 under the old section, "Нет подсказки" would come back here
    // instead of "нет".
    EXPECT_EQ(TIniFile(IniPath).ReadString(oldSection, QStringLiteral("Задача №5"), QStringLiteral("нет")), QStringLiteral("нет"));
}

TEST_P(RenamedSections, NewSectionWinsOverTheOld)
{
    const RenamedCase& c = GetParam();
    // Both sections hold a text for step 4, and the texts differ, so the result tells which
    // section was read.
    WriteSettings(QLatin1Char('[') + QString::fromUtf8(c.oldSection) + QStringLiteral("]\r\nЗадача №4=Старый\r\n[")
                  + QString::fromUtf8(c.newSection) + QStringLiteral("]\r\nЗадача №4=Новый\r\n"));
    StartApp(false);
    EXPECT_EQ(c.get(Settings, 4), QStringLiteral("Новый"));
}

INSTANTIATE_TEST_SUITE_P(Sections, RenamedSections, ::testing::ValuesIn(RenamedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFixture, ReadStepCountWritesTheCountBack)
{
    // The count is given in hexadecimal: 0x7 must be read as 7 and then stand in the file in
    // decimal form.
    WriteSettings(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=0x7\r\n"));
    StartApp(false);
    EXPECT_EQ(ReadStepCount(Settings), 7);
    EXPECT_TRUE(ReadBytes(IniPath).contains(ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=7\r\n"))));
}

TEST_F(AppFixture, FreshSettingsFileGetsTheStepCount)
{
    StartApp(false);   // no settings file at all
    // No getter is called here, so the start itself must create the file and write the count,
    // which is 0 when there is none to read.
    EXPECT_TRUE(ReadBytes(IniPath).contains(ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=0\r\n"))));
}

// A settings file without steps: the student is told so, and no task keys
// for a step below 1 end up in the file.
TEST_F(AppFixture, WithoutStepsShowStepRaisesAClearMessageAndWritesNoTaskKeys)
{
    // Three ways to have no steps: an empty file, a count of zero and a negative count. The value
    // -3 must come out as TaskCount 0, not as a negative number.
    for (const char* count : {"", "[Количество шагов]\r\nКоличество Шагов=0\r\n", "[Количество шагов]\r\nКоличество Шагов=-3\r\n"}) {
        WriteSettings(QString::fromUtf8(count));
        StartApp();
        ASSERT_EQ(Work->TaskCount, 0);
        Work->Reset();
        QString message;
        // If ShowStep raises nothing, the message stays empty and the comparison below fails.
        try {
            Work->ShowStep();
        } catch (const EKalmira& e) {
            message = e.Message;
        }
        EXPECT_EQ(message, NoStepsMessage(Settings)) << count;
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(IniPath))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Количество Шагов"))) << message.toStdString();
        EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << "two lines";
        // For numbers below 1 the getter still returns the default, but it must not write the key
        // back as it does for steps 3 and 10 in the tests above.
        for (int n : {0, -1})
            EXPECT_EQ(GetTaskName(Settings, n), QStringLiteral("Нет названия"));
        const QString ini = FromCp1251(ReadBytes(IniPath));
        EXPECT_FALSE(ini.contains(QStringLiteral("Задача №-1"))) << ini.toStdString();
        EXPECT_FALSE(ini.contains(QStringLiteral("Задача №0"))) << ini.toStdString();
        // No step was entered, so the current step is still -1.
        EXPECT_EQ(Work->Current, -1);
        // Each round needs a program started on its own settings, so this one is stopped before
        // the next file is written.
        StopApp();
    }
}

// ---- Message pages ------------------------------------------------------

class StepMessages : public EngineFixture {
protected:
    // Step 2 is new: the state in which a Next shows its message.
    void OnNewStep()
    {
        Nav()->SetStep(2);
        // The value -1 means that no step's message is on screen; HideStepMessage leaves the same
        // value behind.
        Work->ShownMessageStep = -1;
        // Hidden here, so that a visible page later on is the work of the call under test.
        ViewForm->hide();
    }
};

// One way for the message page of step 2 to be unusable. A null fileSetting leaves the key out,
// which makes the step use Default.htm. A null expectedTail goes with the missing directory, whose
// error text names no path.
struct MessageErrorCase {
    const char* name;
    bool removeDir;
    const char* fileSetting;   // value under "Сообщение Задачи" for task 2, or null
    const char* expectedTail;  // after AppDir
};

const MessageErrorCase MessageErrors[] = {
    {"NoDirectory", true, nullptr, nullptr},
    {"NoFile", false, "Нет такого.htm", "/Сообщения/Нет такого.htm"},
    {"DefaultFileMissing", false, nullptr, "/Сообщения/Default.htm"},
    {"LeavesTheDirectory", false, "../kalmira.ini", "/Сообщения/../kalmira.ini"},
};

class MessageErrorTest : public StepMessages, public ::testing::WithParamInterface<MessageErrorCase> {};

TEST_P(MessageErrorTest, RaisesTheExactTextAndChangesNothingAfterTheCheck)
{
    const MessageErrorCase& c = GetParam();
    QString extra;
    if (c.fileSetting)
        extra = QStringLiteral("[Сообщение Задачи]\r\nЗадача №2=") + QString::fromUtf8(c.fileSetting) + QStringLiteral("\r\n");
    StartEngine(extra);
    // The removal has to follow StartEngine, which puts the messages directory and the default
    // page in place.
    if (c.removeDir)
        ASSERT_TRUE(QDir(MessagesPath()).removeRecursively());
    else if (!c.fileSetting)
        ASSERT_TRUE(QFile::remove(MessagesPath() + QStringLiteral("/Default.htm")));
    OnNewStep();
    // The name appears in the window caption, which is how the last check sees that the caption
    // was set although the call failed.
    Nav()->VariantName = QStringLiteral("В1");
    // Set after OnNewStep, which resets the field to -1. As 7 is neither that value nor the step
    // entered, any write by EnterTask would show.
    Work->ShownMessageStep = 7;   // whatever it was stays
    QString message;
    try {
        Work->EnterTask(2);
    } catch (const EKalmira& e) {
        message = e.Message;
    }
    const QString expected = c.removeDir
        ? QStringLiteral("Не найден каталог сообщений.\nПроверьте правильность названия каталога.")
        : QStringLiteral("Нет файла сообщения:\n") + AppDirPath + QString::fromUtf8(c.expectedTail);
    EXPECT_EQ(message, expected);
    EXPECT_EQ(Work->ShownMessageStep, 7);
    EXPECT_FALSE(ViewForm->isVisible());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : В1")) << "the caption is set before the check";
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageErrorTest, ::testing::ValuesIn(MessageErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StepMessages, NewStepShowsItsMessagePage)
{
    // The setting uses a backslash while the file is written with a forward slash, so the lookup
    // must accept the Windows separator.
    StartEngine(QStringLiteral("[Сообщение Задачи]\r\nЗадача №2=Шаги\\второй.htm\r\n"));
    WriteBytes(MessagesPath() + QStringLiteral("/Шаги/второй.htm"), ToCp1251(QStringLiteral("<p>Второй шаг</p>")));
    OnNewStep();
    Nav()->ShowStep();
    EXPECT_EQ(Work->ShownMessageStep, 2);
    // isHidden looks at the view's own state, while isVisible would also need its parent windows
    // to be shown.
    EXPECT_FALSE(ViewForm->isHidden());
    EXPECT_TRUE(Nav()->CanGoNext());
    EXPECT_TRUE(Nav()->Shown.isEmpty()) << "a message page, not a result";

    Work->HideStepMessage();
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_FALSE(ViewForm->isVisible());
}

TEST_F(StepMessages, EnterTaskWithMessagesOffShowsNoPage)
{
    StartEngine();
    OnNewStep();
    // Step 2 is still new at this point, so the switch alone keeps the page away.
    Work->ShowMessagesEnabled = false;
    Work->EnterTask(2);
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_FALSE(ViewForm->isVisible());
}

TEST_F(StepMessages, EnterTaskOnACompletedStepShowsNoPage)
{
    StartEngine();
    // Marking step 3 as reached and going back to 2 makes step 2 a completed one, which EnterTask
    // must open without its message.
    Nav()->SetStep(3);
    Nav()->MarkReached();
    Nav()->SetStep(2);
    ASSERT_EQ(Nav()->Reached, 3);
    ViewForm->hide();
    Work->EnterTask(2);
    EXPECT_EQ(Work->ShownMessageStep, -1);
    EXPECT_FALSE(ViewForm->isVisible());
}

TEST_F(StepMessages, SelectStepOpensOnlyAnotherStep)
{
    StartEngine();
    // Nav() and Work point to the same object: the calls go through Work, and the results are read
    // through the TNavWork pointer.
    TNavWork* w = Nav();
    w->SetStep(3);
    w->MarkReached();
    // Emptied so that the list holds just what the selections below show.
    w->Shown.clear();
    Work->SelectStep(3);   // the current step: marks only
    EXPECT_TRUE(w->Shown.isEmpty());
    EXPECT_EQ(w->Current, 3);
    Work->SelectStep(2);   // another completed step: its stored result
    EXPECT_EQ(w->Shown, QList<int>{2});
    EXPECT_EQ(w->Current, 2);
    Work->OpenStep(5);     // not reached: ignored
    EXPECT_EQ(w->Current, 2);
    EXPECT_EQ(w->Shown, QList<int>{2});
}

} // namespace
