/*
 * Runs the real work object without windows. StartEngine writes the settings, message pages and
 * reference tables, builds a session around a TNavWork and ties it to the recording screen both
 * ways: the session gets the screen, the screen gets the work. A request for a variant then goes
 * through the screen's AskVariant back to AnswerVariantChoice, which fills a table and hands it to
 * VariantChosen.
 */
#include "NavWork.h"
#include "core/work/WorkSession.h"
#include "core/base/IniFile.h"
#include "core/tables/StepTable.h"

#include <QDir>
#include <QFile>

bool TNavWork::AnswerVariantChoice()
{
    // Counted before the refusal, so a test sees that the choice was asked for even when nothing
    // was chosen.
    ++VariantChoices;
    if (!VariantAnswer)
        return false;
    TStepTable table;
    table.ColCount = 5;
    table.RowCount = 11;
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 11; ++r)
            table.Cells[c][r] = c * 100 + r;
    VariantChosen(table, QStringLiteral("Вариант 1"));
    return true;
}

bool TRecordingScreen::AskVariant()
{
    return Work && Work->AnswerVariantChoice();
}

void WriteEngineData(const QString& appDir, const QString& iniPath, const QString& extraSettings, bool withMessages)
{
    WriteBytes(iniPath, ToCp1251(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=10\r\n"
                                                "[Задания]\r\nКоличество заданий=10\r\n"
                                                "[Таблицы]\r\nExt=tbl\r\nDir=Таблицы\r\n")
                                 + extraSettings));
    const QString messages = appDir + QStringLiteral("/Сообщения");
    if (withMessages) {
        WriteBytes(messages + QStringLiteral("/Default.htm"), ToCp1251(QStringLiteral("<html>Сообщение</html>")));
        WriteBytes(messages + QStringLiteral("/Результатов нет.htm"), "<html>~!VAL</html>");
        WriteBytes(messages + QStringLiteral("/~Нет названия.htm"),
                   "<html>~!VAL ~!VAL ~!VAL<table>~!VAL</table></html>");
    }
    // The shipped reference tables, for the steps that read them.
    const QString from = BinDir() + QStringLiteral("/Таблицы");
    const QString to = appDir + QStringLiteral("/Таблицы");
    // QFile::copy does not create directories, so the target has to exist first.
    QDir().mkpath(to);
    const QStringList tables = QDir(from).entryList({QStringLiteral("*.tbl")}, QDir::Files);
    // A failed assertion leaves this function only; StartEngine still goes on to build the
    // session.
    ASSERT_FALSE(tables.isEmpty()) << "no reference tables in " << from.toStdString();
    for (const QString& t : tables)
        QFile::copy(from + QLatin1Char('/') + t, to + QLatin1Char('/') + t);
}

void HeadlessEngine::StartEngine(const QString& extraSettings, bool withMessages)
{
    WriteEngineData(AppDirPath, IniPath, extraSettings, withMessages);
    Session = std::make_unique<TWorkSession>(AppDirPath, IniPath, [](TWorkSession& session) {
        return std::make_unique<TNavWork>(&session);
    });
    Session->SetScreen(&Scr);
    Scr.Work = static_cast<TNavWork*>(&Session->Work());
    TakeParts(Session.get());
}

void HeadlessEngine::TearDown()
{
    // The parts borrowed from the session are let go before the session is destroyed.
    TakeParts(nullptr);
    Session.reset();
}

TNavWork* HeadlessEngine::Nav() const { return static_cast<TNavWork*>(Work); }
