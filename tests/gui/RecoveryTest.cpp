// A work in progress survives a killed program: the next start offers it and
// brings it back; every normal end leaves nothing to offer.
#include "gui/MainWindow.h"
#include "common/TestUtil.h"
#include "AppTestUtil.h"
#include "controls/GradientButton.h"
#include "core/work/Recovery.h"
#include "core/work/Work_Int_Unit.h"

#include <QAction>
#include <QDir>
#include <QProcess>

namespace {

class Recovery : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        CopyShippedData();
    }
    QString RecoveryDir() const { return AppDirPath + QStringLiteral("/Восстановление"); }
    // The copies in the folder (the work files; notes and locks aside).
    QStringList Copies() const
    {
        if (Program)
            Program->Session().WaitForRecoveryCopy();
        return QDir(RecoveryDir()).entryList({QStringLiteral("*.раб")}, QDir::Files);
    }
    // A new work of «Вариант 07» without message pages, pressed on to step n.
    void WorkTo(int n)
    {
        if (MainForm->miShowStepMsg->isChecked())
            MainForm->miShowStepMsg->trigger();
        RunAsUserAction([this] { MainForm->NewWork(); });
        ASSERT_TRUE(ClickVariant(QStringLiteral("Вариант 07")));
        PressTo(n);
    }
    // «Далее» until step n is done.
    void PressTo(int n)
    {
        while (Work->Reached < n && MainForm->btnNext->isEnabled())
            RunAsUserAction([this] { MainForm->btnNext->click(); });
        ASSERT_EQ(Work->Reached, n);
        ASSERT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    }
};

TEST_F(Recovery, AKilledProgramsWorkIsOfferedAndRestoredByteForByte)
{
    const QString expectedPath = AppDirPath + QStringLiteral("/ожидается.раб");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(BinDir() + QStringLiteral("/recovery_child"), {AppDirPath, expectedPath});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("READY") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("READY")) << "the program did not reach step 8: exit " << child.exitCode();
    child.kill(); // SIGKILL: no normal end runs
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(Copies().size(), 1) << "the killed program's copy";

    QStringList asked;
    AskRecoveryBox = [&](QWidget*, const QString& text) {
        asked << text;
        return TRecoveryAnswer::Restore;
    };
    StartApp();
    ASSERT_TRUE(Program->OfferRecovery());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Найдена несохранённая работа: «Вариант 07», шаг 8 из 10, ")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral(". Восстановить?"))) << asked[0].toStdString();
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
    // The same step, variant and tables: the very file the killed program held.
    EXPECT_EQ(Work->FileBytes(), ReadBytes(expectedPath));
    EXPECT_EQ(Work->Current, 8);
    EXPECT_EQ(Work->VariantName, QStringLiteral("Вариант 07"));
    // Shown as an unsaved work on its step; closing asks the save question.
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Кальмира : Вариант 07"));
    EXPECT_TRUE(Work->NeedsSave());
    int questions = 0;
    AskSaveChanges = [&](QWidget*, const QString&) { return ++questions, TSaveAnswer::Discard; };
    EXPECT_TRUE(MainForm->close());
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(Copies().isEmpty()) << "closed after the question: nothing left to offer";
}

// Every normal end of a work in progress removes its copy; «Позже» keeps it.
TEST_F(Recovery, ANormalEndLeavesNoCopy)
{
    enum class End { Saved, DontSaveAndClose, NewWorkAfterQuestion, OpenedAnother };
    for (const End end : {End::Saved, End::DontSaveAndClose, End::NewWorkAfterQuestion, End::OpenedAnother}) {
        SCOPED_TRACE(static_cast<int>(end));
        StartApp();
        MainForm->show();
        WorkTo(3);
        ASSERT_EQ(Copies().size(), 1) << "a step done and not saved is kept";
        const QString file = AppDirPath + QStringLiteral("/Сохранения/моя.раб");
        SaveFileDialog = [&](QWidget*, const QString&, const QString&) { return file; };
        OpenFileDialog = [&](QWidget*, const QString&, const QString&) { return file; };
        switch (end) {
        case End::Saved:
            RunAsUserAction([this] { MainForm->miSave->trigger(); });
            break;
        case End::DontSaveAndClose:
            AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
            EXPECT_TRUE(MainForm->close());
            break;
        case End::NewWorkAfterQuestion:
            AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
            RunAsUserAction([this] { MainForm->NewWork(); });
            break;
        case End::OpenedAnother:
            Work->SaveToPath(file);
            Work->Saved = false;
            AskSaveChanges = [](QWidget*, const QString&) { return TSaveAnswer::Discard; };
            RunAsUserAction([this] { MainForm->OpenWork(); });
            break;
        }
        EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join('\n').toStdString();
        EXPECT_TRUE(Copies().isEmpty()) << Copies().join(' ').toStdString();
        StopApp();
        QFile::remove(file);
    }
}

