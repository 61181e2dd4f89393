#pragma once
#include "engine/Work_Int_Unit.h"

struct TTableBlock;

// The full factorial experiment: each step's computation and result page.
class TWork : public TWorkInt {
public:
    void ShowStep() override;
    void ShowResults(int N) override;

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
