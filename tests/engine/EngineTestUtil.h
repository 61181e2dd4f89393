#pragma once
#include "app/Globals.h"
#include "common/TestUtil.h"
#include "experiment/WorkUnit.h"

#include <QList>
#include <QString>

// A work object that keeps the navigation rules of the base class and
// replaces the experiment by a record of what would have run: the step
// dispatch around the base ShowStep, the computations and the variant choice.
class TNavWork : public TWork {
public:
    QList<int> Computed;     // steps whose computation ran
    QList<int> Shown;        // ShowResults calls
    int VariantChoices = 0;
    bool VariantAnswer = true;

    void ShowStep() override
    {
        TWorkInt::ShowStep();
        if (Current <= Reached && Current > 1) {
            ShowResults(Current);
            return;
        }
        if (ShownMessageStep > 0)
            return;
        if (Current >= 2 && Current <= 10) {
            Computed << Current;
            MarkReached();
            ShowResults(Current);
        }
    }

    void ShowResults(int N) override
    {
        Shown << N;
        TWorkInt::ShowResults(N);
    }

protected:
    bool RunVariantChoice(TData& table, QString& name) override;
};

// A program in a temporary AppDir with ten tasks, the messages directory with
// the default message page and the two pages the base class shows, and a
// TNavWork as Work.
class EngineFixture : public AppFixture {
protected:
    void StartEngine(const QString& extraSettings = QString(), bool withMessages = true);
    TNavWork* Nav() const;
    QString MessagesPath() const { return AppDirPath + QStringLiteral("/Сообщения"); }
};

#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