TEST_F(Recovery, ARestoredWorkSavesToTheFileItCameFromAndLaterKeepsTheCopy)
{
    StartApp();
    MainForm->show();
    WorkTo(2);
    const QString file = AppDirPath + QStringLiteral("/Сохранения/первая.раб");
    SaveFileDialog = [&](QWidget*, const QString&, const QString&) { return file; };
    RunAsUserAction([this] { MainForm->SaveWork(); });
    ASSERT_TRUE(Copies().isEmpty()) << "saved: nothing to recover";
    PressTo(4); // the work goes on after the save: a copy again, with its file
    ASSERT_EQ(Copies().size(), 1);
    // The run ends without its normal end (as if killed): its copy stays.
    const QByteArray held = Work->FileBytes();
    StopApp(); // leaves the copy (only a normal end removes it); the lock goes
    ASSERT_EQ(Copies().size(), 1);

    // «Позже»: nothing changes, the question comes again at the next start.
    int asked = 0;
    AskRecoveryBox = [&](QWidget*, const QString&) { return ++asked, TRecoveryAnswer::Later; };
    StartApp();
    EXPECT_FALSE(Program->OfferRecovery());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Copies().size(), 1);
    StopApp();

    AskRecoveryBox = [](QWidget*, const QString&) { return TRecoveryAnswer::Restore; };
    StartApp();
    ASSERT_TRUE(Program->OfferRecovery());
    EXPECT_EQ(Work->FileBytes(), held);
    QString proposed;
    SaveFileDialog = [&](QWidget*, const QString& dir, const QString&) { return proposed = dir, QString(); };
    RunAsUserAction([this] { MainForm->SaveWork(); });
    EXPECT_EQ(proposed, file) << "«Сохранить» proposes the file the work came from";
    EXPECT_EQ(Copies().size(), 1) << "a cancelled save keeps the copy";
}

TEST_F(Recovery, DeleteRemovesTheCopyAndADamagedOneIsSaidAndKept)
{
    QDir().mkpath(RecoveryDir());
    // Two runs' copies: a damaged one and a sound one.
    const QString damaged = RecoveryDir() + QStringLiteral("/0d8a1a2e-0000-4000-8000-000000000001.раб");
    WriteBytes(damaged, QByteArray("\x0a\x00\x00\x00", 4));
    StartApp();
    MainForm->show();
    WorkTo(2);
    StopApp();
    ASSERT_EQ(Copies().size(), 2);

    // The sound one is deleted, the damaged one asked to be restored.
    QStringList asked;
    AskRecoveryBox = [&](QWidget*, const QString& text) {
        asked << text;
        return text.contains(QStringLiteral("Вариант 07")) ? TRecoveryAnswer::Delete : TRecoveryAnswer::Restore;
    };
    StartApp();
    EXPECT_FALSE(Program->OfferRecovery());
    ASSERT_EQ(asked.size(), 2);
    ASSERT_EQ(ShownErrors.size(), 1);
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("не является файлом работы или повреждён"))) << ShownErrors[0].toStdString();
    EXPECT_TRUE(QFile::exists(damaged + QStringLiteral(".повреждена"))) << "kept aside, never deleted";
    EXPECT_TRUE(Copies().isEmpty()) << "the damaged one set aside, the sound one deleted";
    EXPECT_EQ(Work->Current, -1) << "the work stays as it was";
}

// A copy that cannot be written does not stop the work: it is said once,
// with what it means, and the steps go on.
TEST_F(Recovery, ACopyThatCannotBeWrittenIsSaidOnce)
{
    WriteBytes(RecoveryDir(), "not a folder");
    StartApp();
    MainForm->show();
    if (MainForm->miShowStepMsg->isChecked())
        MainForm->miShowStepMsg->trigger();
    RunAsUserAction([this] { MainForm->NewWork(); });
    ASSERT_TRUE(ClickVariant(QStringLiteral("Вариант 07")));
    for (int step = 2; step <= 5; ++step) {
        Program->Session().WaitForRecoveryCopy();
        RunAsUserAction([this] { MainForm->btnNext->click(); });
        ASSERT_EQ(Work->Reached, step);
    }
    ASSERT_EQ(ShownErrors.size(), 1) << ShownErrors.join('\n').toStdString();
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("Восстановление"))) << ShownErrors[0].toStdString();
    EXPECT_TRUE(ShownErrors[0].contains(QStringLiteral("сохраняйте работу"))) << ShownErrors[0].toStdString();
}

} // namespace
