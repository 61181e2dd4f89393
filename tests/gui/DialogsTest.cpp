// The program's own dialogs as the student meets them: the work-file dialogs
// with their filter, Qt's texts in Russian, the save question and the error box.
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/Startup.h"
#include "common/TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The filters the real commands hand to the dialogs.
struct UsedFilters {
    // Stays empty if the command did not ask for a file to open, which the test checks before
    // using it.
    QString open;
    QString save;
};

// Replaces both scripted file dialogs with ones that only note the filter, then runs the real
// commands. The filters tested are thus the ones the program passes on, not copies written in the
// test.
UsedFilters FiltersOfTheCommands(TScriptedDialogs& dialogs, TMainWindow* MainForm)
{
    UsedFilters f;
    // The comma stores the filter and then returns an empty name, which is what Qt's static file
    // dialogs return when the user cancels.
    dialogs.OpenFileDialog = [&f](QWidget*, const QString&, const QString& filter) { return f.open = filter, QString(); };
    dialogs.SaveFileDialog = [&f](QWidget*, const QString&, const QString& filter) { return f.save = filter, QString(); };
    MainForm->OpenWork();
    MainForm->SaveWork();
    return f;
}

// The names the dialog lists (shown and selectable) in dir, once it has read it.
QStringList ListedNames(QFileDialog& dlg, const QString& dir, const QString& mustAppear)
{
    // The model is a child of Qt's own widget dialog. If it is not found, the marker text below
    // makes the caller's comparison fail with a readable reason.
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!model)
        return {QStringLiteral("<no model>")};
    // Looks everything up again on each call, the parent index included, because rows keep
    // arriving while the directory is being read.
    auto names = [&] {
        QStringList out;
        const QModelIndex parent = model->index(dir);
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex i = model->index(r, 0, parent);
            // A name filter can either remove the files it rejects or leave them greyed out.
            // Asking for the enabled flag drops them in both cases.
            if (model->flags(i) & Qt::ItemIsEnabled)
                out << i.data().toString();
        }
        // Makes the result independent of the view's order. The sort goes by character code, so
        // capitals come first: "Иванов 3 курс.раб" stands before "итоги.раб".
        out.sort();
        return out;
    };
    // The model reads the directory in a thread; a directory is always listed.
    QTest::qWaitFor([&] { return names().contains(mustAppear); }, 10000);
    QTest::qWait(50);   // any later batch of the same directory
    // If the awaited name did not appear in time, the list is returned as it stands, and the
    // caller's comparison then shows what was there.
    return names();
}

// Starts the program before each test, so the main window exists for the commands and as the
// parent of the message boxes.
class DialogsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        StartShippedApp();
    }
};

TEST_F(DialogsTest, WorkDialogsListTheSavedWorksThroughTheirOwnFilter)
{
    // The fixture is itself the set of scripted dialogs, so the replacements act on the program it
    // has started.
    const UsedFilters used = FiltersOfTheCommands(*this, MainForm);
    ASSERT_FALSE(used.open.isEmpty());
    // Because the two filters are equal, the loop below can use the open filter for both kinds of
    // dialog.
    EXPECT_EQ(used.save, used.open);
    QTemporaryDir dir;
    // Two names match *.раб. The other three are near misses: another extension, the right
    // extension followed by .bak, and "раб" without a dot before it.
    for (const char* name : {"итоги.раб", "Иванов 3 курс.раб", "заметки.txt", "итоги.раб.bak", "раб"})
        WriteBytes(dir.path() + QLatin1Char('/') + QString::fromUtf8(name), "x");
    // A directory is listed whatever the filter says, so its name tells ListedNames that the
    // reading has got somewhere. It therefore belongs in the expected list too.
    QDir(dir.path()).mkdir(QStringLiteral("Группа 1"));

    for (bool save : {false, true}) {
        // Created without a parent, so the unique_ptr is its only owner.
        std::unique_ptr<QFileDialog> dlg(NewFileDialog(nullptr, dir.path(), used.open, save));
        dlg->show();
        EXPECT_EQ(ListedNames(*dlg, dir.path(), QStringLiteral("Группа 1")),
                  (QStringList{QStringLiteral("Группа 1"), QStringLiteral("Иванов 3 курс.раб"), QStringLiteral("итоги.раб")}))
            << "save: " << save;
        // The student sees the Russian description in the list of file types.
        auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // "fileTypeCombo" is the name Qt gives this widget inside its own dialog. The assert
        // guards the uses below.
        ASSERT_NE(types, nullptr);
        EXPECT_TRUE(types->currentText().startsWith(QStringLiteral("Сохранённые работы")))
            << types->currentText().toStdString();
        EXPECT_TRUE(types->currentText().contains(QStringLiteral("*.раб")));
        // Checked for saving only, where a typed name may come without an extension.
        if (save)
            EXPECT_EQ(dlg->defaultSuffix(), QStringLiteral("раб"));
        dlg->reject();
    }
}

