#include "EngineTestUtil.h"
#include "app/Globals.h"
#include "app/IniFile.h"
#include "engine/paUnit.h"
#include "tables/VDataUnit.h"

bool TNavWork::RunVariantChoice(TData& table, QString& name)
{
    ++VariantChoices;
    if (!VariantAnswer)
        return false;
    name = QStringLiteral("Вариант 1");
    table.Clear();
    table.ColCount = 5;
    table.RowCount = 11;
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 11; ++r)
            table.Cells[c][r] = c * 100 + r;
    return true;
}

void EngineFixture::StartEngine(const QString& extraSettings, bool withMessages)
{
    WriteSettings(QStringLiteral("[Количество шагов]\r\nКоличество Шагов=10\r\n"
                                 "[Задания]\r\nКоличество заданий=10\r\n")
                  + extraSettings);
    if (withMessages) {
        WriteBytes(MessagesPath() + QStringLiteral("/Default.htm"), ToCp1251(QStringLiteral("<html>Сообщение</html>")));
        WriteBytes(MessagesPath() + QStringLiteral("/Результатов нет.htm"), "<html>~!VAL</html>");
        WriteBytes(MessagesPath() + QStringLiteral("/~Нет названия.htm"),
                   "<html>~!VAL ~!VAL ~!VAL<table>~!VAL</table></html>");
    }
    StartApp(false);
    delete Work;
    Work = new TNavWork;
    paForm->BuildTaskList(Settings);
}

TNavWork* EngineFixture::Nav() const { return static_cast<TNavWork*>(Work); }
