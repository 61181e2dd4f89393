// A student works a shipped variant through the running program: every page
// the viewer shows comes from the shipped settings, pages and tables.
#include "tool/ToolTestUtil.h"
#include "gui/MainWindow.h"
#include "controls/PictureButton.h"
#include "core/work/Work_Int_Unit.h"
#include "core/work/WorkUnit.h"
#include "gui/PageViewer.h"
#include "gui/VariantChoice.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

namespace {

class StudentWalk : public AppFixture {
protected:
    // A missing or hidden viewer gives an empty string, so a check for expected text fails instead
    // of reading a null form or a page that is no longer on screen.
    QString Shown() const { return ViewForm && ViewForm->isVisible() ? ViewForm->Browser->toPlainText() : QString(); }
};

void Settle()
{
    // Handling one event may post another, so a single pass could leave follow-up work in the
    // queue.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

TEST_F(StudentWalk, MessagePagesThenResultsOfAllTenSteps)
{
    CopyShippedData();
    StartApp();
    // As start-up does: the views take their places before anything is shown.
    const QString shots = qEnvironmentVariable("KAL_SCREENSHOT_DIR");
    MainForm->resize(1000, 720);
    MainForm->show();
    // Pictures are optional: without KAL_SCREENSHOT_DIR this returns at once, and the checks below
    // do not depend on it.
    auto shot = [&](const QString& name) {
        if (shots.isEmpty())
            return;
        Settle();
        QDir().mkpath(shots);
        MainForm->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    };

    MainForm->NewWork();
    Settle();
    EXPECT_TRUE(Shown().contains(QStringLiteral("Шаг 1. Выбор варианта"))) << Shown().toStdString();
    shot(QStringLiteral("01-message"));

    MainForm->btnNextClick();
    ClickVariant(QStringLiteral("Вариант 08"));
    Settle();
    // The walk cannot go on without a chosen variant, so this one stops the test instead of only
    // recording a failure.
    ASSERT_EQ(Work->Reached, 1);
    EXPECT_EQ(Work->VariantName, QStringLiteral("Вариант 08"));
    EXPECT_TRUE(Shown().contains(QStringLiteral("Выбор варианта «Вариант 08»: исходные данные")));
    shot(QStringLiteral("01-result"));

    // Step 1 is not listed because it needs the variant choice and is walked above.
    const struct { int Step; const char* Message; const char* Result; } steps[] = {
        {2, "Шаг 2. Таблица опытов", "Таблица опытов"},
        {3, "Шаг 3. Критерий Кохрена", "Нет оснований считать дисперсии неоднородными"},
        {4, "Шаг 4. Коэффициенты", "Коэффициенты уравнения регрессии"},
        {5, "Шаг 5. t-критерий", "Дисперсия воспроизводимости"},
        {6, "Шаг 6. Значимость коэффициентов", "tкр = 2,0154"},
        {7, "Шаг 7. Уравнение регрессии", "ŷ = 7,933 + 0,492·x1 − 0,454·x3"},
        {8, "Шаг 8. Расчётный отклик", "Дисперсия адекватности"},
        {9, "Шаг 9. Критерий Фишера", "Критическое значение Fкр"},
        {10, "Шаг 10. Адекватность уравнения", "Нуль-гипотеза отвергается: уравнение неадекватно"},
    };
    // Each step takes two presses of Next. The first shows the message page and moves Current to
    // the step; the second shows the result page and raises Reached to the same number.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Step);
        MainForm->btnNextClick();
        Settle();
        EXPECT_EQ(Work->Current, s.Step);
        EXPECT_TRUE(Shown().contains(QString::fromUtf8(s.Message))) << Shown().toStdString();
        if (s.Step == 4)
            shot(QStringLiteral("04-message"));
        MainForm->btnNextClick();
        Settle();
        EXPECT_EQ(Work->Reached, s.Step);
        const QString page = Shown();
        EXPECT_TRUE(page.contains(QString::fromUtf8(s.Result))) << page.toStdString();
        // An empty page would pass here, which is why the expected result text is looked for
        // first.
        EXPECT_FALSE(page.contains(QStringLiteral("~!VAL")));
        // Two digits with a leading zero keep the pictures in step order: step 4 gives
        // "04-result", step 10 gives "10-result".
        shot(QStringLiteral("%1-result").arg(s.Step, 2, 10, QLatin1Char('0')));
    }
    EXPECT_TRUE(ShownErrors.isEmpty()) << ShownErrors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