TEST_F(DialogsTest, SaveDialogAddsTheExtensionToATypedName)
{
    QTemporaryDir dir;
    std::unique_ptr<QFileDialog> dlg(NewFileDialog(nullptr, dir.path(), MainForm->WorkFilter(), true));
    dlg->show();
    dlg->selectFile(QStringLiteral("Петров"));
    // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dlg.get())->accept();   // what the save button does
    // Guards first() on the next line, which must not be called on an empty list.
    ASSERT_EQ(dlg->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dlg->selectedFiles().first()).fileName(), QStringLiteral("Петров.раб"));
}

// The side list the student sees: the places that exist, in order, once each.
TEST_F(DialogsTest, TheSideListOffersThePlacesThatExist)
{
    QTemporaryDir dir;
    const QString works = dir.path() + QStringLiteral("/Документы/Кальмира");
    const QString saves = dir.path() + QStringLiteral("/Сохранения");
    ASSERT_TRUE(QDir().mkpath(works) && QDir().mkpath(saves));
    // Four places go in and two come out: the missing directory is dropped, and the repeated one
    // keeps its first position.
    std::unique_ptr<QFileDialog> dlg(NewFileDialog(nullptr, works, MainForm->WorkFilter(), false,
                                                   {works, dir.path() + QStringLiteral("/нет"), saves, works}));
    auto* sidebar = dlg->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    // The list shows only the last part of each path, so ".../Документы/Кальмира" is expected as
    // "Кальмира".
    QStringList shown;
    for (int row = 0; row < sidebar->model()->rowCount(); ++row)
        shown << sidebar->model()->index(row, 0).data().toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Кальмира"), QStringLiteral("Сохранения")}));
}

// Needs no running program, as the function works on the text alone. The cases cover spaces inside
// the brackets, several patterns, of which the first counts, and a bare *, which yields an empty
// suffix.
TEST(FilterSuffix, IsThePatternsExtension)
{
    EXPECT_EQ(FilterSuffix(QStringLiteral("Сохранённые работы ( *.раб )")), QStringLiteral("раб"));
    EXPECT_EQ(FilterSuffix(QStringLiteral("Сохранения работ (*.раб)")), QStringLiteral("раб"));
    EXPECT_EQ(FilterSuffix(QStringLiteral("Таблицы (*.tbl *.var)")), QStringLiteral("tbl"));
    EXPECT_EQ(FilterSuffix(QStringLiteral("Все файлы (*)")), QString());
}

// ---- Qt's own texts ---------------------------------------------------------

TEST(QtTranslation, DialogsSpeakRussianAndAMissingFileChangesNothing)
{
    // A directory without the translation has to be reported as false, not end the program.
    EXPECT_FALSE(InstallQtTranslation(QStringLiteral("/нет/такого/каталога")));

    ASSERT_TRUE(InstallQtTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "qtbase_ru.qm is missing: ./scripts/setup installs it";
    QTemporaryDir dir;
    // Made after the translation is installed, so its labels are built from the Russian texts.
    std::unique_ptr<QFileDialog> dlg(NewFileDialog(nullptr, dir.path(), QStringLiteral("Сохранённые работы ( *.раб )"), true));
    // What the student reads on the real dialog.
    auto* look = dlg->findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* name = dlg->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(look && name && buttons);
    EXPECT_EQ(look->text(), QStringLiteral("Перейти к:"));
    // The & marks the shortcut letter and may stand anywhere in the translation, so it is removed
    // before comparing.
    EXPECT_EQ(name->text().remove(QLatin1Char('&')), QStringLiteral("Имя файла:"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    // Looks the text up directly, without having to bring it up in a dialog.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
    // The key has to equal Qt's source text exactly, line break included. For an unknown key
    // translate() returns the English text unchanged, and the check would fail.
    EXPECT_TRUE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                    .contains(QStringLiteral("существует")));

    // A later failed load keeps the Russian texts.
    EXPECT_FALSE(InstallQtTranslation(QStringLiteral("/нет/такого/каталога")));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("Сохранить как"));
}

// ---- The save question and the error box -------------------------------------

// Runs `show` while `answer` handles the modal box it opens.
void WithModalBox(const std::function<void()>& show, const std::function<void(QMessageBox*)>& answer)
{
    // Set before the box opens, because show() blocks until the box is closed. The timer fires
    // inside the box's own event loop, where the box is the active modal widget. The answer has to
    // close it, or show() does not return.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Null both when no modal window is open and when the open one is of another kind.
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        answer(box);
    });
    show();
}

