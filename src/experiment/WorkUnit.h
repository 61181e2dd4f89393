#pragma once
#include "engine/Work_Int_Unit.h"

struct TTableBlock;

// The full factorial experiment: each step's computation and result page.
class TWork : public TWorkInt {
public:
    void ShowStep() override;
    void ShowResults(int N) override;
};

// Reads a reference table of the "Таблицы" store through the table store:
// counts from its size fields (whole numbers, else EKalmira), cells from its
// values. Counts outside 0..25 are brought into that range. A table missing
// from the store raises EKalmira naming it and the store's directory. Without
// a store the block stays empty.
void LoadStoredTable(const QString& name, TTableBlock& block);
