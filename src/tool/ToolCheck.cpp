// kalmira-tool check: recomputes a student's saved work and reports, step by
// step, whether the stored results agree.
#include "tool/ToolCommands.h"
#include "tool/ToolWork.h"
#include "base/KalError.h"
#include "experiment/WorkUnit.h"
#include "tables/VDataUnit.h"

#include <QDir>

using namespace ToolWork;

namespace {

const QString Help = QStringLiteral(
    "Использование:\n"
    "  kalmira-tool check ФАЙЛ.раб [--data КАТАЛОГ]\n\n"
    "Пересчитывает каждый пройденный шаг работы из её собственного варианта\n"
    "(шаг 1) со справочными таблицами каталога данных и сообщает по шагам,\n"
    "совпадают ли записанные в работе результаты (ячейки, которые пишет шаг,\n"
    "с относительной точностью 1e-9).\n\n"
    "  --data КАТАЛОГ   каталог данных программы; по умолчанию — каталог, где\n"
    "                   лежит kalmira-tool. Файл настроек только читается.\n\n"
    "Коды завершения: 0 — все пройденные шаги совпадают, 1 — есть расхождения,\n"
    "2 — файл работы или таблица не читается или повреждены.\n");

int RunCheck(const QStringList& argList)
{
    if (WantsHelp(argList)) {
        ToolOut(Help);
        return ExitOk;
    }
    const TToolArgs args = ParseToolArgs(argList, {QStringLiteral("--data")}, QStringLiteral("check"));
    if (args.Positional.size() != 1)
        return ToolFail(QStringLiteral("check ждёт один файл работы (kalmira-tool check --help)."));
    const QString path = args.Positional.first();

    TWork work;
    LoadWorkFile(path, work);
    const TDataDir dir = OpenDataDir(DataDirArgument(args));
    const TReferenceTables refs = LoadReferenceTables(dir);

    // The store's variant of the same name, when there is a readable one.
    TData stored;
    bool haveStored = false;
    try {
        LoadVariant(dir, work.VariantName, stored);
        haveStored = true;
    } catch (const EKalmira&) {
    }
    const QList<TStepCheck> checks = CheckWork(work, refs, haveStored ? &stored : nullptr);
    QString out = QStringLiteral("Работа «%1»: вариант «%2», пройдено шагов: %3 из %4, текущий шаг %5.\n")
                      .arg(QDir::toNativeSeparators(path), work.VariantName, QString::number(qMax(work.Reached, 0)),
                           QString::number(work.TaskCount), QString::number(work.Current));
    QList<int> differing;
    for (const TStepCheck& c : checks) {
        QString line = QStringLiteral("Шаг %1: ").arg(c.Step, 2);
        switch (c.Result) {
        case TStepCheck::NotReached: line += QStringLiteral("не пройден, не проверяется"); break;
        case TStepCheck::Source: line += c.Note; break;
        case TStepCheck::Agrees:
            line += QStringLiteral("совпадает");
            if (!c.Note.isEmpty())
                line += QStringLiteral(" (") + c.Note + QLatin1Char(')');
            break;
        case TStepCheck::Differs:
            line += QStringLiteral("РАСХОЖДЕНИЕ");
            differing << c.Step;
            break;
        }
        out += line + QLatin1Char('\n');
        for (const QString& d : c.Details)
            out += QStringLiteral("         ") + d + QLatin1Char('\n');
    }
    if (differing.isEmpty()) {
        out += QStringLiteral("Итог: все пройденные шаги совпадают с пересчётом.\n");
    } else {
        QStringList steps;
        for (int s : differing)
            steps << QString::number(s);
        out += QStringLiteral("Итог: расхождения в шагах %1.\n").arg(steps.join(QStringLiteral(", ")));
    }
    ToolOut(out);
    return differing.isEmpty() ? ExitOk : ExitDiffer;
}

const TToolCommandRegistrar Registrar({QStringLiteral("check"),
                                       QStringLiteral("проверка сохранённой работы студента пересчётом"),
                                       &RunCheck});

} // namespace
