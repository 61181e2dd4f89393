#pragma once
#include "engine/Work_Int_Unit.h"

// The full factorial experiment: each step's computation and result page.
class TWork : public TWorkInt {
public:
    void ShowStep() override;
    void ShowResults(int N) override;
};
