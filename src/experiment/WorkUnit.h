#pragma once
#include "engine/Work_Int_Unit.h"
#include "experiment/StepCharts.h"

#include <QByteArray>

struct TTableBlock;

// A result page worked out ahead: what "Temp.htm" will hold and its chart
// (Type None when the page has none).
struct TNextPage {
    QByteArray Bytes;
    Experiment::TStepChart Chart;
    QString ChartPath;
};

// The full factorial experiment: each step's computation and result page.
class TWork : public TWorkInt {
public:
    void ShowStep() override;
    void ShowResults(int N) override;
    // The result page the next "Далее" would show, made on copies of the
    // tables: nothing is written, shown or changed. False when that press
    // shows something else (a message page, the variant choice) or the page
    // cannot be made now; the press itself then says why.
    bool PredictNextPage(TNextPage& page);

protected:
    // Step N's computation (2..9) on the step tables, reading the stored
    // table it needs.
    virtual void RunStep(int N);
};

// Reads a reference table of the "Таблицы" store through the table store. A
// table missing from the store raises EKalmira naming it and the store's
// directory; a malformed one raises too. Without settings the block stays
// empty.
void LoadStoredTable(const QString& name, TTableBlock& block);