// Opens the question once for each way of answering and checks the buttons, the text and the
// result every time. Escape has to mean the same as «Отмена», so that leaving the box neither
// saves nor discards the work.
TEST_F(DialogsTest, SaveQuestionHasThreeRussianAnswers)
{
    struct Case {
        const char* click;   // button text, or nullptr: Escape
        TSaveAnswer expected;
    };
    const Case cases[] = {{"Сохранить", TSaveAnswer::Save},
                          {"Не сохранять", TSaveAnswer::Discard},
                          {"Отмена", TSaveAnswer::Cancel},
                          {nullptr, TSaveAnswer::Cancel}};
    for (const Case& c : cases) {
        QStringList texts;
        QString question;
        TSaveAnswer got = TSaveAnswer::Save;
        WithModalBox([&] { got = SaveChangesBox(MainForm, QStringLiteral("Хотите сохранить выполненную работу?")); },
                     [&](QMessageBox* box) {
                         question = box->text();
                         // Stays null for the Escape case and also when no button has the wanted
                         // text. Either way Escape closes the box, so the test goes on, and a
                         // missing button then shows up in the comparison of the texts.
                         QAbstractButton* target = nullptr;
                         for (QAbstractButton* b : box->buttons()) {
                             texts << b->text();
                             if (c.click && b->text() == QString::fromUtf8(c.click))
                                 target = b;
                         }
                         if (c.click && target)
                             target->click();
                         else
                             QTest::keyClick(box, Qt::Key_Escape);
                     });
        // The order of the buttons in a message box depends on the platform's style, so they are
        // compared as a sorted list.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Не сохранять"), QStringLiteral("Отмена"), QStringLiteral("Сохранить")}));
        EXPECT_EQ(question, QStringLiteral("Хотите сохранить выполненную работу?"));
        EXPECT_EQ(got, c.expected) << (c.click ? c.click : "Escape");
    }
}

TEST_F(DialogsTest, ErrorBoxShowsTwoLineMessagesOnTwoLines)
{
    // A message with a line break, and one still joined the Windows way.
    const QString messages[] = {QStringLiteral("Не найден каталог сообщений.\nПроверьте правильность названия каталога."),
                                QStringLiteral("Не найден каталог сообщений.\rПроверьте правильность названия каталога."),
                                QStringLiteral("Не найден каталог сообщений.\r\nПроверьте правильность названия каталога.")};
    // All three ways of joining the lines have to end in the same two-line text.
    for (const QString& m : messages) {
        QString shown;
        int labelHeight = 0;
        int lineHeight = 0;
        WithModalBox([&] { ErrorBox(MainForm, m); },
                     [&](QMessageBox* box) {
                         shown = box->text();
                         // The name Qt gives the label that holds a message box's text.
                         auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                         if (label) {
                             labelHeight = label->sizeHint().height();
                             lineHeight = label->fontMetrics().height();
                         }
                         // Comes last, after everything has been read from the box: closing it
                         // lets ErrorBox return.
                         box->accept();
                     });
        // Splitting at \n alone also checks the conversion. A leftover \r would stay at the end of
        // the first line, and \r\n turned into two breaks would add an empty line between the two.
        EXPECT_EQ(shown.split(QLatin1Char('\n')),
                  (QStringList{QStringLiteral("Не найден каталог сообщений."),
                               QStringLiteral("Проверьте правильность названия каталога.")}));
        // The text alone could be right while being drawn on one line, so the height is checked
        // too: with a font 15 pixels high the label must ask for at least 30.
        EXPECT_GE(labelHeight, 2 * lineHeight) << "two lines on screen";
    }
}

} // namespace
