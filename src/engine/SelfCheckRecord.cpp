/*
 * Derives totals and a one-line summary from the per-step self-check entries, and reads the
 * self-check options from the settings file. The totals are counted from Steps on each call, so
 * they follow changes to it.
 */
#include "engine/SelfCheckRecord.h"
#include "base/IniFile.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Самопроверка");

} // namespace

int TSelfCheckRecord::DoneCount() const
{
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.Done; }));
}

int TSelfCheckRecord::FirstRightCount() const
{
    // Done is required too, so this count can't exceed DoneCount.
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.Done && s.FirstRight; }));
}

int TSelfCheckRecord::AnswersShownCount() const
{
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.AnswerShown; }));
}

QString TSelfCheckRecord::Summary() const
{
    // With three steps done, two of them right at first, and one answer shown, this reads "2 из 3"
    // and ends in 1.
    return QStringLiteral("самопроверка: %1 из %2 с первой попытки, ответов показано %3")
        .arg(FirstRightCount()).arg(DoneCount()).arg(AnswersShownCount());
}

QMap<int, QList<double>> TSelfCheckRecord::EnteredByStep() const
{
    QMap<int, QList<double>> out;
    // Steps without entered values get no key in the result.
    for (auto it = Steps.begin(); it != Steps.end(); ++it)
        if (!it->Entered.isEmpty())
            out.insert(it.key(), it->Entered);
    return out;
}

QByteArray TSelfCheckRecord::ToBytes() const
{
    return {};
}

std::optional<TSelfCheckRecord> TSelfCheckRecord::FromBytes(const QByteArray&, QString* why)
{
    if (why)
        *why = QStringLiteral("не поддерживается");
    return std::nullopt;
}

TSelfCheckSettings TSelfCheckSettings::Read(TIniFile* settings)
{
    TSelfCheckSettings s;
    if (!settings)
        return s;
    s.Enabled = settings->ReadBool(kSection, QStringLiteral("Включена"), s.Enabled);
    s.Compulsory = settings->ReadBool(kSection, QStringLiteral("Обязательна"), s.Compulsory);
    // A compulsory self-check is on whatever «Включена» says.
    s.Enabled = s.Enabled || s.Compulsory;
    // Zero or a negative number in the file becomes one attempt.
    s.Attempts = std::max(1, settings->ReadInteger(kSection, QStringLiteral("Попыток"), s.Attempts));
    return s;
}

void TSelfCheckSettings::WriteEnabled(TIniFile* settings, bool enabled)
{
    // Writing false does not switch off a compulsory self-check: Read turns Enabled back on while
    // «Обязательна» is set.
    if (settings)
        settings->WriteBool(kSection, QStringLiteral("Включена"), enabled);
}
